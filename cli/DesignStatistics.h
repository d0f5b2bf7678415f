#pragma once
// The statistics' side of `rezmora-calc design`: acceptance by RSS band or Monte Carlo yield,
// temperature drift, the loosest tolerance class, and a progress line for long runs.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "design/Acceptance.h"
#include "design/DesignOptions.h"

namespace CLI {
class App;
}

namespace rezmora::cli {

// Adds --accept, --tcr, --tcr1, --tcr2, --temp, --dist, --samples, --seed and --find-class to the
// design command, filling texts.
void AddStatisticsOptions(CLI::App& command, design::StatisticsOptionTexts& texts);

// The help's part on them: exit statuses and examples.
extern const char* const StatisticsFooter;

// Whether the design command needs the statistics to run: any of their options, or --sort yield.
bool NeedsStatistics(const design::DesignOptionTexts& design,
                     const design::StatisticsOptionTexts& statistics);

// Writes the PDF report of a listing's first row (false with the reason in *error). The program
// sets it: the command logic stays free of Qt, and only the program links the report.
using ReportWriter =
    std::function<bool(const std::string& path, const design::StatisticsRequest& request,
                       const design::AcceptanceResult& result, std::optional<double> toleranceClass,
                       std::string* error)>;
void SetReportWriter(ReportWriter writer);

// After the listing was written with `status`: writes the report to reportPath when one was
// asked for and a pair fits; a report that cannot be written gives the status of output that
// cannot be written (ExitWriteFailed), a build without reports that of bad input, each with the
// file and the reason on err.
int WithReport(int status, const std::optional<std::string>& reportPath,
               const design::StatisticsRequest& request, const design::AcceptanceResult& result,
               std::optional<double> toleranceClass, std::ostream& err);

// Runs a design with the statistics and writes it as the design command does; returns the exit
// status. progressToTerminal: err is a terminal that a progress line may be drawn on.
int RunStatisticsDesign(const design::DesignOptionTexts& design,
                        const design::StatisticsOptionTexts& statistics, std::string_view format,
                        std::ostream& out, std::ostream& err, bool progressToTerminal,
                        const std::optional<std::string>& reportPath = std::nullopt);

// The count under a text listing: "328 pairs fit; the first 5 are shown.", with one row per
// ratio "328 pairs fit, 130 distinct ratios; the first 5 are shown.", with legs of two "5120
// pairs fit from 82766 legs a side; the first 5 are shown.".
std::string FitCountText(const design::DesignResult& result, bool distinctRatios,
                         bool legsOfTwo = false);

// What the pairs of a listing were drawn from, for the note when none fits: "the 289 values",
// with legs of two "legs built from the 289 values (82766 a side)".
std::string ValuesText(const design::DesignResult& result, bool legsOfTwo);

// What a listing asks of a pair beside its output, after the window in the note when none is
// listed: " within the current and resistance limits", " and adds at most 1 value to the
// board", both, or nothing. `rail`: a board's rail, whose limits are its own.
std::string FiltersText(const design::DesignRequest& request, bool rail = false);

// The note when no pair passes those filters, so that none is a miss either: what they ask,
// and that every value is new where the limit on new values has no board values to count
// against. For a board's rail, `rail`; acceptance by a band or by yield tries only pairs whose
// nominal output lies in the window.
std::string NoPairPassesText(const design::DesignRequest& request, design::AcceptMethod method,
                             bool rail = false);

// Whether err is the process's standard error and that is a terminal.
bool IsTerminal(const std::ostream& err);

// "rezmora-calc: yields of 120 of 480 pairs" on one line of err, redrawn in place at most ten
// times a second, once the run has taken longer than `delay`; Finish (or the destructor) wipes
// it so that what follows starts on a clean line.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    ProgressLine(std::ostream& err, bool enabled,
                 Clock::duration delay = std::chrono::milliseconds(500));
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // What is being done, shown before the counts ("class 1%: ").
    void Stage(std::string stage) { stage_ = std::move(stage); }
    // What the whole run may cost, shown after the counts ("at most 1.2e+09 samples").
    void Estimate(std::string estimate) { estimate_ = std::move(estimate); }
    void Update(std::size_t done, std::size_t total);
    void Finish();

private:
    std::ostream& err_;
    bool enabled_;
    Clock::time_point start_;
    Clock::duration delay_;
    Clock::time_point lastDrawn_{};
    std::size_t width_ = 0;  // characters of the line on screen, 0 when none is
    std::string stage_;
    std::string estimate_;
};

}  // namespace rezmora::cli
