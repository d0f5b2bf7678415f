#pragma once
// Runs the designer's listings on a worker thread, every method alike: a worst case or RSS
// listing over many decades at a wide window takes seconds too, not only Monte Carlo yields. A run
// can be stopped, and a new run stops the one before it, whose outcome then never arrives. The
// engine ends a stopped yield listing (and a class search between classes) early; a worst case or
// RSS listing cannot be interrupted, so its thread runs to its end and its outcome is dropped. To
// keep such abandoned runs from piling up (each holds its own candidates), a new run waits while
// two are still ending.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/Acceptance.h"

namespace designer {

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

class AcceptanceRunner : public QObject {
    Q_OBJECT

public:
    // How often a running listing's progress is shown.
    static constexpr int ProgressIntervalMs = 100;

    explicit AcceptanceRunner(QObject* parent = nullptr);
    // Stops every run and waits for its thread: nothing outlives the window.
    ~AcceptanceRunner() override;

    // Starts the request on a worker thread; a run still going is stopped first. The new run
    // waits for its thread while two stopped ones still work: running() is true all the same.
    void start(rezmora::design::StatisticsRequest request);
    // Stops the current run; its outcome is dropped. Nothing happens when none runs.
    void stop();
    bool running() const { return current_ != nullptr; }
    // Stopped runs whose threads have not ended yet.
    std::size_t ending() const { return stopping_.size(); }

    struct Progress {
        std::size_t done = 0;
        std::size_t total = 0;
        std::optional<double> toleranceClass;  // the class being tried, in a class search
    };
    Progress progress() const;

signals:
    // The current run's progress, every ProgressIntervalMs while it runs.
    void progressed(const designer::AcceptanceRunner::Progress& progress);
    // The current run came to an end, with rows or an error (not when it was stopped).
    void finished(const designer::DesignOutcome& outcome);
    // A worker's run has ended; for the runner itself, queued to the window's thread.
    void runEnded();

private:
    struct Run;
    void launch(const std::shared_ptr<Run>& run);
    void collect(Run* run);
    // Collects every run whose outcome is in.
    void collectEnded();

    std::shared_ptr<Run> current_;
    std::vector<std::shared_ptr<Run>> stopping_;  // stopped, their threads still ending
    QTimer progressTimer_;
};

}  // namespace designer
