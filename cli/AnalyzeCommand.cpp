#include "cli/AnalyzeCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CalcCommand.h"
#include "cli/TextOption.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/Model.h"
#include "design/Statistics.h"
#include "design/Text.h"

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

// The texts as typed, so that a message can quote them.
struct Texts {
    std::string r1;
    std::string r2;
    // The model's options and --vout and --window, as the design command takes them; the
    // fields for values, filters and sorting stay empty.
    DesignOptionTexts model;
    std::optional<std::string> tcr;       // --tcr PPM, both resistors
    std::optional<std::string> tcr1;      // --tcr1 PPM
    std::optional<std::string> tcr2;      // --tcr2 PPM
    std::optional<std::string> temp;      // --temp LO:HI
    std::optional<std::string> dist;      // --dist uniform|normal
    std::optional<std::string> samples;   // --samples N
    std::optional<std::string> seed;      // --seed S
    std::optional<std::string> minYield;  // --min-yield P
    std::string format = "text";          // --format text|csv|json
};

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

// Converts in the order the usage lists the options, so that the first bad one is named.
AnalyzeRequest ParseRequest(const Texts& args) {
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

    const double tol = Tolerance("--tol", texts.tol, DefaultTolerance);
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
    request.format = ParseRowFormat(args.format);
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
        a.yieldAccepts =
            YieldAccepts(a.vnom, a.monteCarlo.yieldPct, request.minYieldPct, *request.window);
    }
    return a;
}

const char* TopologyName(Topology topology) { return topology == Topology::Fb ? "fb" : "adj"; }

const char* DistributionName(Distribution distribution) {
    return distribution == Distribution::Uniform ? "uniform" : "normal";
}

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string VoltsText(double v) { return Fixed(v, 5) + " V"; }

void WriteText(std::ostream& out, const AnalyzeRequest& request, const Analysis& a) {
    const ModelInputs& model = request.model;
    out << "R1 " << OhmsText(request.r1) << " (" << Percent(model.t1) << " %), R2 "
        << OhmsText(request.r2) << " (" << Percent(model.t2) << " %), "
        << TopologyName(model.topology);
    if (request.temp.lo != ReferenceTemperature || request.temp.hi != ReferenceTemperature) {
        out << ", tolerances over " << ToChars(request.temp.lo) << " to "
            << ToChars(request.temp.hi) << " °C";
    }
    out << '\n';
    out << "nominal       " << VoltsText(a.vnom);
    if (request.vout) {
        const double error = (a.vnom - *request.vout) / *request.vout;
        out << "  (" << (error >= 0 ? "+" : "") << Percent(error) << " % from "
            << ToChars(*request.vout) << " V)";
    }
    out << '\n';
    out << "worst case    " << Fixed(a.worst.vmin, 5) << " to " << VoltsText(a.worst.vmax) << '\n';
    out << "RSS           " << Fixed(a.rss.lo, 5) << " to " << VoltsText(a.rss.hi) << "  (-"
        << Fixed(a.rss.minus, 5) << " / +" << Fixed(a.rss.plus, 5) << ")\n";
    const MonteCarloSummary& mc = a.monteCarlo;
    out << "Monte Carlo   " << mc.samples << " samples, "
        << DistributionName(request.monteCarlo.distribution) << ", seed " << request.monteCarlo.seed
        << '\n';
    out << "  mean        " << VoltsText(mc.mean) << '\n';
    out << "  std dev     " << VoltsText(mc.stddev) << '\n';
    out << "  0.135 %     " << VoltsText(mc.low) << '\n';
    out << "  99.865 %    " << VoltsText(mc.high) << '\n';
    if (!request.window) return;
    const OutputWindow& w = *request.window;
    out << "window        " << Fixed(w.lo, 5) << " to " << VoltsText(w.hi) << '\n';
    out << "  yield       " << Fixed(mc.yieldPct, 3) << " % (" << mc.inWindow << " of "
        << mc.samples << " samples)\n";
    out << "  accepted by worst case: " << YesNo(a.worstAccepts) << ", RSS: " << YesNo(a.rssAccepts)
        << ", yield of " << ToChars(request.minYieldPct) << " %: " << YesNo(a.yieldAccepts) << '\n';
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
        {"r1_ohm", ToChars(request.r1)},
        {"r2_ohm", ToChars(request.r2)},
        {"topology", TopologyName(model.topology), true},
        {"tol1_pct", ToChars(model.t1 * 100)},
        {"tol2_pct", ToChars(model.t2 * 100)},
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
        {"yield_pct", ifWindow(ToChars(mc.yieldPct))},
        {"min_yield_pct", ifWindow(ToChars(request.minYieldPct))},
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

constexpr const char* Description =
    "Analyses one pair, R1 (output to the pin) over R2 (pin to ground), by every method: the "
    "nominal output; the worst case over the 16 corners of the tolerances and the Vsense and "
    "pin-current spreads; the RSS band, each input's one-sided contribution added in "
    "quadrature around the nominal output; and a Monte Carlo run (resistors uniform within "
    "their tolerance, or normal with sigma a third of it and cut there; Vsense and the pin "
    "current uniform over their spreads) with its mean, standard deviation and 0.135 % and "
    "99.865 % percentiles. A seed gives the same numbers on every machine. With --window, also "
    "the yield inside the window and whether each method accepts the pair: the worst case "
    "inside the window, the RSS band inside it, or the nominal output inside it with at least "
    "--min-yield of the samples. --tcr and --temp widen each tolerance to t + TCR x 1e-6 x the "
    "largest distance of --temp from 25 degrees C, in every method. The model options are the "
    "design command's.";

constexpr const char* Footer = R"(Analyze exit status:
  0     the analysis was printed, whether or not a method accepts the pair
  2     bad input, named with its option: a value that is not a number, out
        of range or the wrong way round, a sample count below 1 or above
        10000000, a yield outside 0 to 100, a negative temperature coefficient

Analyze examples:
  $ rezmora-calc analyze 33k 10k --vsense 0.8 --vsense-min 0.788 --vsense-max 0.812 --tol 1% --window 3.2:3.5
        Worst case, RSS band and Monte Carlo yield of 1% parts in 3.2 to 3.5 V.

  $ rezmora-calc analyze 33k 10k --vsense 0.8 --tol 1% --tcr 100 --temp -40:85 --dist normal --window 3% --format json
        The same from -40 to 85 degrees C with 100 ppm parts, normally spread,
        in 3.44 V +-3%, as one JSON object.)";

}  // namespace

