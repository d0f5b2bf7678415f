/*
 * Turns one resistor pair into a record of its nominal, worst-case, RSS and Monte Carlo output
 * voltages, and writes that record as text, CSV or JSON. RunAnalysis computes the three spreads
 * and passes them to AnalysisOf, which also takes results worked out elsewhere. The yield and the
 * accept verdicts exist only when the request has a window, and the writers rely on these being
 * set or absent together. CSV and JSON are both written from one field list, so their keys and
 * order agree.
 */
#include "design/Analysis.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

// ---- Numbers as text -----------------------------------------------------------------------

// Voltages in CSV and JSON: 17 significant digits reproduce every comparison.
std::string Exact(double value) { return ToChars(value, std::chars_format::general, 17); }

std::string Fixed(double value, int decimals) {
    return ToChars(value, std::chars_format::fixed, decimals);
}

// Takes a fraction, so 0.01 reads as 1; the callers write the percent sign themselves.
std::string Percent(double fraction) {
    return PercentText(fraction, PercentDigits::AtMost4Decimals, "");
}

// 33000 as 33k, 4700 as 4.7k, 2.2e6 as 2.2M.
std::string OhmsText(double ohms) {
    // The larger unit has to be tested first: 2.2e6 also passes the 1e3 test and would come out as
    // 2200k.
    if (ohms >= 1e6) return ToChars(ohms / 1e6) + "M";
    if (ohms >= 1e3) return ToChars(ohms / 1e3) + "k";
    return ToChars(ohms);
}

}  // namespace

AnalysisResult RunAnalysis(const AnalyzeRequest& request) {
    const ModelInputs& model = request.model;
    return AnalysisOf(
        request, WorstCaseOf(model, request.r1, request.r2),
        RssBandOf(model, request.r1, request.r2),
        MonteCarlo(model, request.r1, request.r2, request.monteCarlo, request.window));
}

// The three results must belong to this request's model and resistors: the nominal output is
// worked out again here, and nothing checks that they match.
AnalysisResult AnalysisOf(const AnalyzeRequest& request, const WorstCase& worst, const RssBand& rss,
                          const MonteCarloSummary& mc) {
    const ModelInputs& model = request.model;
    AnalysisResult a;
    a.r1Ohm = request.r1;
    a.r2Ohm = request.r2;
    a.topology = model.topology;
    // The model holds tolerances as fractions and the record as percent: 0.01 becomes 1.
    a.tol1Pct = model.t1 * 100;
    a.tol2Pct = model.t2 * 100;
    a.vnomV = NominalVout(model, request.r1, request.r2);
    a.vminV = worst.vmin;
    a.vmaxV = worst.vmax;
    a.rssLoV = rss.lo;
    a.rssHiV = rss.hi;
    a.rssMinusV = rss.minus;
    a.rssPlusV = rss.plus;
    a.dist = request.monteCarlo.distribution;
    a.samples = mc.samples;
    a.seed = request.monteCarlo.seed;
    a.meanV = mc.mean;
    a.stddevV = mc.stddev;
    a.p0135V = mc.low;
    a.p99865V = mc.high;
    // Without a window these fields stay empty rather than zero or false, so a reader can tell
    // "not asked" from "none inside" or "rejected".
    if (request.window) {
        const OutputWindow& w = *request.window;
        a.window = w;
        a.inWindow = mc.inWindow;
        a.yieldPct = mc.yieldPct;
        a.minYieldPct = request.minYieldPct;
        a.acceptWorst = WorstCaseAccepts(worst, w);
        a.acceptRss = RssAccepts(rss, w);
        // The nominal output goes in beside the yield because a high yield alone does not accept a
        // pair: the nominal must be inside the window too.
        a.acceptYield = YieldAccepts(a.vnomV, mc.yieldPct, request.minYieldPct, w);
    }
    return a;
}

const char* TopologyName(Topology topology) { return topology == Topology::Fb ? "fb" : "adj"; }

