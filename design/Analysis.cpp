#include "design/Analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/Text.h"

namespace rezmora::design {

namespace {

// ---- Numbers as text -----------------------------------------------------------------------

// Voltages in CSV and JSON: 17 significant digits reproduce every comparison.
std::string Exact(double value) { return ToChars(value, std::chars_format::general, 17); }

std::string Fixed(double value, int decimals) {
    return ToChars(value, std::chars_format::fixed, decimals);
}

// A percentage for reading: at most four decimals, no trailing zeros.
std::string Percent(double fraction) {
    std::string text = Fixed(fraction * 100, 4);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// 33000 as 33k, 4700 as 4.7k, 2.2e6 as 2.2M.
std::string OhmsText(double ohms) {
    if (ohms >= 1e6) return ToChars(ohms / 1e6) + "M";
    if (ohms >= 1e3) return ToChars(ohms / 1e3) + "k";
    return ToChars(ohms);
}

// ---- Option texts --------------------------------------------------------------------------
// The options the design command shares are checked with its bounds and its messages.

// Bounds that keep every product and quotient of the model far inside the double range.
constexpr double MaxVolts = 1e6;
constexpr double MaxPinAmps = 1;
constexpr double MinOhms = 1e-3;
constexpr double MaxOhms = 1e12;

[[noreturn]] void Fail(const std::string& option, const std::string& text, const std::string& why) {
    throw DesignOptionError(option, QuotedInput(text) + " " + why);
}

double Number(const char* option, const std::string& text) {
    const std::optional<double> value = ParseSiNumber(text);
    if (!value) Fail(option, text, "is not a number such as 3.3, 800m, 100n or 4k7");
    return *value;
}

double Ohms(const char* name, const std::string& text) {
    const double value = Number(name, text);
    if (!(value >= MinOhms && value <= MaxOhms))
        Fail(name, text, "must lie within 1m to 1000G ohms");
    return value;
}

double Volts(const char* option, const std::string& text) {
    const double value = Number(option, text);
    if (!(value > 0)) Fail(option, text, "must be above zero");
    if (!(value <= MaxVolts)) Fail(option, text, "must be at most 1M");
    return value;
}

double Amps(const char* option, const std::string& text) {
    const double value = Number(option, text);
    if (!(std::fabs(value) <= MaxPinAmps)) Fail(option, text, "must lie within -1 to 1 A");
    return value;
}

// A nominal value with its lowest and highest, each bound defaulting to the nominal one.
struct SpreadNames {
    const char* typ;
    const char* min;
    const char* max;
};

Spread SpreadOf(const SpreadNames& names, double (*convert)(const char*, const std::string&),
                const std::optional<std::string>& typ, const std::optional<std::string>& min,
                const std::optional<std::string>& max, double typValue) {
    Spread spread{typValue, typValue, typValue};
    if (min) spread.min = convert(names.min, *min);
    if (max) spread.max = convert(names.max, *max);
    const std::string typShown = " (" + typ.value_or(ToChars(typValue)) + ")";
    if (!(spread.min <= typValue))
        Fail(names.min, *min, std::string("is above ") + names.typ + typShown);
    if (!(spread.max >= typValue))
        Fail(names.max, *max, std::string("is below ") + names.typ + typShown);
    return spread;
}

double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
    if (!text) return fallback;
    const std::optional<double> value = ParsePercent(*text);
    if (!value) Fail(option, *text, "is not a percentage such as 1% or 0.5%");
    if (!(*value >= 0 && *value < 1)) Fail(option, *text, "must be at least 0% and below 100%");
    return *value;
}

// A temperature coefficient as typed, with the option it came from.
struct Tcr {
    const char* option;
    std::optional<std::string> text;
    double ppm = 0;
};

Tcr TcrOf(const char* option, const std::optional<std::string>& text, const Tcr& fallback) {
    if (!text) return fallback;
    return {option, text, ParseTcr(option, *text)};
}

// The tolerance at the far end of the temperature range, still a tolerance a part can have.
double Widened(double tolerance, const Tcr& tcr, TemperatureRange temp, const char* resistor) {
    const double widened = WidenedTolerance(tolerance, tcr.ppm, temp);
    if (!(widened < 1)) {
        Fail(tcr.option, tcr.text.value_or(""),
             std::string("widens the tolerance of ") + resistor + " to " + Percent(widened) +
                 " % over the temperature range, 100 % or more");
    }
    return widened;
}

// LO:HI in volts, or P% around the target (the pair's nominal output without --vout).
OutputWindow WindowOf(const std::string& text, std::optional<double> vout, double vnom) {
    OutputWindow window;
    if (text.ends_with('%')) {
        const std::optional<double> p = ParsePercent(text);
        if (!p) Fail("--window", text, "is not a percentage such as 1% or 0.5%");
        if (!(*p >= 0 && *p < 1)) Fail("--window", text, "must be at least 0% and below 100%");
        const double target = vout.value_or(vnom);
        const double below = target * (1 - *p);
        const double above = target * (1 + *p);
        window = {std::min(below, above), std::max(below, above)};
    } else {
        const std::size_t colon = text.find(':');
        const std::optional<double> lo =
            colon == std::string::npos ? std::nullopt
                                       : ParseSiNumber(std::string_view(text).substr(0, colon));
        const std::optional<double> hi =
            colon == std::string::npos ? std::nullopt
                                       : ParseSiNumber(std::string_view(text).substr(colon + 1));
        if (!lo || !hi) {
            Fail("--window", text,
                 "is not LO:HI in volts or a percentage of --vout, such as 3.168:3.432 or 4%");
        }
        window = {*lo, *hi};
    }
    if (!(std::fabs(window.lo) <= MaxVolts && std::fabs(window.hi) <= MaxVolts)) {
        Fail("--window", text, "must lie within -1M to 1M");
    }
    if (vout && !(window.lo <= *vout && *vout <= window.hi)) {
        Fail("--window", text, "does not hold --vout (" + ToChars(*vout) + ")");
    }
    if (!(window.lo <= window.hi)) {
        Fail("--window", text, "runs the wrong way round: the lower bound comes first");
    }
    return window;
}

}  // namespace

AnalyzeRequest ParseAnalyzeOptions(const AnalyzeOptionTexts& args) {
    const DesignOptionTexts& texts = args.model;
    AnalyzeRequest request;
    request.r1 = Ohms("R1", args.r1);
    request.r2 = Ohms("R2", args.r2);

    ModelInputs& model = request.model;
    if (!texts.vsense) {
        throw DesignOptionError("--vsense",
                                "missing: give the regulator's reference voltage, such as "
                                "--vsense 0.8");
    }
    const double vs = Volts("--vsense", *texts.vsense);
    model.vs = SpreadOf({"--vsense", "--vsense-min", "--vsense-max"}, Volts, texts.vsense,
                        texts.vsenseMin, texts.vsenseMax, vs);
    const double ipin = texts.ipin ? Amps("--ipin", *texts.ipin) : 0;
    model.ipin = SpreadOf({"--ipin", "--ipin-min", "--ipin-max"}, Amps, texts.ipin, texts.ipinMin,
                          texts.ipinMax, ipin);
    if (texts.topology) model.topology = ParseTopology(*texts.topology);

    const double tol = Tolerance("--tol", texts.tol, DefaultAnalyzeTolerance);
    const double tol1 = Tolerance("--tol1", texts.tol1, tol);
    const double tol2 = Tolerance("--tol2", texts.tol2, tol);
    const Tcr tcr = TcrOf("--tcr", args.tcr, {"--tcr", std::nullopt, 0});
    const Tcr tcr1 = TcrOf("--tcr1", args.tcr1, tcr);
    const Tcr tcr2 = TcrOf("--tcr2", args.tcr2, tcr);
    if (args.temp) request.temp = ParseTemperatureRange("--temp", *args.temp);
    model.t1 = Widened(tol1, tcr1, request.temp, "R1");
    model.t2 = Widened(tol2, tcr2, request.temp, "R2");

    if (texts.vout) request.vout = Volts("--vout", *texts.vout);
    if (texts.window) {
        request.window =
            WindowOf(*texts.window, request.vout, NominalVout(model, request.r1, request.r2));
    }

    if (args.dist) request.monteCarlo.distribution = ParseDistribution("--dist", *args.dist);
    if (args.samples) request.monteCarlo.samples = ParseSampleCount("--samples", *args.samples);
    if (args.seed) request.monteCarlo.seed = ParseSeed("--seed", *args.seed);
    if (args.minYield) request.minYieldPct = ParseYieldPercent("--min-yield", *args.minYield);
    return request;
}

AnalysisResult RunAnalysis(const AnalyzeRequest& request) {
    const ModelInputs& model = request.model;
    const WorstCase worst = WorstCaseOf(model, request.r1, request.r2);
    const RssBand rss = RssBandOf(model, request.r1, request.r2);
    const MonteCarloSummary mc =
        MonteCarlo(model, request.r1, request.r2, request.monteCarlo, request.window);
    AnalysisResult a;
    a.r1Ohm = request.r1;
    a.r2Ohm = request.r2;
    a.topology = model.topology;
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
    if (request.window) {
        const OutputWindow& w = *request.window;
        a.window = w;
        a.inWindow = mc.inWindow;
        a.yieldPct = mc.yieldPct;
        a.minYieldPct = request.minYieldPct;
        a.acceptWorst = WorstCaseAccepts(worst, w);
        a.acceptRss = RssAccepts(rss, w);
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
    if (request.temp.lo != ReferenceTemperature || request.temp.hi != ReferenceTemperature) {
        out << ", tolerances over " << ToChars(request.temp.lo) << " to "
            << ToChars(request.temp.hi) << " °C";
    }
    out << '\n';
    out << "nominal       " << VoltsText(a.vnomV);
    if (request.vout) {
        const double error = (a.vnomV - *request.vout) / *request.vout;
        out << "  (" << (error >= 0 ? "+" : "") << Percent(error) << " % from "
            << ToChars(*request.vout) << " V)";
    }
    out << '\n';
}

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
    if (!a.window) return;
    const OutputWindow& w = *a.window;
    out << "window        " << Fixed(w.lo, 5) << " to " << VoltsText(w.hi) << '\n';
    out << "  yield       " << Fixed(*a.yieldPct, 3) << " % (" << *a.inWindow << " of " << a.samples
        << " samples)\n";
    out << "  accepted by worst case: " << YesNo(*a.acceptWorst) << ", RSS: " << YesNo(*a.acceptRss)
        << ", yield of " << ToChars(*a.minYieldPct) << " %: " << YesNo(*a.acceptYield) << '\n';
}

// One record: the keys and their values as text, the same for CSV and JSON. Absent values are
// empty in CSV and null in JSON.
struct Field {
    const char* key;
    std::optional<std::string> value;
    bool quoted = false;
};

template <typename T, typename Format>
std::optional<std::string> IfGiven(const std::optional<T>& value, Format format) {
    return value ? std::optional(format(*value)) : std::nullopt;
}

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

void WriteCsv(std::ostream& out, const std::vector<Field>& fields) {
    const char* separator = "";
    for (const Field& field : fields) {
        out << separator << field.key;
        separator = ",";
    }
    out << '\n';
    separator = "";
    for (const Field& field : fields) {
        out << separator << field.value.value_or("");
        separator = ",";
    }
    out << '\n';
}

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

void WriteAnalysis(std::ostream& out, RowFormat format, const AnalyzeRequest& request,
                   const AnalysisResult& result) {
    switch (format) {
        case RowFormat::Text: WriteText(out, request, result); break;
        case RowFormat::Csv: WriteCsv(out, Fields(result)); break;
        case RowFormat::Json: WriteJson(out, Fields(result)); break;
    }
}

}  // namespace rezmora::design
