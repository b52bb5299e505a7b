#include <gtest/gtest.h>

#include "runtime/io/AppPath.h"
#include "support/TestRuntime.h"

namespace {

TEST(AppPath, ResolvesOnlyPathsInsideTheAppFolder) {
    TestRuntime::Options o;
    o.appDir = "/opt/abc";
    TestRuntime t(o);
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Assets/x.svg", "/opt/abc/Assets/x.svg"},
        {"Assets/Images/Words/a b.png", "/opt/abc/Assets/Images/Words/a b.png"},
        {"Assets/..hidden/x", "/opt/abc/Assets/..hidden/x"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\Windows\\x", std::nullopt},
        {"C:/x", std::nullopt},
        {"..", std::nullopt},
        {"../x", std::nullopt},
        {"a/../b", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"a/..", std::nullopt},
        {std::string("Assets/x\0/../../etc", 19), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::resolveAppPath(c.path), c.expected) << c.path;
}

}  // namespace
