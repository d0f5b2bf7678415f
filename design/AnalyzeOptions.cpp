// The analysis's option texts: the model's options as the design takes them, with the same
// bounds and messages, but checked as each is read, so that the first bad one in the order of
// the usage is named.

#include <optional>
#include <string>
#include <utility>

#include "design/DesignOptions.h"
#include "design/OptionText.h"
#include "design/Statistics.h"
#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

using namespace optiontext;

std::string PercentShown(double fraction) {
    return PercentText(fraction, PercentDigits::AtMost4Decimals, "");
}

// R1 and R2 are named without dashes, unlike the options. The typed text goes to the check along
// with the number read from it.
double Ohms(const char* name, const std::string& text) {
    const double value = Number(name, text);
    CheckOhms(name, text, value);
    return value;
}

// Has the same signature as Amps, so that SpreadOf can take either one as its converter.
double Volts(const char* option, const std::string& text) {
    const double value = Number(option, text);
    CheckVolts(option, text, value);
    return value;
}

double Amps(const char* option, const std::string& text) {
    const double value = Number(option, text);
    CheckPinAmps(option, text, value);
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
    // The order is checked once both bounds are read, so a bound that is no number is named first.
    // A nominal value that was not typed is passed on as its number's text.
    CheckSpreadOrder(spread, {names.typ, typ.value_or(ToChars(typValue)), names.min,
                              min.value_or(""), names.max, max.value_or("")});
    return spread;
}

// The fallback is returned without a check: it is either the default or a --tol that has already
// passed here.
double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
    if (!text) return fallback;
    const double value = Percent(option, *text);
    CheckTolerance(option, *text, value);
    return value;
}

// A temperature coefficient as typed, with the option it came from.
struct Tcr {
    const char* option;
    std::optional<std::string> text;
    double ppm = 0;
};

// The fallback comes back whole, option name included, so a fault found later in a coefficient
// taken from --tcr names --tcr and not --tcr1 or --tcr2.
Tcr TcrOf(const char* option, const std::optional<std::string>& text, const Tcr& fallback) {
    if (!text) return fallback;
    return {option, text, ParseTcr(option, *text)};
}

// The tolerance at the far end of the temperature range, still a tolerance a part can have.
double Widened(double tolerance, const Tcr& tcr, TemperatureRange temp, const char* resistor) {
    const double widened = WidenedTolerance(tolerance, tcr.ppm, temp);
    // Tolerances are fractions, so 1 stands for 100 %. Written as a negation, the test also
    // catches a NaN.
    if (!(widened < 1)) {
        FailText(tcr.option, tcr.text.value_or(""),
                 std::string("widens the tolerance of ") + resistor + " to " +
                     PercentShown(widened) + " % over the temperature range, 100 % or more",
                 {.problem = OptionProblem::WidensTolerance,
                  .other = resistor,
                  .number = widened * 100});
    }
    return widened;
}

// LO:HI in volts, or P% around the target (the pair's nominal output without --vout).
OutputWindow WindowOf(const std::string& text, std::optional<double> vout, double vnom) {
    const OutputWindow window = WindowFromText(text, vout.value_or(vnom));
    CheckWindowRange(text, window);
    // Only a typed --vout has to lie in the window. Without one, the pair's nominal output may
    // fall outside LO:HI and the analysis still runs.
    if (vout) CheckWindowHolds(text, window, *vout, ToChars(*vout));
    if (!(window.lo <= window.hi)) {
        FailText("--window", text, "runs the wrong way round: the lower bound comes first",
                 {OptionProblem::Reversed});
    }
    return window;
}

