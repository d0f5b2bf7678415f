// The windows' worker runs on their own: a superseded or stopped run is never delivered, nothing
// on the window's thread waits for a run's work, not even the owner's end, and a run that gets no
// thread is delivered with that error.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/designer/WorkerRuns.h"

namespace {

using rezmora::designer::WorkerRuns;

// Holds the works that wait on it until the test opens it (or, for a work that listens, until
// its run is asked to stop); bounded, so that a fault fails the test instead of hanging it.
class Gate {
public:
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    void wait(std::stop_token stop, bool listens) {
        std::unique_lock lock(mutex_);
        const auto isOpen = [this] { return open_; };
        if (listens) {
            opened_.wait_for(lock, stop, std::chrono::seconds(30), isOpen);
        } else {
            opened_.wait_for(lock, std::chrono::seconds(30), isOpen);
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable_any opened_;
    bool open_ = false;
};

// What one run's work saw.
struct Probe {
    std::atomic<bool> started{false};
    std::atomic<bool> askedToStop{false};
    std::atomic<bool> ended{false};
};

WorkerRuns::Work Waiting(Gate& gate, Probe& probe, bool listens) {
    return [&gate, &probe, listens](std::stop_token stop) {
        probe.started = true;
        gate.wait(stop, listens);
        probe.askedToStop = stop.stop_requested();
        probe.ended = true;
    };
}

WorkerRuns::Delivery Recording(std::vector<std::string>& delivered, std::string name) {
    return [&delivered, name](std::exception_ptr error) {
        std::string what = name;
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::system_error&) {
                what += ": no thread";
            } catch (...) {
                what += ": other error";
            }
        }
        delivered.push_back(what);
    };
}

std::thread NoThread(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST(WorkerRuns, each_run_ends_as_its_owner_says_and_none_is_waited_for) {
    enum class Then { Nothing, Supersede, Stop, DeleteOwner };
    struct Case {
        const char* name;
        std::size_t maxEnding;  // runs stopped and still working beside which a new one starts
        bool noThread;          // no thread can be had
        bool firstListens;      // the first run's work hears a stop
        Then then;
        bool secondStartsAtOnce;
        const char* delivered;  // the deliveries, in order
        bool firstAskedToStop;
    };
    const Case cases[] = {
        {"finished", 1, false, false, Then::Nothing, false, "first", false},
        {"superseded beside a run ending", 1, false, false, Then::Supersede, true, "second", true},
        {"superseded, waiting its turn", 0, false, false, Then::Supersede, false, "second", true},
        {"stopped, and its work hears it", 1, false, true, Then::Stop, false, "", true},
        {"stopped, and its work runs on", 1, false, false, Then::Stop, false, "", true},
        {"owner deleted while running", 1, false, false, Then::DeleteOwner, false, "", true},
        {"no thread to be had", 1, true, false, Then::Nothing, false, "first: no thread", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        Probe first;
        Probe second;
        std::vector<std::string> delivered;
        auto* runs = new WorkerRuns(
            c.maxEnding, nullptr,
            c.noThread ? WorkerRuns::ThreadStarter(NoThread) : WorkerRuns::ThreadStarter());
        runs->start(Waiting(gate, first, c.firstListens), Recording(delivered, "first"));
        EXPECT_TRUE(runs->running());
        switch (c.then) {
            case Then::Nothing: break;
            case Then::Supersede:
                runs->start(Waiting(gate, second, false), Recording(delivered, "second"));
                EXPECT_TRUE(runs->running());
                break;
            case Then::Stop:
                runs->stop();
                EXPECT_FALSE(runs->running());
                break;
            case Then::DeleteOwner:
                delete runs;
                runs = nullptr;
                break;
        }
        // Nothing so far waited for the first run's work, nor delivered anything.
        EXPECT_TRUE(delivered.empty());
        if (!c.noThread && !(c.firstListens && c.then == Then::Stop)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return first.started.load(); }, 10000));
            EXPECT_FALSE(first.ended);
            EXPECT_GE(WorkerRuns::working(), 1u);
        }
        if (c.then == Then::Supersede) {
            if (c.secondStartsAtOnce) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return second.started.load(); }, 10000));
            } else {
                QCoreApplication::processEvents();
                EXPECT_FALSE(second.started);
            }
        }

        gate.open();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return WorkerRuns::working() == 0 && (runs == nullptr || !runs->running()); },
            30000));
        // Whatever the ended works told their owner is delivered by now.
        QCoreApplication::processEvents();
        std::string deliveries;
        for (const std::string& d : delivered) deliveries += (deliveries.empty() ? "" : ", ") + d;
        EXPECT_EQ(deliveries, c.delivered);
        EXPECT_EQ(first.askedToStop, c.firstAskedToStop);
        EXPECT_EQ(first.started, !c.noThread);
        if (runs != nullptr) {
            EXPECT_EQ(runs->ending(), 0u);
            delete runs;
        }
    }
}

}  // namespace
