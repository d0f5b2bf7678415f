/*
 * Spreads the indices from 0 to count - 1 over several threads, the caller's included. Threads
 * draw the next index from a shared atomic counter, so uneven work balances itself. A thrown
 * exception or a stop request ends the handing out, while bodies already running finish. All
 * helpers are joined before the first exception is rethrown.
 */
#include "design/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace rezmora::design {

unsigned ThreadsFor(std::size_t count, unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // Never more threads than indices, and at least one: count 3 with 8 threads gives 3, count 0
    // gives 1.
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
}

void ForEachIndex(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t index, bool onCallingThread)>& body,
                  const std::stop_token& stop) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorLock;
    const auto work = [&](bool onCallingThread) {
        try {
            // After a stop the call returns normally, with some indices possibly never run.
            for (std::size_t k = next++; k < count && !failed && !stop.stop_requested();
                 k = next++) {
                body(k, onCallingThread);
            }
        } catch (...) {
            const std::lock_guard lock(errorLock);
            if (!firstError) firstError = std::current_exception();
            failed = true;
        }
    };
    const unsigned total = ThreadsFor(count, threads);
    std::vector<std::thread> helpers;
    // Reserved before any thread starts, so that adding one cannot fail on reallocation and unwind
    // past running helpers.
    helpers.reserve(total);
    try {
        for (unsigned k = 1; k < total; ++k) helpers.emplace_back(work, false);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running and this one share the work.
    }
    work(true);
    for (std::thread& helper : helpers) helper.join();
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace rezmora::design