// The reference, the pin current, the topology and the tolerances widened by the drift.
void ParseModel(const AnalyzeOptionTexts& args, AnalyzeRequest& request) {
    const DesignOptionTexts& texts = args.model;
    ModelInputs& model = request.model;
    // Has to come before the dereference below; a reference voltage has no default, unlike the pin
    // current.
    if (!texts.vsense) Fail("--vsense", MissingVsense, {OptionProblem::Missing});
    const double vs = Volts("--vsense", *texts.vsense);
    model.vs = SpreadOf({"--vsense", "--vsense-min", "--vsense-max"}, Volts, texts.vsense,
                        texts.vsenseMin, texts.vsenseMax, vs);
    // Without --ipin the nominal current is 0, and its bounds still count: --ipin-max alone gives
    // a spread from 0 up to that value.
    const double ipin = texts.ipin ? Amps("--ipin", *texts.ipin) : 0;
    model.ipin = SpreadOf({"--ipin", "--ipin-min", "--ipin-max"}, Amps, texts.ipin, texts.ipinMin,
                          texts.ipinMax, ipin);
    if (texts.topology) model.topology = ParseTopology(*texts.topology);

    // The resistor's own option wins over --tol, and --tol over the default: --tol 1 with --tol2 5
    // gives R1 1 % and R2 5 %. The coefficients below fall back the same way, ending at 0 ppm.
    const double tol = Tolerance("--tol", texts.tol, DefaultAnalyzeTolerance);
    const double tol1 = Tolerance("--tol1", texts.tol1, tol);
    const double tol2 = Tolerance("--tol2", texts.tol2, tol);
    const Tcr tcr = TcrOf("--tcr", args.tcr, {"--tcr", std::nullopt, 0});
    const Tcr tcr1 = TcrOf("--tcr1", args.tcr1, tcr);
    const Tcr tcr2 = TcrOf("--tcr2", args.tcr2, tcr);
    // Must be read before the widening and the drifts below, which all use request.temp.
    if (args.temp) request.temp = ParseTemperatureRange("--temp", *args.temp);
    model.t1 = Widened(tol1, tcr1, request.temp, "R1");
    model.t2 = Widened(tol2, tcr2, request.temp, "R2");
    // Taken from the same coefficient and range as the widening, so that subtracting it from
    // model.t1 leaves R1's own tolerance.
    request.drift1 = TemperatureDrift(tcr1.ppm, request.temp);
    request.drift2 = TemperatureDrift(tcr2.ppm, request.temp);
}

}  // namespace

AnalyzeRequest ParseAnalyzeOptions(const AnalyzeOptionTexts& given) {
    RefuseEmptyTexts(given.model);
    AnalyzeOptionTexts args = given;
    args.model = WithRegulator(std::move(args.model));
    const std::pair<const char*, const std::optional<std::string>*> own[] = {
        {"--tcr", &args.tcr},   {"--tcr1", &args.tcr1},         {"--tcr2", &args.tcr2},
        {"--temp", &args.temp}, {"--dist", &args.dist},         {"--samples", &args.samples},
        {"--seed", &args.seed}, {"--min-yield", &args.minYield}};
    // Runs before any value is converted, so an empty --seed is refused ahead of a malformed R1.
    for (const auto& [option, text] : own) RefuseEmpty(option, *text);
    AnalyzeRequest request;
    request.r1 = Ohms("R1", args.r1);
    request.r2 = Ohms("R2", args.r2);
    // Has to precede the window, whose P% form without --vout is centred on the nominal output
    // computed from request.model.
    ParseModel(args, request);

    const DesignOptionTexts& texts = args.model;
    if (texts.vout) request.vout = Volts("--vout", *texts.vout);
    if (texts.window) {
        request.window = WindowOf(*texts.window, request.vout,
                                  NominalVout(request.model, request.r1, request.r2));
    }

    MonteCarloOptions& mc = request.monteCarlo;
    if (args.dist) mc.distribution = ParseDistribution("--dist", *args.dist);
    if (args.samples) mc.samples = ParseSampleCount("--samples", *args.samples);
    if (args.seed) mc.seed = ParseSeed("--seed", *args.seed);
    if (args.minYield) request.minYieldPct = ParseYieldPercent("--min-yield", *args.minYield);
    return request;
}

}  // namespace rezmora::design
