#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/shell/ScreenKinds.h"

namespace fs = std::filesystem;

namespace {

// Every page-asset name the app's sources look up by a literal: getPages("X"), playEffect("X") and
// the names in a sounds({...}) list. A literal ending in "_" is the stem of a numbered family.
std::set<std::string> namesLookedUp() {
    const std::regex call(R"re((?:getPages|playEffect)\(\s*"([A-Za-z0-9_]+)")re");
    const std::regex list(R"re(sounds\(\{([^}]*)\}\))re");
    const std::regex literal(R"re("([A-Za-z0-9_]+)")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ABCPLAY_SOURCE_DIR) / "src/app")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator m(source.begin(), source.end(), call), end; m != end; ++m)
            names.insert((*m)[1]);
        for (std::sregex_iterator m(source.begin(), source.end(), list), end; m != end; ++m) {
            const std::string inside = (*m)[1];
            for (std::sregex_iterator l(inside.begin(), inside.end(), literal); l != end; ++l)
                names.insert((*l)[1]);
        }
    }
    return names;
}

bool declares(const std::vector<std::string>& declared, const std::string& name) {
    if (name.back() != '_') return std::find(declared.begin(), declared.end(), name) != declared.end();
    return std::any_of(declared.begin(), declared.end(),
                       [&](const std::string& d) { return d.rfind(name, 0) == 0 && d.size() > name.size(); });
}

}  // namespace

// The checker checks the rows' names, so a name looked up but declared by no row would go unchecked
// and a declared name nothing looks up would make every pack carry a file nobody plays.
TEST(ScreenKinds, EveryPageAssetLookedUpIsDeclaredByARowAndEveryDeclaredOneIsLookedUp) {
    const auto declared = allPageAssets(screenKinds());
    const auto used = namesLookedUp();
    ASSERT_FALSE(used.empty());
    for (const auto& name : used) EXPECT_TRUE(declares(declared, name)) << name << " is declared by no row";
    for (const auto& name : declared) {
        bool found = used.count(name) > 0;
        for (const auto& u : used) found = found || (u.back() == '_' && name.rfind(u, 0) == 0);
        EXPECT_TRUE(found) << name << " is declared but never looked up";
    }
}

TEST(ScreenKinds, RowsHaveTheirOwnMenuIdsAndNamesAndOneOpensOnRelearn) {
    const auto& kinds = screenKinds();
    std::set<int> ids;
    std::set<std::string> names;
    int relearn = 0;
    for (const auto& kind : kinds) {
        EXPECT_TRUE(ids.insert(kind.menuId).second) << "menu id " << kind.menuId << " twice";
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name << " twice";
        EXPECT_TRUE(kind.make) << kind.name;
        relearn += kind.opensOnRelearn;
        EXPECT_EQ(findScreenKind(kinds, kind.menuId), &kind);
    }
    EXPECT_EQ(relearn, 1);
    EXPECT_EQ(findScreenKind(kinds, 0), nullptr);
    EXPECT_EQ(findScreenKind(kinds, 99), nullptr);
}