const char* DistributionName(Distribution distribution) {
    return distribution == Distribution::Uniform ? "uniform" : "normal";
}

namespace {

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string VoltsText(double v) { return Fixed(v, 5) + " V"; }

void WriteTextHead(std::ostream& out, const AnalyzeRequest& request, const AnalysisResult& a) {
    out << "R1 " << OhmsText(a.r1Ohm) << " (" << Percent(request.model.t1) << " %), R2 "
        << OhmsText(a.r2Ohm) << " (" << Percent(request.model.t2) << " %), "
        << TopologyName(a.topology);
    // The range is named as soon as either end differs from the reference; with both ends on it
    // there is no temperature span to report.
    if (request.temp.lo != ReferenceTemperature || request.temp.hi != ReferenceTemperature) {
        out << ", tolerances over " << ToChars(request.temp.lo) << " to "
            << ToChars(request.temp.hi) << " °C";
    }
    out << '\n';
    out << "nominal       " << VoltsText(a.vnomV);
    if (request.vout) {
        // Relative to the target: 3.333 V against 3.3 V is about 0.01, shown as +1 %. Only the
        // plus is added by hand, as a negative number brings its own sign.
        const double error = (a.vnomV - *request.vout) / *request.vout;
        out << "  (" << (error >= 0 ? "+" : "") << Percent(error) << " % from "
            << ToChars(*request.vout) << " V)";
    }
    out << '\n';
}

// The minus and plus before the RSS distances are literal text, so both distances are expected as
// magnitudes.
void WriteText(std::ostream& out, const AnalyzeRequest& request, const AnalysisResult& a) {
    WriteTextHead(out, request, a);
    out << "worst case    " << Fixed(a.vminV, 5) << " to " << VoltsText(a.vmaxV) << '\n';
    out << "RSS           " << Fixed(a.rssLoV, 5) << " to " << VoltsText(a.rssHiV) << "  (-"
        << Fixed(a.rssMinusV, 5) << " / +" << Fixed(a.rssPlusV, 5) << ")\n";
    out << "Monte Carlo   " << a.samples << " samples, " << DistributionName(a.dist) << ", seed "
        << a.seed << '\n';
    out << "  mean        " << VoltsText(a.meanV) << '\n';
    out << "  std dev     " << VoltsText(a.stddevV) << '\n';
    out << "  0.135 %     " << VoltsText(a.p0135V) << '\n';
    out << "  99.865 %    " << VoltsText(a.p99865V) << '\n';
    // Guards the dereferences below, which are valid only because AnalysisOf fills these fields
    // whenever it sets the window.
    if (!a.window) return;
    const OutputWindow& w = *a.window;
    out << "window        " << Fixed(w.lo, 5) << " to " << VoltsText(w.hi) << '\n';
    out << "  yield       " << Fixed(*a.yieldPct, 3) << " % (" << *a.inWindow << " of " << a.samples
        << " samples)\n";
    out << "  accepted by worst case: " << YesNo(*a.acceptWorst) << ", RSS: " << YesNo(*a.acceptRss)
        << ", yield of " << ToChars(*a.minYieldPct) << " %: " << YesNo(*a.acceptYield) << '\n';
}

// One record: the keys and their values as text, the same for CSV and JSON.
using Field = RecordField;

// Formats a value only when there is one, so a count of 0 becomes the text 0 while a missing count
// stays missing.
template <typename T, typename Format>
std::optional<std::string> IfGiven(const std::optional<T>& value, Format format) {
    return value ? std::optional(format(*value)) : std::nullopt;
}

// The order here is the CSV column order. Every key is listed even without a window, which keeps
// the columns the same for all records. A third member of true marks text that JSON must quote;
// numbers and booleans go without.
std::vector<Field> Fields(const AnalysisResult& a) {
    const auto count = [](auto n) { return std::to_string(n); };
    const auto number = [](double v) { return ToChars(v); };
    const auto flag = [](bool yes) { return std::string(yes ? "true" : "false"); };
    const std::optional<OutputWindow>& w = a.window;
    return {
        {"r1_ohm", ToChars(a.r1Ohm)},
        {"r2_ohm", ToChars(a.r2Ohm)},
        {"topology", TopologyName(a.topology), true},
        {"tol1_pct", ToChars(a.tol1Pct)},
        {"tol2_pct", ToChars(a.tol2Pct)},
        {"vnom_v", Exact(a.vnomV)},
        {"vmin_v", Exact(a.vminV)},
        {"vmax_v", Exact(a.vmaxV)},
        {"rss_lo_v", Exact(a.rssLoV)},
        {"rss_hi_v", Exact(a.rssHiV)},
        {"dist", DistributionName(a.dist), true},
        {"samples", count(a.samples)},
        {"seed", count(a.seed)},
        {"mean_v", Exact(a.meanV)},
        {"stddev_v", Exact(a.stddevV)},
        {"p0_135_v", Exact(a.p0135V)},
        {"p99_865_v", Exact(a.p99865V)},
        {"window_lo_v", w ? std::optional(Exact(w->lo)) : std::nullopt},
        {"window_hi_v", w ? std::optional(Exact(w->hi)) : std::nullopt},
        {"in_window", IfGiven(a.inWindow, count)},
        {"yield_pct", IfGiven(a.yieldPct, number)},
        {"min_yield_pct", IfGiven(a.minYieldPct, number)},
        {"accept_worst", IfGiven(a.acceptWorst, flag)},
        {"accept_rss", IfGiven(a.acceptRss, flag)},
        {"accept_yield", IfGiven(a.acceptYield, flag)},
    };
}

// Keys and values are written as they are, so none may hold a comma, a quote or a line break.
void WriteCsv(std::ostream& out, const std::vector<Field>& fields) {
    const char* separator = "";
    for (const Field& field : fields) {
        out << separator << field.key;
        separator = ",";
    }
    out << '\n';
    separator = "";
    for (const Field& field : fields) {
        // A missing value leaves an empty cell, which keeps later values under their own keys.
        out << separator << field.value.value_or("");
        separator = ",";
    }
    out << '\n';
}

// The opening brace is the first field's separator, so the list must not be empty. Strings are not
// escaped.
void WriteJson(std::ostream& out, const std::vector<Field>& fields) {
    const char* separator = "{";
    for (const Field& field : fields) {
        out << separator << '"' << field.key << "\":";
        if (!field.value) {
            out << "null";
        } else if (field.quoted) {
            out << '"' << *field.value << '"';
        } else {
            out << *field.value;
        }
        separator = ",";
    }
    out << "}\n";
}

}  // namespace

// The extra fields go after the record's own, so the standard CSV columns keep their positions;
// their keys should not repeat one from Fields.
void WriteAnalysisRecord(std::ostream& out, RowFormat format, const AnalysisResult& result,
                         std::span<const RecordField> more) {
    std::vector<Field> fields = Fields(result);
    fields.insert(fields.end(), more.begin(), more.end());
    // One object on one line is a JSON document and a JSON line alike.
    if (format == RowFormat::Json || format == RowFormat::JsonLines) {
        WriteJson(out, fields);
    } else {
        WriteCsv(out, fields);
    }
}

// Only the text form reads the request, for the tolerances, the temperature range and the target
// voltage, so it must be the one the result came from.
void WriteAnalysis(std::ostream& out, RowFormat format, const AnalyzeRequest& request,
                   const AnalysisResult& result) {
    switch (format) {
        case RowFormat::Text: WriteText(out, request, result); break;
        case RowFormat::Csv: WriteCsv(out, Fields(result)); break;
        // One object on one line is a JSON document and a JSON line alike.
        case RowFormat::Json:
        case RowFormat::JsonLines: WriteJson(out, Fields(result)); break;
    }
}

}  // namespace rezmora::design
