#pragma once
// Which pairs a design lists when the worst case is not the only way to accept one: the RSS band
// or a Monte Carlo yield inside the window instead, the tolerances widened by the resistors'
// temperature drift, and the loosest tolerance class that still gives a pair. The command line,
// the designer window and the Python module all run it through here.

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "design/Design.h"
#include "design/OptionError.h"
#include "design/Statistics.h"

namespace rezmora::design {

enum class AcceptMethod {
    Worst,  // the worst case over the corners stays inside the window (the engine's own test)
    Rss,    // the nominal output and its RSS band stay inside the window
    Yield,  // the nominal output is inside and at least minYieldPct percent of the samples are
};

// The percentage --accept yield takes when none is given (not used by the command line, which
// always asks for one) and the analyze command's --min-yield default.
inline constexpr double DefaultMinYieldPct = 99;

struct AcceptanceOptions {
    AcceptMethod method = AcceptMethod::Worst;
    double minYieldPct = DefaultMinYieldPct;  // Yield only, 0 to 100
    MonteCarloOptions monteCarlo;             // Yield only; each pair is one seeded run
    // Yield descending, then |error|, then table order; instead of the request's sort. Only
    // with the Yield method, which knows the yields.
    bool sortByYield = false;
};

struct AcceptanceResult {
    // rows: the accepted pairs in order with top applied; feasibleCount: every accepted pair;
    // closestMisses: only when none is accepted (Worst: the engine's closest misses; Rss: the
    // candidates whose band leaves the window by the least; Yield: the highest yields).
    DesignResult design;
    std::vector<double> yieldPct;      // Yield: one per row
    std::vector<double> missYieldPct;  // Yield: one per closest miss
    std::vector<RssBand> rss;          // Rss and Yield: the RSS band of each row
    std::vector<RssBand> missRss;      // Rss and Yield: of each closest miss
    std::size_t candidateCount = 0;    // Rss and Yield: pairs with the nominal output inside the
                                       // window that pass the filters
};

// Called on the calling thread as pairs are done, for a progress line: done of total.
using AcceptanceProgress = std::function<void(std::size_t done, std::size_t total)>;

// Thrown by RunAcceptance and FindToleranceClass when options.monteCarlo.stop was asked to stop
// before the listing was complete: there is then no listing.
class AcceptanceStopped : public std::exception {
public:
    const char* what() const noexcept override { return "the listing was stopped"; }
};

// The checks of the options (DesignOptionError naming --accept, --samples or --sort), for
// options built in code as for those read from texts. RunAcceptance calls it.
void ValidateAcceptanceOptions(const AcceptanceOptions& options);

// Validates the request and the options (DesignOptionError naming --accept, --samples or
// --sort) and lists the accepted pairs, or throws AcceptanceStopped when asked to stop. Worst runs
// the engine itself; Rss and Yield try every pair whose nominal output lies in the window (bounds
// included) and passes the filters, and hold only the rows they keep (top, or at most
// request.rowLimit, beyond which they are refused as the engine's listing is). Yields are
// computed on options.monteCarlo.threads threads (0: one per core), each pair's from its own
// seeded run, so the result does not depend on the thread count. A request that lists parts
// (ListsParts: legs of two, a board, sort new or max-new) tries the pairs of legs instead, the
// band and the runs taking each resistor as its own source, with rows as the worst-case listing
// gives them (parts, codes, new values) and the draws counted over the pairs of legs.
AcceptanceResult RunAcceptance(const DesignRequest& request, const AcceptanceOptions& options,
                               const AcceptanceProgress& progress = {});

// The most Monte Carlo samples a Yield listing (findClass: a search of every class) may draw
// over all its passes, for a progress line to show; 0 for the other methods. Validates the
// request. A listing whose bound is over the limit is refused before it draws.
double YieldDrawBound(const DesignRequest& request, const AcceptanceOptions& options,
                      bool findClass);

// The classes --find-class tries, loosest first.
inline constexpr double ToleranceClasses[] = {0.05, 0.02, 0.01, 0.005, 0.0025, 0.001};

struct ClassSearch {
    std::optional<double> tolerance;  // the loosest class with an accepted pair, if any
    AcceptanceResult result;          // that class's listing, or the finest class's misses
};

// Tries ToleranceClasses in order for both resistors (a stock list's own tolerances give way to
// the class; the temperature drift still adds to it) and stops at the first with a pair.
// onClass hears each class as its run starts.
ClassSearch FindToleranceClass(const DesignRequest& request, const AcceptanceOptions& options,
                               const AcceptanceProgress& progress = {},
                               const std::function<void(double tolerance)>& onClass = {});

// The request with the class as both tolerances, every value of a stock list and of the board
// included.
DesignRequest WithToleranceClass(const DesignRequest& request, double tolerance);

// Writes rows as WriteRows does, then rss_lo_v and rss_hi_v when bands are given and a last
// column yield_pct when yields are given (one of each per row, else std::invalid_argument): Text
// to five decimals for volts and three for the yield; CSV and JSON the band's volts with 17
// significant digits and the yield in its shortest exact form. Without either, exactly WriteRows.
void WriteAcceptedRows(std::ostream& out, RowFormat format, const std::vector<DesignRow>& rows,
                       const std::vector<RssBand>* rss, const std::vector<double>* yields);

// One row as WriteAcceptedRows writes it in JSON, without the line end: JsonLine's object, then
// rss_lo_v and rss_hi_v with a band and yield_pct with a yield.
std::string AcceptedJsonLine(const DesignRow& row, const RssBand* band, const double* yieldPct);

// WriteAcceptedRows, followed with ratioColumns by one row per ratio's columns after every
// other (WriteRatioColumns in Design.h).
void WriteListedRows(std::ostream& out, RowFormat format, const std::vector<DesignRow>& rows,
                     const std::vector<RssBand>* rss, const std::vector<double>* yields,
                     bool ratioColumns);

// The CSV header WriteListedRows writes for rows with or without parts, an RSS band, yields and
// the ratio columns, without its end: all that a listing without rows writes.
std::string ListingCsvHeader(bool parts, bool bands, bool yields, bool ratioColumns);

// A design request with how its pairs are accepted, as the command line's design and the
// designer window run it (ParseStatisticsOptions in design/DesignOptions.h reads one).
struct StatisticsRequest {
    DesignRequest design;  // with the temperature drift in drift1 and drift2
    AcceptanceOptions acceptance;
    bool findClass = false;
    // What the drift was worked out from, for a record of the listing.
    double tcr1Ppm = 0;
    double tcr2Ppm = 0;
    TemperatureRange temperatures;
};

}  // namespace rezmora::design
