#pragma once
// Runs the designer's listings on a worker thread, every method alike: a worst case or RSS
// listing over many decades at a wide window takes seconds too, not only Monte Carlo yields. A run
// can be stopped, and a new run stops the one before it, whose outcome then never arrives. The
// engine ends a stopped yield listing (and a class search between classes, and a band's listing
// every so often) early; a worst case listing cannot be interrupted, so its thread runs to its
// end and its outcome is dropped. To keep such stopped runs from piling up (each holds its own
// candidates), a new run waits while two are still ending. Neither a stop nor the runner's end
// waits for a thread: the window answers meanwhile.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/designer/WorkerRuns.h"
#include "design/Acceptance.h"

namespace rezmora::designer {

// What one listing came to: its rows, or the error that stopped it.
struct DesignOutcome {
    rezmora::design::AcceptanceResult result;
    bool classSearched = false;            // the tolerance classes were tried
    std::optional<double> toleranceClass;  // the loosest class with a pair, when searched
    std::exception_ptr error;              // a DesignOptionError, bad_alloc, ...
    // When the limits on current and resistance leave no pair at all: the options of those
    // that leave none even alone (such as "--idiv-min").
    std::vector<std::string> limitsLeavingNone;
};

// The options of the limits on current and resistance the request sets, in the order of the
// window's fields.
std::vector<std::string> LimitsSet(const rezmora::design::DesignRequest& request);

// Lists the pairs of the request on the calling thread; AcceptanceStopped passes through.
DesignOutcome RunListing(const rezmora::design::StatisticsRequest& request,
                         const rezmora::design::AcceptanceProgress& progress = {},
                         const std::function<void(double tolerance)>& onClass = {});

class ListingRunner : public QObject {
    Q_OBJECT

public:
    // How often a running listing's progress is shown.
    static constexpr int ProgressIntervalMs = 100;
    // Stopped listings still ending beside which a new one starts at once.
    static constexpr std::size_t MaxEnding = 1;

    explicit ListingRunner(QObject* parent = nullptr);

    // Starts the request on a worker thread; a run still going is stopped first. The new run
    // waits for its thread while two stopped ones still work: running() is true all the same.
    void start(rezmora::design::StatisticsRequest request);
    // Stops the current run; its outcome is dropped. Nothing happens when none runs.
    void stop();
    bool running() const { return runs_.running(); }
    // Stopped runs whose threads have not ended yet.
    std::size_t ending() const { return runs_.ending(); }

    struct Progress {
        std::size_t done = 0;
        std::size_t total = 0;
        std::optional<double> toleranceClass;  // the class being tried, in a class search
    };
    Progress progress() const;

signals:
    // The current run's progress, every ProgressIntervalMs while it runs.
    void progressed(const designer::ListingRunner::Progress& progress);
    // The current run came to an end, with rows or an error (not when it was stopped).
    void finished(const designer::DesignOutcome& outcome);

private:
    // The current run's progress, written by its worker under the lock.
    struct Counter {
        std::mutex mutex;
        Progress progress;
    };

    WorkerRuns runs_;
    std::shared_ptr<Counter> counter_;
    QTimer progressTimer_;
};

}  // namespace rezmora::designer
