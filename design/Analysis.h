#pragma once
// One resistor pair seen by every method at once: the guaranteed worst case, the RSS band and a
// Monte Carlo run, and with an output window whether each accepts it. The command line's
// `analyze` and the Python module's analyze() both run it through here (its options parsed by
// ParseAnalyzeOptions in design/DesignOptions.h), so they give the same record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "design/Acceptance.h"
#include "design/Design.h"
#include "design/Model.h"
#include "design/Statistics.h"

namespace rezmora::design {

// The pair and everything it is analysed with, typed and checked.
struct AnalyzeRequest {
    double r1 = 0;
    double r2 = 0;
    ModelInputs model;  // tolerances already widened by the temperature drift
    // The drift's part of model.t1 and model.t2 (TemperatureDrift in Statistics.h), so that the
    // resistors' own tolerances can be told apart from it: model.t1 - drift1 is R1's own.
    double drift1 = 0;
    double drift2 = 0;
    TemperatureRange temp;
    std::optional<double> vout;
    std::optional<OutputWindow> window;
    MonteCarloOptions monteCarlo;
    double minYieldPct = DefaultMinYieldPct;
};

// The analysis: one field for each of the record's keys, in its order (the key in the comment),
// and the RSS band's reach for the text.
struct AnalysisResult {
    double r1Ohm = 0;                           // r1_ohm
    double r2Ohm = 0;                           // r2_ohm
    Topology topology = Topology::Fb;           // topology
    double tol1Pct = 0;                         // tol1_pct, widened by the temperature drift
    double tol2Pct = 0;                         // tol2_pct
    double vnomV = 0;                           // vnom_v
    double vminV = 0;                           // vmin_v
    double vmaxV = 0;                           // vmax_v
    double rssLoV = 0;                          // rss_lo_v
    double rssHiV = 0;                          // rss_hi_v
    Distribution dist = Distribution::Uniform;  // dist
    std::size_t samples = 0;                    // samples
    std::uint64_t seed = 0;                     // seed
    double meanV = 0;                           // mean_v
    double stddevV = 0;                         // stddev_v
    double p0135V = 0;                          // p0_135_v
    double p99865V = 0;                         // p99_865_v
    // The rest only with a window (null in the record without one).
    std::optional<OutputWindow> window;   // window_lo_v, window_hi_v
    std::optional<std::size_t> inWindow;  // in_window
    std::optional<double> yieldPct;       // yield_pct
    std::optional<double> minYieldPct;    // min_yield_pct
    std::optional<bool> acceptWorst;      // accept_worst
    std::optional<bool> acceptRss;        // accept_rss
    std::optional<bool> acceptYield;      // accept_yield

    double rssMinusV = 0;  // how far the RSS band reaches below vnom_v
    double rssPlusV = 0;   // and above it
};

// Runs every method on the request; the Monte Carlo run shares its samples out over the
// threads its options ask for.
AnalysisResult RunAnalysis(const AnalyzeRequest& request);

// The analysis from the methods' own results, each computed for the request's pair and model:
// what RunAnalysis puts together, for a caller that runs a method its own way (the pair's
// details count the Monte Carlo outputs into a histogram as well).
AnalysisResult AnalysisOf(const AnalyzeRequest& request, const WorstCase& worst, const RssBand& rss,
                          const MonteCarloSummary& mc);

// The record's names of a topology ("fb", "adj") and a distribution ("uniform", "normal").
const char* TopologyName(Topology topology);
const char* DistributionName(Distribution distribution);

// One key of a record and its value as text: absent values are empty in CSV and null in JSON;
// a value that is not quoted goes into JSON as it is (a number, true, false or an array).
struct RecordField {
    const char* key;
    std::optional<std::string> value;
    bool quoted = false;
};

// Writes the analysis's record in Csv or Json with more keys after its own, for a caller that
// adds to it (the pair's details).
void WriteAnalysisRecord(std::ostream& out, RowFormat format, const AnalysisResult& result,
                         std::span<const RecordField> more);

// Writes the analysis: Text for reading, Csv as a header and one row, Json and JsonLines as one
// object on one line; the voltages in CSV and JSON with 17 significant digits, so that they read
// back as the very doubles the comparisons saw.
void WriteAnalysis(std::ostream& out, RowFormat format, const AnalyzeRequest& request,
                   const AnalysisResult& result);

}  // namespace rezmora::design
