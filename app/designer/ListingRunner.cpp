/*
 * Runs the engine on a request and hands back one outcome: the listing, the class a search settled
 * on, the limits to blame when nothing came out, or the error. RunListing does the work in a plain
 * call, while ListingRunner gives it to runs_ with a stop token. The job and the runner share a
 * counter behind a mutex, which a timer polls while the job writes to it, and an outcome that is
 * read once the job has ended.
 */
#include "app/designer/ListingRunner.h"

#include <stop_token>
#include <utility>

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

struct Limit {
    const char* option;
    std::optional<double> rd::DesignRequest::*bound;
};
// The order here is the order in which limits are named in the results.
constexpr Limit Limits[] = {
    {"--idiv-min", &rd::DesignRequest::idivMin},     {"--idiv-max", &rd::DesignRequest::idivMax},
    {"--rtot-min", &rd::DesignRequest::rtotMin},     {"--rtot-max", &rd::DesignRequest::rtotMax},
    {"--bias-ratio", &rd::DesignRequest::biasRatio},
};

bool NoPairAtAll(const rd::AcceptanceResult& result) {
    // Near misses count as something found, so a listing that has only those does not set off the
    // search for limits to blame.
    return result.design.rows.empty() && result.design.closestMisses.empty();
}

// With several limits set, the ones that leave no pair even alone: each is tried with the
// others lifted. The RSS band stands in for yields, which it lists from the same candidates
// without drawing samples.
std::vector<std::string> LimitsLeavingNone(const rd::StatisticsRequest& request) {
    const std::vector<std::string> set = LimitsSet(request.design);
    // A single limit needs no trial, since the run that came out empty already had it alone.
    if (set.size() <= 1) return set;
    rd::AcceptanceOptions options = request.acceptance;
    if (options.method == rd::AcceptMethod::Yield) options.method = rd::AcceptMethod::Rss;
    options.sortByYield = false;
    std::vector<std::string> leavingNone;
    for (const Limit& limit : Limits) {
        if (!(request.design.*limit.bound)) continue;
        // With --idiv-min and --rtot-max set, the first trial clears rtotMax and the second
        // idivMin. The list stays empty when each alone leaves a pair and only the two together
        // leave none.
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
        // Tests whether a value is present, so a limit of 0 counts as set.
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
        // Must come before the catch-all, which would otherwise turn a stop into an error to show.
        throw;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

ListingRunner::ListingRunner(QObject* parent) : QObject(parent), runs_(MaxEnding) {
    progressTimer_.setInterval(ProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (running()) emit progressed(progress());
    });
}

void ListingRunner::start(rd::StatisticsRequest request) {
    // The job holds its own references, so one still winding down after stop() or a new start()
    // writes to its old counter and not to the current one.
    auto counter = std::make_shared<Counter>();
    auto outcome = std::make_shared<DesignOutcome>();
    counter_ = counter;
    runs_.start(
        [request = std::move(request), counter, outcome](std::stop_token stop) mutable {
            request.acceptance.monteCarlo.stop = std::move(stop);
            try {
                *outcome = RunListing(
                    request,
                    [&counter](std::size_t done, std::size_t total) {
                        const std::lock_guard lock(counter->mutex);
                        counter->progress.done = done;
                        counter->progress.total = total;
                    },
                    [&counter](double tolerance) {
                        const std::lock_guard lock(counter->mutex);
                        // Counts and class change under one lock, so a reader never sees the new
                        // class with the previous one's counts.
                        counter->progress = Progress{0, 0, tolerance};
                    });
            } catch (const rd::AcceptanceStopped&) {
                // Stopped: no one waits for this outcome.
            }
        },
        [this, outcome](std::exception_ptr error) {
            // Cleared before the signal, so that a slot that starts another listing from finished
            // keeps its new timer and counter.
            progressTimer_.stop();
            counter_.reset();
            if (error) outcome->error = error;
            emit finished(*outcome);
        });
    progressTimer_.start();
}

void ListingRunner::stop() {
    progressTimer_.stop();
    counter_.reset();
    runs_.stop();
}

ListingRunner::Progress ListingRunner::progress() const {
    if (!counter_) return {};
    const std::lock_guard lock(counter_->mutex);
    return counter_->progress;
}

}  // namespace rezmora::designer