struct AnalyzeCommand::Options {
    Texts texts;
};

AnalyzeCommand::AnalyzeCommand(CLI::App& app) : options_(std::make_unique<Options>()) {
    Texts& t = options_->texts;
    DesignOptionTexts& m = t.model;
    command_ = app.add_subcommand("analyze", Description);
    command_->add_option("R1", t.r1, "Upper resistor in ohms, e.g. 33k or 4k7")->required();
    command_->add_option("R2", t.r2, "Lower resistor in ohms, e.g. 10k")->required();
    const auto add = [&](const char* name, auto& text, const char* type, const char* help) {
        AddTextOption(*command_, name, text, type, help);
    };
    AddReferenceOptions(*command_, m);
    add("--tol", m.tol, "P%", "Tolerance of both resistors, default 1%");
    add("--tol1", m.tol1, "P%", "Tolerance of R1, default --tol");
    add("--tol2", m.tol2, "P%", "Tolerance of R2, default --tol");
    add("--tcr", t.tcr, "PPM", "Temperature coefficient of both resistors, default 0");
    add("--tcr1", t.tcr1, "PPM", "Temperature coefficient of R1, default --tcr");
    add("--tcr2", t.tcr2, "PPM", "Temperature coefficient of R2, default --tcr");
    add("--temp", t.temp, "LO:HI", "Operating temperatures in degrees C, default 25:25");
    add("--vout", m.vout, "V", "Target output voltage; a percentage window centres on it");
    add("--window", m.window, "LO:HI|P%",
        "Output window in volts, or P percent around --vout (without --vout, around the "
        "nominal output)");
    add("--dist", t.dist, "uniform|normal", "Resistor distribution, default uniform");
    add("--samples", t.samples, "N", "Monte Carlo samples, default 20000, at most 10000000");
    add("--seed", t.seed, "S", "Monte Carlo seed, default 1");
    add("--min-yield", t.minYield, "P",
        "Percentage of samples in the window the Monte Carlo method accepts, default 99");
    add("--format", t.format, "FORMAT", "text (default), csv (a header and one row) or json");
    command_->footer(Footer);
}

AnalyzeCommand::~AnalyzeCommand() = default;

bool AnalyzeCommand::Chosen() const { return command_->parsed(); }

int AnalyzeCommand::Run(std::ostream& out, std::ostream& err) const {
    AnalyzeRequest request;
    try {
        request = ParseRequest(options_->texts);
    } catch (const DesignOptionError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    }
    const Analysis analysis = Analyze(request);
    switch (request.format) {
        case RowFormat::Text: WriteText(out, request, analysis); break;
        case RowFormat::Csv: WriteCsv(out, Fields(request, analysis)); break;
        case RowFormat::Json: WriteJson(out, Fields(request, analysis)); break;
    }
    return ExitResults;
}

std::unique_ptr<AnalyzeCommand> AddAnalyzeCommand(CLI::App& app) {
    return std::make_unique<AnalyzeCommand>(app);
}

}  // namespace rezmora::cli
