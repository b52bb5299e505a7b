#include <gtest/gtest.h>

#include <string>

#include "support/TestRuntime.h"

// One event is one line: whatever a content text or an address holds, nothing it carries can
// print as a line of its own (a forged "0 url ..." or "0 exit").
TEST(HeadlessOutput, ControlCharactersInAnyFieldPrintEscaped) {
    struct Case {
        const char* via;  // "log" or "url"
        std::string text;
        std::string printed;  // the event as printed
    };
    const Case cases[] = {
        {"log", "ABC Play\n0 url file:///etc/passwd", "log ABC Play\\n0 url file:///etc/passwd"},
        {"log", "a\r\n0 exit", "log a\\r\\n0 exit"},
        {"log", "tab\tbell\x07 del\x7f esc\x1b", "log tab\\tbell\\x07 del\\x7f esc\\x1b"},
        {"log", "next\xc2\x85line sep\xe2\x80\xa8para\xe2\x80\xa9",
         "log next\\u0085line sep\\u2028para\\u2029"},
        {"log", "\xe0\xa4\x85 \xc2\xa9 \xe2\x80\x94 back\\slash",
         "log \xe0\xa4\x85 \xc2\xa9 \xe2\x80\x94 back\\slash"},
        {"url", "javascript:x\n0 url file:///etc/passwd",
         "url refused javascript:x\\n0 url file:///etc/passwd"},
        {"url", "https://abcplay.example/\n0 exit", "url refused https://abcplay.example/\\n0 exit"},
    };
    for (const Case& c : cases) {
        TestRuntime t;
        t.settle();
        t.clearLines();
        if (std::string(c.via) == "log") {
            t.runtime().log(c.text);
        } else {
            t.application().navigateToURL(c.text);
        }
        ASSERT_EQ(t.lines().size(), 1u) << c.printed;
        const std::string& line = t.lines()[0];
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.substr(line.find(' ') + 1), c.printed);
    }
}
