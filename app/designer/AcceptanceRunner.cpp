#include "app/designer/AcceptanceRunner.h"

#include <algorithm>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "app/designer/WorkerThread.h"

namespace designer {

namespace rd = rezmora::design;

namespace {

// Stopped listings still ending beside which a new one starts at once.
constexpr std::size_t MaxEnding = 1;

struct Limit {
    const char* option;
    std::optional<double> rd::DesignRequest::*bound;
};
constexpr Limit Limits[] = {
    {"--idiv-min", &rd::DesignRequest::idivMin},     {"--idiv-max", &rd::DesignRequest::idivMax},
    {"--rtot-min", &rd::DesignRequest::rtotMin},     {"--rtot-max", &rd::DesignRequest::rtotMax},
    {"--bias-ratio", &rd::DesignRequest::biasRatio},
};

bool NoPairAtAll(const rd::AcceptanceResult& result) {
    return result.design.rows.empty() && result.design.closestMisses.empty();
}

// With several limits set, the ones that leave no pair even alone: each is tried with the
// others lifted. The RSS band stands in for yields, which it lists from the same candidates
// without drawing samples.
std::vector<std::string> LimitsLeavingNone(const rd::StatisticsRequest& request) {
    const std::vector<std::string> set = LimitsSet(request.design);
    if (set.size() <= 1) return set;
    rd::AcceptanceOptions options = request.acceptance;
    if (options.method == rd::AcceptMethod::Yield) options.method = rd::AcceptMethod::Rss;
    options.sortByYield = false;
    std::vector<std::string> leavingNone;
    for (const Limit& limit : Limits) {
        if (!(request.design.*limit.bound)) continue;
        rd::DesignRequest alone = request.design;
        for (const Limit& other : Limits) {
            if (other.bound != limit.bound) (alone.*other.bound).reset();
        }
        alone.top = 1;
        if (NoPairAtAll(rd::RunAcceptance(alone, options))) leavingNone.push_back(limit.option);
    }
    return leavingNone;
}

}  // namespace

std::vector<std::string> LimitsSet(const rd::DesignRequest& request) {
    std::vector<std::string> set;
    for (const Limit& limit : Limits) {
        if (request.*limit.bound) set.push_back(limit.option);
    }
    return set;
}

DesignOutcome RunListing(const rd::StatisticsRequest& request,
                         const rd::AcceptanceProgress& progress,
                         const std::function<void(double tolerance)>& onClass) {
    DesignOutcome outcome;
    try {
        if (request.findClass) {
            rd::ClassSearch search =
                rd::FindToleranceClass(request.design, request.acceptance, progress, onClass);
            outcome.classSearched = true;
            outcome.toleranceClass = search.tolerance;
            outcome.result = std::move(search.result);
        } else {
            outcome.result = rd::RunAcceptance(request.design, request.acceptance, progress);
        }
        if (NoPairAtAll(outcome.result)) outcome.limitsLeavingNone = LimitsLeavingNone(request);
    } catch (const rd::AcceptanceStopped&) {
        throw;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// One listing on its own thread. The worker writes progress and outcome under the lock; the
// window's thread reads them under it, and joins the thread once the outcome is in.
struct AcceptanceRunner::Run {
    rd::StatisticsRequest request;
    std::stop_source stop;
    std::mutex mutex;
    Progress progress;
    DesignOutcome outcome;
    bool stopped = false;
    bool ended = false;  // the outcome is in
    std::thread thread;

    void work() {
        DesignOutcome result;
        bool wasStopped = false;
        try {
            result = RunListing(
                request,
                [this](std::size_t done, std::size_t total) {
                    const std::lock_guard lock(mutex);
                    progress.done = done;
                    progress.total = total;
                },
                [this](double tolerance) {
                    const std::lock_guard lock(mutex);
                    progress = Progress{0, 0, tolerance};
                });
        } catch (const rd::AcceptanceStopped&) {
            wasStopped = true;
        }
        const std::lock_guard lock(mutex);
        outcome = std::move(result);
        stopped = wasStopped;
        ended = true;
    }

    bool hasEnded() {
        const std::lock_guard lock(mutex);
        return ended;
    }

    void join() {
        if (thread.joinable()) thread.join();
    }
};

AcceptanceRunner::AcceptanceRunner(QObject* parent) : QObject(parent) {
    // A worker says only that some run has ended, by a queued signal that carries nothing it
    // made: what it hands over passes through the run's own lock, which every checker of
    // threads sees, not through Qt's event queue, which one built without that checker hides.
    connect(this, &AcceptanceRunner::runEnded, this, &AcceptanceRunner::collectEnded,
            Qt::QueuedConnection);
    progressTimer_.setInterval(ProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (current_) emit progressed(progress());
    });
}

AcceptanceRunner::~AcceptanceRunner() {
    stop();
    for (const auto& run : stopping_) run->join();
}

void AcceptanceRunner::start(rd::StatisticsRequest request) {
    stop();
    auto run = std::make_shared<Run>();
    run->request = std::move(request);
    run->request.acceptance.monteCarlo.stop = run->stop.get_token();
    current_ = run;
    // A stopped listing that cannot be interrupted still works out its candidates: the new one
    // starts beside one such listing, but not beside two, so that at most two hold memory.
    if (stopping_.size() <= MaxEnding) launch(run);
    progressTimer_.start();
}

void AcceptanceRunner::launch(const std::shared_ptr<Run>& run) {
    // Delivered on the window's thread; dropped with this object if it is gone first (its
    // destructor waits for the run's thread, so `this` is alive while it emits).
    StartOnThread(*run, [this] { emit runEnded(); });
}

void AcceptanceRunner::collectEnded() {
    // Held here, since what the window does with one outcome (start another run) may drop the
    // runner's own hold on the others.
    std::vector<std::shared_ptr<Run>> ended;
    if (current_ && current_->hasEnded()) ended.push_back(current_);
    for (const auto& run : stopping_) {
        if (run->hasEnded()) ended.push_back(run);
    }
    for (const auto& run : ended) collect(run.get());
}

void AcceptanceRunner::stop() {
    progressTimer_.stop();
    if (!current_) return;
    current_->stop.request_stop();
    // A run still waiting for its thread has nothing to end.
    if (current_->thread.joinable()) stopping_.push_back(std::move(current_));
    current_.reset();
}

AcceptanceRunner::Progress AcceptanceRunner::progress() const {
    if (!current_) return {};
    const std::lock_guard lock(current_->mutex);
    return current_->progress;
}

void AcceptanceRunner::collect(Run* raw) {
    if (current_.get() == raw) {
        const std::shared_ptr<Run> run = std::move(current_);
        current_.reset();
        progressTimer_.stop();
        run->join();
        DesignOutcome outcome;
        bool stopped = false;
        {
            const std::lock_guard lock(run->mutex);
            outcome = std::move(run->outcome);
            stopped = run->stopped;
        }
        if (!stopped) emit finished(outcome);
        return;
    }
    const auto it = std::find_if(stopping_.begin(), stopping_.end(),
                                 [raw](const std::shared_ptr<Run>& r) { return r.get() == raw; });
    if (it == stopping_.end()) return;
    (*it)->join();
    stopping_.erase(it);
    if (stopping_.size() <= MaxEnding && current_ && !current_->thread.joinable()) {
        launch(current_);
    }
}

}  // namespace designer
