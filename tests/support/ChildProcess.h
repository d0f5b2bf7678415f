#pragma once
// A call run in a child process with a time limit: for the tests of input that once made a
// reader wait for ever, read without end or crash, so that the fault's return fails its test
// instead of hanging the suite or ending it.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <functional>
#include <string>

namespace rezmora::testsupport {

struct ChildOutcome {
    bool finished = false;  // the call came back within the time
    std::string text;       // what it gave back, else how the child ended
};

// Runs `call` in a child process and gives back what it returns (an exception's message where
// it throws). A child still running after `limit` is killed. Its address space is capped,
// except under the sanitizers (which reserve far more for themselves), so that a reader that
// never stops reading fails soon rather than taking the machine's memory.
inline ChildOutcome RunInChild(const std::function<std::string()>& call,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    int fds[2];
    if (pipe(fds) != 0) return {false, "no pipe"};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {false, "no child"};
    }
    if (pid == 0) {
        close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
        std::string text;
        try {
            text = call();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else {
            ended = true;
        }
    }
    close(fds[0]);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return {false, "still running after " + std::to_string(limit.count()) + " ms"};
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return {false, "ended by signal " + std::to_string(WTERMSIG(status))};
    return {true, text};
}

}  // namespace rezmora::testsupport
