/*
 * Writes the script to a fresh temporary folder, runs the driver on it through the shell and reads
 * the output once the driver has ended. Standard output is kept line by line, standard error as
 * one text. A line is taken as a time, a space and an event; matching, indexOf and first compare
 * their prefix with the event alone.
 */
#include "support/DriverRun.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

DriverRun DriverRun::run(const std::vector<std::string>& options, const std::string& script) {
    return run(options, script, 0);
}

DriverRun DriverRun::run(const std::vector<std::string>& options, const std::string& script,
                         int timeoutSeconds) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("abcplay-driver-run-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    auto scriptFile = dir / "script.txt", outFile = dir / "out.txt", errFile = dir / "err.txt";
    {
        // The inner block closes the stream, which flushes the script to disk before the driver
        // opens it.
        std::ofstream s(scriptFile, std::ios::binary);
        s << script;
    }
    std::string command;
    if (timeoutSeconds > 0)
        command.append("timeout -s KILL ").append(std::to_string(timeoutSeconds)).append(" ");
    command.append(shellQuote(ABCPLAY_DRIVER));
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string at -O2.
    for (const auto& o : options) command.append(" ").append(shellQuote(o));
    command.append(" ").append(shellQuote(scriptFile.string()));
    command.append(" >").append(shellQuote(outFile.string()));
    command.append(" 2>").append(shellQuote(errFile.string()));
    command.append(" </dev/null");

    DriverRun result;
    int status = std::system(command.c_str());
    // A driver killed by a signal gives 128 plus its number, whether the shell reports that itself
    // or dies of it: signal 11 gives 139.
    result.exitCode =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // timeout(1) exits 137 when it had to kill the driver.
    result.timedOut = timeoutSeconds > 0 && result.exitCode == 128 + SIGKILL;
    std::istringstream out(readAll(outFile));
    for (std::string line; std::getline(out, line);) result.lines.push_back(line);
    result.errors = readAll(errFile);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}

double DriverRun::timeOf(const std::string& line) {
    return std::atof(line.c_str());
}

// Cuts at the first space only, so further spaces, such as a tree line's indent, stay in the
// event. A line with no space has an empty event.
std::string DriverRun::eventOf(const std::string& line) {
    auto space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::vector<std::string> DriverRun::events() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(eventOf(l));
    return out;
}

std::vector<std::string> DriverRun::matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string e = eventOf(l);
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

int DriverRun::indexOf(const std::string& prefix, std::size_t from) const {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (eventOf(lines[i]).rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// Gives the whole line, time included, so timeOf can be used on it; matching gives events without
// their times.
std::optional<std::string> DriverRun::first(const std::string& prefix, std::size_t from) const {
    int i = indexOf(prefix, from);
    if (i < 0) return std::nullopt;
    return lines[static_cast<std::size_t>(i)];
}

std::string DriverRun::text() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    if (!errors.empty()) out += "[stderr]\n" + errors;
    return out;
}
