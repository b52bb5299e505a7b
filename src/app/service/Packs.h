#pragma once

#include <string>
#include <vector>

// The content packs a parent can choose from: the home pack (the one the app starts from) and
// every folder of its packs/ that holds a content file, each named by its content file's language
// (in its own script where its texts give it) and title. A pack is kept by its key, its folder relative to
// the home pack ("" for the home one).
struct Pack {
    std::string key;
    std::string dir;
    std::string language;
    // As the pack writes its language ("LanguageName" of its texts), else `language`.
    std::string name;
    std::string title;
};

class Packs {
  public:
    // In order: the home pack first, then the others by folder name; the open pack too when it is
    // none of them (an app folder given on the command line).
    static std::vector<Pack> installed();
    // The folder of the pack kept as `key`; "" when that is no pack (its complaint logged).
    static std::string folderFor(const std::string& key);
    // The key of the pack in `dir` (its path as given when it lies outside the home pack).
    static std::string keyOf(const std::string& dir);
};
