#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// The abcplay-driver binary run as a conversation: commands go in one at a time and the lines
// they printed come back, so a test can look at the display tree before choosing its next input.
// Every command sent is kept, so a run can be replayed as a plain driver script.
//
//   DriverSession s({"--platform", "Linux", "--seed", "3"});
//   s.send("wait 9000");
//   auto lines = s.query("tree");   // the tree lines, read up to a marker line
//   s.finish();
class DriverSession {
  public:
    explicit DriverSession(const std::vector<std::string>& options);
    ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // Sends one command line. Returns false once the driver has ended (exit, error, crash).
    bool send(const std::string& command);
    // Sends a command and returns the lines it printed (read up to a `stats` marker that follows
    // it); empty when the driver has ended.
    std::vector<std::string> query(const std::string& command);
    // Closes the driver's input and waits for it; returns its exit code (128 + signal).
    int finish();

    bool ended() const { return ended_; }
    // What the driver printed so far, but for the tree lines that queries returned.
    const std::vector<std::string>& lines() const { return lines_; }
    // What it printed on standard error (sanitizer reports).
    std::string errors() const;
    // The commands sent, one a line: a script that replays the run.
    const std::string& script() const { return script_; }

  private:
    bool readLine(std::string& line);

    pid_t pid_ = -1;
    FILE* in_ = nullptr;   // the driver's standard input
    FILE* out_ = nullptr;  // its standard output
    std::string errFile_;
    bool ended_ = false;
    int exitCode_ = -1;
    std::vector<std::string> lines_;
    std::string script_;
};
