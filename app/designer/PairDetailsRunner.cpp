#include "app/designer/PairDetailsRunner.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/designer/WorkerThread.h"

namespace designer {

namespace rd = rezmora::design;

// The worker writes the outcome under the lock; the window's thread reads it under the lock and
// joins the thread once it is in.
struct PairDetailsRunner::Run {
    std::mutex mutex;
    PairDetailsOutcome outcome;
    bool ended = false;
    std::thread thread;

    void work() {
        PairDetailsOutcome result;
        {
            const std::lock_guard lock(mutex);
            result.request = outcome.request;
            result.legs = outcome.legs;
        }
        try {
            result.details = result.legs ? rd::RunPairDetails(result.request, *result.legs)
                                         : rd::RunPairDetails(result.request);
        } catch (...) {
            result.error = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        outcome = std::move(result);
        ended = true;
    }
};

PairDetailsRunner::PairDetailsRunner(QObject* parent) : QObject(parent) {
    // The signal carries nothing the worker made: the outcome passes through the run's lock.
    connect(this, &PairDetailsRunner::runEnded, this, &PairDetailsRunner::collect,
            Qt::QueuedConnection);
}

PairDetailsRunner::~PairDetailsRunner() {
    waiting_.reset();
    if (active_ && active_->thread.joinable()) active_->thread.join();
}

void PairDetailsRunner::start(rd::AnalyzeRequest request, std::optional<rd::PairLegs> legs) {
    Job job{std::move(request), std::move(legs)};
    if (active_) {
        activeDropped_ = true;
        waiting_ = std::move(job);
        return;
    }
    launch(std::move(job));
}

void PairDetailsRunner::cancel() {
    waiting_.reset();
    if (active_) activeDropped_ = true;
}

bool PairDetailsRunner::running() const { return (active_ && !activeDropped_) || waiting_; }

void PairDetailsRunner::launch(Job job) {
    auto run = std::make_shared<Run>();
    run->outcome.request = std::move(job.request);
    run->outcome.legs = std::move(job.legs);
    active_ = run;
    activeDropped_ = false;
    // Delivered on the window's thread; this object is alive while it emits, since its
    // destructor waits for the run's thread.
    StartOnThread(*run, [this] { emit runEnded(); });
}

void PairDetailsRunner::collect() {
    if (!active_) return;
    {
        const std::lock_guard lock(active_->mutex);
        if (!active_->ended) return;
    }
    const std::shared_ptr<Run> run = std::move(active_);
    active_.reset();
    const bool dropped = activeDropped_;
    activeDropped_ = false;
    if (run->thread.joinable()) run->thread.join();
    if (waiting_) {
        Job next = std::move(*waiting_);
        waiting_.reset();
        launch(std::move(next));
    }
    if (dropped) return;
    PairDetailsOutcome outcome;
    {
        const std::lock_guard lock(run->mutex);
        outcome = std::move(run->outcome);
    }
    emit finished(outcome);
}

}  // namespace designer
