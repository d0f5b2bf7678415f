/*
 * Runs ForEachIndex over counting bodies to check that it covers each index once, passes on a
 * body's exception only when its threads are done, and takes no further index after a stop
 * request. The counters are atomic because bodies may run on several threads at the same time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <stop_token>
#include <vector>

#include "design/Parallel.h"

using namespace rezmora::design;

namespace {

TEST(ForEachIndex, every_index_runs_exactly_once_on_any_number_of_threads) {
    for (unsigned threads : {0u, 1u, 3u, 64u}) {
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
            std::vector<std::atomic<int>> runs(count);
            std::atomic<std::size_t> onCaller{0};
            ForEachIndex(count, threads, [&](std::size_t k, bool onCallingThread) {
                ++runs[k];
                if (onCallingThread) ++onCaller;
            });
            for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k], 1) << k;
            // With one thread the caller does it all.
            if (threads == 1) {
                EXPECT_EQ(onCaller, count);
            }
        }
    }
}

TEST(ForEachIndex, the_first_exception_is_thrown_after_every_thread_is_done) {
    std::atomic<int> running{0};
    const auto run = [&] {
        ForEachIndex(10'000, 4, [&](std::size_t k, bool) {
            ++running;
            if (k == 17) throw std::runtime_error("index 17");
            --running;
        });
    };
    EXPECT_THROW(run(), std::runtime_error);
    // Only the throwing body is left counted: no thread is still at work.
    EXPECT_EQ(running, 1);
}

TEST(ForEachIndex, a_stop_request_ends_the_run_before_the_next_index) {
    std::stop_source source;
    std::atomic<std::size_t> done{0};
    ForEachIndex(
        1'000'000, 1,
        [&](std::size_t k, bool) {
            ++done;
            // A single thread takes the indices in order, so the request made at index 9 lets that
            // body finish and leaves ten done, 0 to 9.
            if (k == 9) source.request_stop();
        },
        source.get_token());
    EXPECT_EQ(done, 10u);
}

}  // namespace
