#include "cli/AnalyzeCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/CalcCommand.h"
#include "design/Design.h"
#include "design/Model.h"
#include "design/Statistics.h"

namespace rezmora::cli {

using namespace rezmora::design;

namespace {

constexpr const char* ProgramName = "rezmora-calc";
constexpr double DefaultTolerance = 0.01;
constexpr double DefaultMinYieldPct = 99;

// The pair and everything it is analysed with, typed and checked.
struct AnalyzeRequest {
    double r1 = 0;
    double r2 = 0;
    ModelInputs model;  // tolerances already widened by the temperature drift
    TemperatureRange temp;
    std::optional<double> vout;
    std::optional<OutputWindow> window;
    MonteCarloOptions monteCarlo;
    double minYieldPct = DefaultMinYieldPct;
    RowFormat format = RowFormat::Text;
};

// ---- Numbers as text -----------------------------------------------------------------------

std::string Chars(double value, std::chars_format format, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

// The shortest text that reads back as the same double.
std::string Shortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Voltages in CSV and JSON: 17 significant digits reproduce every comparison.
std::string Exact(double value) { return Chars(value, std::chars_format::general, 17); }

std::string Fixed(double value, int decimals) {
    return Chars(value, std::chars_format::fixed, decimals);
}

// A percentage for reading: at most four decimals, no trailing zeros.
std::string Percent(double fraction) {
    std::string text = Fixed(fraction * 100, 4);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// 33000 as 33k, 4700 as 4.7k, 2.2e6 as 2.2M.
std::string Ohms(double ohms) {
    if (ohms >= 1e6) return Shortest(ohms / 1e6) + "M";
    if (ohms >= 1e3) return Shortest(ohms / 1e3) + "k";
    return Shortest(ohms);
}

// ---- Option texts --------------------------------------------------------------------------

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

[[noreturn]] void Fail(const std::string& option, const std::string& text,
                       const std::string& why) {
    throw DesignOptionError(option, Quoted(text) + " " + why);
}

double SiNumber(const std::string& option, const std::string& text, const char* what) {
    const std::optional<double> value = ParseSiNumber(text);
    if (!value) Fail(option, text, std::string("is not ") + what);
    return *value;
}

double Positive(const std::string& option, const std::string& text, const char* what) {
    const double value = SiNumber(option, text, what);
    if (!(value > 0)) Fail(option, text, "is not above zero");
    return value;
}

// A nominal value with its lowest and highest, each bound defaulting to the nominal one.
Spread SpreadOf(double typ, const char* typName, const std::optional<std::string>& typText,
                const char* minName, const std::optional<std::string>& minText,
                const char* maxName, const std::optional<std::string>& maxText,
                const char* what) {
    Spread spread{typ, typ, typ};
    const std::string typShown = typText ? " (" + *typText + ")" : " (" + Shortest(typ) + ")";
    if (minText) {
        spread.min = SiNumber(minName, *minText, what);
        if (spread.min > typ) Fail(minName, *minText, "is above " + (typName + typShown));
    }
    if (maxText) {
        spread.max = SiNumber(maxName, *maxText, what);
        if (spread.max < typ) Fail(maxName, *maxText, "is below " + (typName + typShown));
    }
    return spread;
}

double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
    if (!text) return fallback;
    const std::optional<double> value = ParsePercent(*text);
    if (!value || *value < 0 || *value >= 1) {
        Fail(option, *text, "is not a tolerance from 0 % to under 100 %, e.g. 1%");
    }
    return *value + 0.0;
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

Topology TopologyOf(const std::optional<std::string>& text) {
    if (!text || *text == "fb") return Topology::Fb;
    if (*text == "adj") return Topology::Adj;
    Fail("--topology", *text, "is neither fb nor adj");
}

// LO:HI in volts, or P% around the target (the pair's nominal output without --vout).
OutputWindow WindowOf(const std::string& text, std::optional<double> vout, double vnom) {
    if (text.ends_with('%')) {
        const std::optional<double> p = ParsePercent(text);
        if (!p || !(*p > 0) || !(*p < 1)) {
            Fail("--window", text, "is not a percentage above 0 % and under 100 %");
        }
        const double target = vout.value_or(vnom);
        const double below = target * (1 - *p);
        const double above = target * (1 + *p);
        return {std::min(below, above), std::max(below, above)};
    }
    const std::size_t colon = text.find(':');
    const char* form = "is not LO:HI in volts or a percentage such as 3%";
    if (colon == std::string::npos) Fail("--window", text, form);
    const std::optional<double> lo = ParseSiNumber(std::string_view(text).substr(0, colon));
    const std::optional<double> hi = ParseSiNumber(std::string_view(text).substr(colon + 1));
    if (!lo || !hi) Fail("--window", text, form);
    if (*lo > *hi) Fail("--window", text, "runs the wrong way round: the lower bound comes first");
    if (vout && (*vout < *lo || *vout > *hi)) {
        Fail("--window", text, "does not hold --vout (" + Shortest(*vout) + ")");
    }
    return {*lo, *hi};
}

// Converts in the order the usage lists the options, so that the first bad one is named.
AnalyzeRequest ParseRequest(const AnalyzeArgs& args) {
    const DesignOptionTexts& texts = args.model;
    AnalyzeRequest request;
    request.r1 = Positive("R1", args.r1, "a resistance in ohms, e.g. 33k or 4k7");
    request.r2 = Positive("R2", args.r2, "a resistance in ohms, e.g. 10k or 4k7");

    ModelInputs& model = request.model;
    const double vs = Positive("--vsense", texts.vsense.value_or(""), "a voltage");
    model.vs = SpreadOf(vs, "--vsense", texts.vsense, "--vsense-min", texts.vsenseMin,
                        "--vsense-max", texts.vsenseMax, "a voltage");
    const double ipin = texts.ipin ? SiNumber("--ipin", *texts.ipin, "a current in amps") : 0;
    model.ipin = SpreadOf(ipin, "--ipin", texts.ipin, "--ipin-min", texts.ipinMin, "--ipin-max",
                          texts.ipinMax, "a current in amps");
    model.topology = TopologyOf(texts.topology);

    const double tol = Tolerance("--tol", texts.tol, DefaultTolerance);
    const double tol1 = Tolerance("--tol1", texts.tol1, tol);
    const double tol2 = Tolerance("--tol2", texts.tol2, tol);
    const Tcr tcr = TcrOf("--tcr", args.tcr, {"--tcr", std::nullopt, 0});
    const Tcr tcr1 = TcrOf("--tcr1", args.tcr1, tcr);
    const Tcr tcr2 = TcrOf("--tcr2", args.tcr2, tcr);
    if (args.temp) request.temp = ParseTemperatureRange("--temp", *args.temp);
    model.t1 = Widened(tol1, tcr1, request.temp, "R1");
    model.t2 = Widened(tol2, tcr2, request.temp, "R2");

    // Sums of squares of the outputs must stay finite for the spread and the RSS band.
    constexpr double LargestOutput = 1e100;
    const WorstCase worst = WorstCaseOf(model, request.r1, request.r2);
    if (!(std::fabs(worst.vmin) <= LargestOutput && std::fabs(worst.vmax) <= LargestOutput)) {
        Fail("R1", args.r1, "over R2 " + Quoted(args.r2) + " puts the output beyond 1e100 V");
    }

    if (texts.vout) request.vout = Positive("--vout", *texts.vout, "a voltage");
    if (texts.window) {
        request.window =
            WindowOf(*texts.window, request.vout, NominalVout(model, request.r1, request.r2));
    }

    if (args.dist) request.monteCarlo.distribution = ParseDistribution("--dist", *args.dist);
    if (args.samples) request.monteCarlo.samples = ParseSampleCount("--samples", *args.samples);
    if (args.seed) request.monteCarlo.seed = ParseSeed("--seed", *args.seed);
    if (args.minYield) request.minYieldPct = ParseYieldPercent("--min-yield", *args.minYield);
    if (args.format) request.format = ParseRowFormat(*args.format);
    return request;
}

// ---- The analysis and its writers ----------------------------------------------------------

struct Analysis {
    double vnom = 0;
    WorstCase worst;
    RssBand rss;
    MonteCarloSummary monteCarlo;
    bool worstAccepts = false;
    bool rssAccepts = false;
    bool yieldAccepts = false;
};

Analysis Analyze(const AnalyzeRequest& request) {
    Analysis a;
    a.vnom = NominalVout(request.model, request.r1, request.r2);
    a.worst = WorstCaseOf(request.model, request.r1, request.r2);
    a.rss = RssBandOf(request.model, request.r1, request.r2);
    a.monteCarlo =
        MonteCarlo(request.model, request.r1, request.r2, request.monteCarlo, request.window);
    if (request.window) {
        a.worstAccepts = WorstCaseAccepts(a.worst, *request.window);
        a.rssAccepts = RssAccepts(a.rss, *request.window);
        a.yieldAccepts = YieldAccepts(a.vnom, a.monteCarlo.yieldPct, request.minYieldPct,
                                      *request.window);
    }
    return a;
}

const char* TopologyName(Topology topology) { return topology == Topology::Fb ? "fb" : "adj"; }

const char* DistributionName(Distribution distribution) {
    return distribution == Distribution::Uniform ? "uniform" : "normal";
}

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string Volts(double v) { return Fixed(v, 5) + " V"; }

void WriteText(std::ostream& out, const AnalyzeRequest& request, const Analysis& a) {
    const ModelInputs& model = request.model;
    out << "R1 " << Ohms(request.r1) << " (" << Percent(model.t1) << " %), R2 "
        << Ohms(request.r2) << " (" << Percent(model.t2) << " %), " << TopologyName(model.topology);
    if (request.temp.lo != ReferenceTemperature || request.temp.hi != ReferenceTemperature) {
        out << ", tolerances over " << Shortest(request.temp.lo) << " to "
            << Shortest(request.temp.hi) << " °C";
    }
    out << '\n';
    out << "nominal       " << Volts(a.vnom);
    if (request.vout) {
        const double error = (a.vnom - *request.vout) / *request.vout;
        out << "  (" << (error >= 0 ? "+" : "") << Percent(error) << " % from "
            << Shortest(*request.vout) << " V)";
    }
    out << '\n';
    out << "worst case    " << Fixed(a.worst.vmin, 5) << " to " << Volts(a.worst.vmax) << '\n';
    out << "RSS           " << Fixed(a.rss.lo, 5) << " to " << Volts(a.rss.hi) << "  (-"
        << Fixed(a.rss.minus, 5) << " / +" << Fixed(a.rss.plus, 5) << ")\n";
    const MonteCarloSummary& mc = a.monteCarlo;
    out << "Monte Carlo   " << mc.samples << " samples, " << DistributionName(
                                                                  request.monteCarlo.distribution)
        << ", seed " << request.monteCarlo.seed << '\n';
    out << "  mean        " << Volts(mc.mean) << '\n';
    out << "  std dev     " << Volts(mc.stddev) << '\n';
    out << "  0.135 %     " << Volts(mc.low) << '\n';
    out << "  99.865 %    " << Volts(mc.high) << '\n';
    if (!request.window) return;
    const OutputWindow& w = *request.window;
    out << "window        " << Fixed(w.lo, 5) << " to " << Volts(w.hi) << '\n';
    out << "  yield       " << Fixed(mc.yieldPct, 3) << " % (" << mc.inWindow << " of "
        << mc.samples << " samples)\n";
    out << "  accepted by worst case: " << YesNo(a.worstAccepts) << ", RSS: "
        << YesNo(a.rssAccepts) << ", yield of " << Shortest(request.minYieldPct)
        << " %: " << YesNo(a.yieldAccepts) << '\n';
}

// One record: the keys and their values as text, the same for CSV and JSON. Absent values are
// empty in CSV and null in JSON.
struct Field {
    const char* key;
    std::optional<std::string> value;
    bool quoted = false;
};

std::vector<Field> Fields(const AnalyzeRequest& request, const Analysis& a) {
    const ModelInputs& model = request.model;
    const MonteCarloSummary& mc = a.monteCarlo;
    const std::optional<OutputWindow>& w = request.window;
    const auto ifWindow = [&w](std::string text) -> std::optional<std::string> {
        return w ? std::optional(std::move(text)) : std::nullopt;
    };
    const auto flag = [](bool yes) { return std::string(yes ? "true" : "false"); };
    return {
        {"r1_ohm", Shortest(request.r1)},
        {"r2_ohm", Shortest(request.r2)},
        {"topology", TopologyName(model.topology), true},
        {"tol1_pct", Shortest(model.t1 * 100)},
        {"tol2_pct", Shortest(model.t2 * 100)},
        {"vnom_v", Exact(a.vnom)},
        {"vmin_v", Exact(a.worst.vmin)},
        {"vmax_v", Exact(a.worst.vmax)},
        {"rss_lo_v", Exact(a.rss.lo)},
        {"rss_hi_v", Exact(a.rss.hi)},
        {"dist", DistributionName(request.monteCarlo.distribution), true},
        {"samples", std::to_string(mc.samples)},
        {"seed", std::to_string(request.monteCarlo.seed)},
        {"mean_v", Exact(mc.mean)},
        {"stddev_v", Exact(mc.stddev)},
        {"p0_135_v", Exact(mc.low)},
        {"p99_865_v", Exact(mc.high)},
        {"window_lo_v", w ? std::optional(Exact(w->lo)) : std::nullopt},
        {"window_hi_v", w ? std::optional(Exact(w->hi)) : std::nullopt},
        {"in_window", ifWindow(std::to_string(mc.inWindow))},
        {"yield_pct", ifWindow(Shortest(mc.yieldPct))},
        {"min_yield_pct", ifWindow(Shortest(request.minYieldPct))},
        {"accept_worst", ifWindow(flag(a.worstAccepts))},
        {"accept_rss", ifWindow(flag(a.rssAccepts))},
        {"accept_yield", ifWindow(flag(a.yieldAccepts))},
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

CLI::App* AddAnalyzeCommand(CLI::App& app, AnalyzeArgs& args) {
    CLI::App* command = app.add_subcommand(
        "analyze",
        "Analyses one pair R1 (output to the pin) over R2 (pin to ground) by every method: the "
        "nominal output; the worst case over the tolerances and the Vsense and pin-current "
        "spreads; the RSS band, the one-sided contributions added in quadrature; and a Monte "
        "Carlo run (resistors uniform within their tolerance, or normal with sigma a third of "
        "it, cut there; Vsense and the pin current uniform over their spreads) with its mean, "
        "standard deviation and 0.135 % and 99.865 % percentiles. A seed gives the same numbers "
        "on every machine. With --window, also the yield inside the window and whether each "
        "method accepts the pair: worst case inside the window, RSS band inside it, or nominal "
        "output inside it with at least --min-yield of the samples. Temperature drift widens "
        "each tolerance to t + TCR x 1e-6 x the largest distance of --temp from 25 degrees C, "
        "in every method.");
    DesignOptionTexts& m = args.model;
    command->add_option("R1", args.r1, "Upper resistor in ohms, e.g. 33k")->required();
    command->add_option("R2", args.r2, "Lower resistor in ohms, e.g. 10k")->required();
    command->add_option("--vsense", m.vsense, "Reference (sense) voltage")
        ->type_name("V")
        ->required();
    command->add_option("--vsense-min", m.vsenseMin, "Lowest reference, default --vsense")
        ->type_name("V");
    command->add_option("--vsense-max", m.vsenseMax, "Highest reference, default --vsense")
        ->type_name("V");
    command->add_option("--ipin", m.ipin,
                        "Pin current, into the pin in fb, out of the ADJ pin in adj; default 0")
        ->type_name("A");
    command->add_option("--ipin-min", m.ipinMin, "Lowest pin current, default --ipin")
        ->type_name("A");
    command->add_option("--ipin-max", m.ipinMax, "Highest pin current, default --ipin")
        ->type_name("A");
    command->add_option("--topology", m.topology,
                        "fb: Vout = Vs (1 + R1/R2) + I R1 (default); adj: Vout = Vs (1 + R2/R1) "
                        "+ I R2")
        ->type_name("fb|adj");
    command->add_option("--tol", m.tol, "Tolerance of both resistors, default 1%")
        ->type_name("P%");
    command->add_option("--tol1", m.tol1, "Tolerance of R1, default --tol")->type_name("P%");
    command->add_option("--tol2", m.tol2, "Tolerance of R2, default --tol")->type_name("P%");
    command->add_option("--tcr", args.tcr, "Temperature coefficient of both resistors, default 0")
        ->type_name("PPM");
    command->add_option("--tcr1", args.tcr1, "Temperature coefficient of R1, default --tcr")
        ->type_name("PPM");
    command->add_option("--tcr2", args.tcr2, "Temperature coefficient of R2, default --tcr")
        ->type_name("PPM");
    command->add_option("--temp", args.temp, "Operating temperatures in degrees C, default 25:25")
        ->type_name("LO:HI");
    command->add_option("--vout", m.vout, "Target output; centres a percentage window")
        ->type_name("V");
    command->add_option("--window", m.window,
                        "Output window in volts, or P% around --vout (without it, around the "
                        "nominal output)")
        ->type_name("LO:HI|P%");
    command->add_option("--dist", args.dist, "Resistor distribution, default uniform")
        ->type_name("uniform|normal");
    command->add_option("--samples", args.samples,
                        "Monte Carlo samples, default 20000, at most 10000000")
        ->type_name("N");
    command->add_option("--seed", args.seed, "Monte Carlo seed, default 1")->type_name("S");
    command->add_option("--min-yield", args.minYield,
                        "Yield the Monte Carlo method accepts, in percent, default 99")
        ->type_name("P");
    command->add_option("--format", args.format,
                        "text (default); csv: a header line and one row; json: one object")
        ->type_name("text|csv|json");
    return command;
}

int RunAnalyze(const AnalyzeArgs& args, std::ostream& out, std::ostream& err) {
    AnalyzeRequest request;
    try {
        request = ParseRequest(args);
    } catch (const DesignOptionError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    }
    const Analysis analysis = Analyze(request);
    switch (request.format) {
    case RowFormat::Text:
        WriteText(out, request, analysis);
        break;
    case RowFormat::Csv:
        WriteCsv(out, Fields(request, analysis));
        break;
    case RowFormat::Json:
        WriteJson(out, Fields(request, analysis));
        break;
    }
    return ExitResults;
}

}  // namespace rezmora::cli
