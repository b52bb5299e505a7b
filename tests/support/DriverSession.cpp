/*
 * Runs the driver as a child process joined by two pipes, one into its standard input and one from
 * its standard output, while its standard error goes to a temporary file. send() just writes, so
 * output waits in the pipe until query() or finish() reads it, and a query also returns what
 * earlier sends printed. Once ended_ is set nothing more is written. finish(), which the
 * destructor calls too, closes the input, drains the output and reaps the child.
 */
#include "support/DriverSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {
// Printed by the marker command after a query; no other line of the driver starts so.
constexpr const char* marker = " stats frames=";
}  // namespace

DriverSession::DriverSession(const std::vector<std::string>& options) {
    std::random_device rd;
    errFile_ = (std::filesystem::temp_directory_path() / ("abcplay-session-" + std::to_string(rd()) + ".err"))
                   .string();
    int toDriver[2], fromDriver[2];
    if (pipe(toDriver) != 0 || pipe(fromDriver) != 0) {
        ended_ = true;
        return;
    }
    std::vector<std::string> args{ABCPLAY_DRIVER};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("-");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toDriver[0], 0);
        dup2(fromDriver[1], 1);
        int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        // A child that kept its own copy of the input pipe's write end would never see end of
        // input when finish() closes the parent's end.
        for (int fd : {toDriver[0], toDriver[1], fromDriver[0], fromDriver[1]}) close(fd);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit leaves the stdio buffers and exit handlers copied from
        // the test program alone.
        _exit(127);
    }
    // While the parent held the output pipe's write end, readLine() would never meet end of file.
    close(toDriver[0]);
    close(fromDriver[1]);
    // A driver that died must not kill the test with SIGPIPE on the next write.
    signal(SIGPIPE, SIG_IGN);
    in_ = fdopen(toDriver[1], "w");
    out_ = fdopen(fromDriver[0], "r");
}

DriverSession::~DriverSession() {
    finish();
    std::error_code ec;
    std::filesystem::remove(errFile_, ec);
}

bool DriverSession::readLine(std::string& line) {
    line.clear();
    if (!out_) return false;
    for (int c; (c = std::fgetc(out_)) != EOF;) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    // A last line without a newline still counts; nothing read at all means the end.
    return !line.empty();
}

bool DriverSession::send(const std::string& command) {
    if (ended_ || !in_) return false;
    // Kept before writing, so the command that met a dead driver is in the script too.
    script_ += command + "\n";
    if (std::fputs((command + "\n").c_str(), in_) < 0 || std::fflush(in_) != 0) ended_ = true;
    return !ended_;
}

std::vector<std::string> DriverSession::query(const std::string& command) {
    std::vector<std::string> got;
    if (!send(command) || !send("stats")) return got;
    for (std::string line; readLine(line);) {
        if (line.find(marker) != std::string::npos) return got;
        got.push_back(line);
        if (line.find(" tree ") == std::string::npos) lines_.push_back(line);
    }
    ended_ = true;  // the driver closed its output: it ended
    return got;
}

int DriverSession::finish() {
    if (pid_ <= 0) return exitCode_;
    if (in_) {
        std::fclose(in_);
        in_ = nullptr;
    }
    // Drained before waiting: a driver blocked on a full pipe would never exit.
    for (std::string line; readLine(line);) lines_.push_back(line);
    if (out_) {
        std::fclose(out_);
        out_ = nullptr;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    ended_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return exitCode_;
}

std::string DriverSession::errors() const {
    std::ifstream in(errFile_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
