#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "MediaCheck.h"

// Checks a content pack against what the app reads: the three content files, every picture and
// sound they or the app name, and the limits the games rely on.
class ContentLint {
  public:
    struct Problem {
        std::string file;
        std::string element;
        std::string message;
        std::string line() const { return file + ": " + element + ": " + message; }
    };

    // `contentDir`: the app's own content, where a pack's links may lead as well as into the pack
    // (empty: the source tree this checker was built from).
    explicit ContentLint(std::string appDir, std::string contentDir = {});
    std::vector<Problem> run();

  private:
    void checkData();
    void checkPages(const pugi::xml_node& root);
    void checkLetters(const pugi::xml_node& root);
    void checkGameSettings(const pugi::xml_node& root);
    void checkBingo();
    void checkRide();
    void checkLibrary();
    void checkLinks(const std::string& relative, int depth);
    void checkStrokes(const pugi::xml_node& root);

    bool load(const std::string& relative, pugi::xml_document& doc);
    void report(const std::string& file, const std::string& element, const std::string& message);
    void sound(const std::string& file, const std::string& element, const std::string& path);
    void picture(const std::string& file, const std::string& element, const std::string& path,
                 bool bitmapOnly = false);

    std::string appDir_;
    std::string contentDir_;
    MediaCheck media_;
    std::vector<Problem> problems_;
    pugi::xml_document data_;
    bool dataLoaded_ = false;
    std::vector<pugi::xml_node> letters_;  // AlphabetDataRoot/Letter
    size_t gameLetters_ = 0;
};
