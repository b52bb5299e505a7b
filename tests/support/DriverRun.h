#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs the abcplay-driver binary with options and a script and keeps what it printed:
//
//   auto run = DriverRun::run({"--scene", "test", "--seed", "3"}, "tap okBtn\ntree\n");
//   EXPECT_EQ(run.exitCode, 0);
//   EXPECT_TRUE(run.has("url https://example.org"));
struct DriverRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output, one event a line, time first
    std::string errors;              // standard error

    static DriverRun run(const std::vector<std::string>& options, const std::string& script);
    // The same, killed after `timeoutSeconds` of wall time (then `timedOut` is set): a hang fails
    // the test instead of stalling the suite.
    static DriverRun run(const std::vector<std::string>& options, const std::string& script,
                         int timeoutSeconds);
    bool timedOut = false;

    // A line's virtual time in ms and its event text (the line without the time).
    static double timeOf(const std::string& line);
    static std::string eventOf(const std::string& line);

    std::vector<std::string> events() const;
    // Event lines starting with `prefix`, in order.
    std::vector<std::string> matching(const std::string& prefix) const;
    bool has(const std::string& prefix) const { return !matching(prefix).empty(); }
    // The first full line whose event starts with `prefix`, searching from line `from`.
    std::optional<std::string> first(const std::string& prefix, std::size_t from = 0) const;
    // Index of that line in `lines`, or -1.
    int indexOf(const std::string& prefix, std::size_t from = 0) const;
    // Everything printed, for failure messages.
    std::string text() const;
};
