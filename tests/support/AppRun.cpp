/*
 * Forks a child that becomes the program, gathers its two output streams through pipes in one poll
 * loop until both reach end of file, then reaps it. Reading both together keeps the child from
 * blocking on a full pipe. The deadline and `until` are looked at once per pass of that loop.
 */
#include "support/AppRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

AppRun AppRun::run(const std::string& program, const std::vector<std::string>& args, const std::string& until,
                   int timeoutSeconds, const std::map<std::string, std::string>& env,
                   const std::string& cwd) {
    AppRun result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Set after the dummy drivers and with overwrite on, so a caller's value replaces them.
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // _exit, not exit: the forked copy must not run the test process's exit handlers or flush
        // its buffered output a second time.
        _exit(127);
    }
    // While the parent held a write end, read would never report end of file and the loop would
    // not finish.
    close(outPipe[1]);
    close(errPipe[1]);

    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        if (!result.terminated && (Clock::now() >= deadline || result.sawUntil)) {
            kill(pid, SIGTERM);
            result.terminated = true;
        }
        pollfd fds[2] = {{outPipe[0], outOpen ? short(POLLIN) : short(0), 0},
                         {errPipe[0], errOpen ? short(POLLIN) : short(0), 0}};
        // After SIGTERM, a run that does not end within its own timeout again is killed.
        if (result.terminated && Clock::now() >= deadline + std::chrono::seconds(timeoutSeconds)) {
            // Counted from the first deadline even when `until` brought SIGTERM early: with 15
            // seconds, SIGKILL comes from second 30 on.
            kill(pid, SIGKILL);
        }
        poll(fds, 2, 100);
        char buf[4096];
        for (int k = 0; k < 2; ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n <= 0) {
                (k == 0 ? outOpen : errOpen) = false;
            } else {
                (k == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
            }
        }
        // Searches all the text so far, so a match split over two reads is found.
        if (!until.empty() &&
            (result.out.find(until) != std::string::npos || result.err.find(until) != std::string::npos))
            result.sawUntil = true;
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

std::vector<std::string> AppRun::errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
