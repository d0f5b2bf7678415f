#include "app/designer/WorkerRuns.h"

#include <QCoreApplication>
#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

namespace rezmora::designer {

// One run. The worker writes `failure` and `ended` under the lock and, while an owner still
// listens, tells it under the same lock, so that the owner cannot go in between; the owner
// reads them under the lock and joins the thread once the run has ended. What the work hands
// over passes through the lock and the join, which every checker of threads sees, never
// through Qt's event queue, which one built without that checker hides.
struct WorkerRuns::Run {
    // On the owner's thread only.
    Work work;  // until the run gets its thread
    Delivery deliver;
    bool launched = false;
    std::thread thread;
    std::stop_source stop;

    std::mutex mutex;
    bool ended = false;
    std::exception_ptr failure;
    WorkerRuns* owner = nullptr;

    bool hasEnded() {
        const std::lock_guard lock(mutex);
        return ended;
    }

    void join() {
        if (thread.joinable()) thread.join();
    }
};

// Every run with a thread not yet joined. Owners join their own runs as they end; the runs of
// owners gone are joined when found ended and, at the latest, as the application goes.
class WorkerRuns::Unjoined {
public:
    static Unjoined& instance() {
        static Unjoined unjoined;
        return unjoined;
    }

    void add(std::shared_ptr<Run> run) {
        const std::lock_guard lock(mutex_);
        reapLeft();
        entries_.push_back({std::move(run), false});
    }

    void joined(const Run* run) {
        const std::lock_guard lock(mutex_);
        std::erase_if(entries_, [run](const Entry& e) { return e.run.get() == run; });
    }

    // The runs' owner goes: no one else joins them now.
    void leave(const std::vector<std::shared_ptr<Run>>& runs) {
        const std::lock_guard lock(mutex_);
        for (Entry& entry : entries_) {
            if (std::find(runs.begin(), runs.end(), entry.run) != runs.end()) entry.left = true;
        }
        reapLeft();
    }

    std::size_t working() {
        const std::lock_guard lock(mutex_);
        reapLeft();
        return static_cast<std::size_t>(std::count_if(
            entries_.begin(), entries_.end(), [](const Entry& e) { return !e.run->hasEnded(); }));
    }

    void joinAll() {
        const std::lock_guard lock(mutex_);
        for (Entry& entry : entries_) entry.run->join();
        entries_.clear();
    }

    ~Unjoined() { joinAll(); }
    Unjoined(const Unjoined&) = delete;
    Unjoined& operator=(const Unjoined&) = delete;

private:
    Unjoined() {
        qAddPostRoutine([] { instance().joinAll(); });
    }

    struct Entry {
        std::shared_ptr<Run> run;
        bool left;  // its owner has gone
    };

    // Joins the left runs that have ended; the lock is held.
    void reapLeft() {
        std::erase_if(entries_, [](Entry& e) {
            if (!e.left || !e.run->hasEnded()) return false;
            e.run->join();
            return true;
        });
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
};

WorkerRuns::WorkerRuns(std::size_t maxEnding, QObject* parent, ThreadStarter starter)
    : QObject(parent), maxEnding_(maxEnding), starter_(std::move(starter)) {
    // The word carries nothing the worker made: a queued signal's event is Qt's own, which a
    // checker of threads sees into only where Qt was built with it, unlike a functor of ours.
    connect(this, &WorkerRuns::runEnded, this, &WorkerRuns::collect, Qt::QueuedConnection);
    if (!starter_) {
        starter_ = [](std::function<void()> body) { return std::thread(std::move(body)); };
    }
}

WorkerRuns::~WorkerRuns() {
    std::vector<std::shared_ptr<Run>> left = std::move(ending_);
    if (current_ && current_->thread.joinable()) left.push_back(current_);
    current_.reset();
    for (const auto& run : left) {
        {
            const std::lock_guard lock(run->mutex);
            run->owner = nullptr;
        }
        run->stop.request_stop();
        run->deliver = nullptr;
    }
    Unjoined::instance().leave(left);
}

std::size_t WorkerRuns::working() { return Unjoined::instance().working(); }

void WorkerRuns::start(Work work, Delivery deliver) {
    stop();
    auto run = std::make_shared<Run>();
    run->work = std::move(work);
    run->deliver = std::move(deliver);
    run->owner = this;
    current_ = run;
    if (ending_.size() <= maxEnding_) launch(run);
}

void WorkerRuns::stop() {
    if (!current_) return;
    const std::shared_ptr<Run> run = std::move(current_);
    current_.reset();
    run->deliver = nullptr;
    run->stop.request_stop();
    // A run still waiting for its thread has nothing to end, nor one that never had a thread.
    if (run->thread.joinable()) ending_.push_back(run);
}

void WorkerRuns::launch(const std::shared_ptr<Run>& run) {
    run->launched = true;
    Run* raw = run.get();
    std::function<void()> body = [raw, work = std::move(run->work),
                                  token = run->stop.get_token()]() mutable {
        std::exception_ptr failure;
        try {
            work(token);
        } catch (...) {
            failure = std::current_exception();
        }
        // What the work holds goes now, not when its thread is joined.
        work = nullptr;
        const std::lock_guard lock(raw->mutex);
        raw->failure = failure;
        raw->ended = true;
        if (raw->owner != nullptr) emit raw->owner->runEnded();
    };
    try {
        run->thread = starter_(std::move(body));
    } catch (const std::system_error&) {
        {
            const std::lock_guard lock(run->mutex);
            run->failure = std::current_exception();
            run->ended = true;
        }
        // Delivered from the event loop, as an outcome would be, not inside start().
        emit runEnded();
        return;
    }
    Unjoined::instance().add(run);
}

void WorkerRuns::collect() {
    Unjoined& unjoined = Unjoined::instance();
    std::erase_if(ending_, [&unjoined](const std::shared_ptr<Run>& run) {
        if (!run->hasEnded()) return false;
        run->join();
        unjoined.joined(run.get());
        return true;
    });
    std::shared_ptr<Run> done;
    if (current_ && current_->launched && current_->hasEnded()) {
        done = std::move(current_);
        current_.reset();
        done->join();
        unjoined.joined(done.get());
    }
    if (current_ && !current_->launched && ending_.size() <= maxEnding_) launch(current_);
    if (!done) return;
    // Last: what the owner does with the outcome may start another run.
    std::exception_ptr failure;
    {
        const std::lock_guard lock(done->mutex);
        failure = done->failure;
    }
    const Delivery deliver = std::move(done->deliver);
    if (deliver) deliver(failure);
}

}  // namespace rezmora::designer
