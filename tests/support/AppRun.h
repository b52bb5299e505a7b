#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

// Runs a real `abcplay` binary (the dummy video and audio drivers: no window ever opens) and keeps
// what it printed. A run that is still going once its standard output or error shows `until`, or once
// `timeoutSeconds` have passed, is asked to quit with SIGTERM, as a desktop session ends it:
//
//   auto run = AppRun::run(ABCPLAY_APP, {"--version"});
//   EXPECT_EQ(run.exitCode, 0);
struct AppRun {
    int exitCode = -1;        // -1 when it died from a signal other than the SIGTERM sent
    bool terminated = false;  // it was still running and got SIGTERM
    bool sawUntil = false;    // `until` appeared on standard output or error
    std::string out, err;

    static AppRun run(const std::string& program, const std::vector<std::string>& args,
                      const std::string& until = "", int timeoutSeconds = 15,
                      const std::map<std::string, std::string>& env = {}, const std::string& cwd = "");

    // Standard error's lines.
    std::vector<std::string> errLines() const;
};
