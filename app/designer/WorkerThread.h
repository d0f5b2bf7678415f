#pragma once
// How the designer's runners hand work to a thread of their own: the run works there and then
// says it has ended; where no thread can be had, the run ends at once with that error, so the
// window says why instead of waiting for an outcome that never comes.

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace designer {

// Run has work(), which sets `ended` under `mutex` once `outcome` is in, and a `thread`.
// `ended` is called on the worker after the work, or at once on this thread without one.
template <class Run, class Ended>
void StartOnThread(Run& run, Ended ended) {
    try {
        run.thread = std::thread([&run, ended] {
            run.work();
            ended();
        });
    } catch (const std::system_error&) {
        {
            const std::lock_guard lock(run.mutex);
            run.outcome.error = std::current_exception();
            run.ended = true;
        }
        ended();
    }
}

}  // namespace designer
