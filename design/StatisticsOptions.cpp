// The statistics' option texts: temperature, Monte Carlo and acceptance, and the design command
// with all of them.

#include "design/DesignOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "design/Candidates.h"
#include "design/OptionText.h"
#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

using optiontext::EndFault;
using optiontext::FailSortByYield;
using optiontext::FailText;

// A plain decimal number, the whole text, finite.
std::optional<double> PlainNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string_view WithoutSuffix(std::string_view text, std::string_view suffix) {
    if (text.size() > suffix.size() && text.ends_with(suffix)) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

}  // namespace

TemperatureRange ParseTemperatureRange(std::string_view option, std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::optional<double> lo =
        colon == std::string_view::npos ? std::nullopt : PlainNumber(text.substr(0, colon));
    const std::optional<double> hi =
        colon == std::string_view::npos ? std::nullopt : PlainNumber(text.substr(colon + 1));
    if (!lo || !hi) {
        FailText(option, text, "is not LO:HI in degrees Celsius, e.g. -40:85",
                 optiontext::IntervalFault(text, PlainNumber));
    }
    constexpr double AbsoluteZero = -273.15;
    if (*lo < AbsoluteZero) {
        OptionFault fault = EndFault(OptionProblem::BelowLeast, text, IntervalEnd::Low);
        fault.low = AbsoluteZero;
        FailText(option, text, "starts below absolute zero", std::move(fault));
    }
    if (*lo > *hi) {
        FailText(option, text, "runs the wrong way round: the lower temperature comes first",
                 {OptionProblem::Reversed});
    }
    return {*lo, *hi};
}

double ParseTcr(std::string_view option, std::string_view text) {
    const std::optional<double> value = PlainNumber(WithoutSuffix(text, "ppm"));
    if (!value) {
        FailText(option, text, "is not a temperature coefficient in ppm per degree",
                 {OptionProblem::NotPlainNumber});
    }
    if (*value < 0) {
        FailText(option, text, "is negative: give the coefficient's size in ppm per degree",
                 {.problem = OptionProblem::BelowLeast, .low = 0});
    }
    return *value;
}

std::size_t ParseSampleCount(std::string_view option, std::string_view text) {
    const std::optional<double> value = ParseSiNumber(text);
    if (!value || *value != std::floor(*value)) {
        FailText(option, text, "is not a whole number", {OptionProblem::NotWholeNumber});
    }
    if (*value < 1) {
        FailText(option, text, "is not a sample count: at least 1 is needed",
                 {.problem = OptionProblem::BelowLeast, .low = 1});
    }
    if (*value > static_cast<double>(MaxSamples)) {
        FailText(option, text,
                 "is more than " + std::to_string(MaxSamples) + ", the most samples one run draws",
                 {.problem = OptionProblem::AboveMost, .high = static_cast<double>(MaxSamples)});
    }
    return static_cast<std::size_t>(*value);
}

std::uint64_t ParseSeed(std::string_view option, std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        // A whole number too large for a seed is refused as too large, in the same sentence.
        const bool tooLarge = error == std::errc::result_out_of_range && stop == end;
        FailText(option, text, "is not a whole number from 0 to 18446744073709551615",
                 tooLarge ? OptionFault{.problem = OptionProblem::AboveMost,
                                        .high = static_cast<double>(
                                            std::numeric_limits<std::uint64_t>::max())}
                          : OptionFault{.problem = OptionProblem::NotWholeNumber, .low = 0});
    }
    return value;
}

double ParseYieldPercent(std::string_view option, std::string_view text) {
    const std::optional<double> value = PlainNumber(WithoutSuffix(text, "%"));
    if (!value || *value < 0 || *value > 100) {
        FailText(option, text, "is not a yield from 0 to 100 %",
                 {.problem = value ? OptionProblem::OutsideRange : OptionProblem::NotPlainNumber,
                  .low = 0,
                  .high = 100});
    }
    return *value + 0.0;  // -0 reads as 0
}

Distribution ParseDistribution(std::string_view option, std::string_view text) {
    if (SameText(text, "uniform")) return Distribution::Uniform;
    if (SameText(text, "normal")) return Distribution::Normal;
    FailText(option, text, "is neither uniform nor normal", {OptionProblem::NotChoice});
}

AcceptChoice ParseAcceptMethod(std::string_view option, std::string_view text) {
    if (SameText(text, "worst")) return {AcceptMethod::Worst, DefaultMinYieldPct};
    if (SameText(text, "rss")) return {AcceptMethod::Rss, DefaultMinYieldPct};
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos && SameText(text.substr(0, colon), "yield")) {
        try {
            return {AcceptMethod::Yield, ParseYieldPercent(option, text.substr(colon + 1))};
        } catch (const DesignOptionError& e) {
            // The fault is the yield's own, with the yield as its text.
            FailText(option, text, "needs a yield from 0 to 100 %, such as yield:99", e.fault());
        }
    }
    FailText(option, text, "is not worst, rss or yield:P (P from 0 to 100)",
             {OptionProblem::NotChoice});
}

namespace {

std::string Percent(double fraction) {
    return PercentText(fraction, PercentDigits::Significant6, "");
}

// The largest tolerance either place takes before the drift: the first class with
// --find-class, else the values' own.
std::pair<double, double> LargestTolerances(const DesignRequest& request, bool findClass) {
    if (findClass) return {ToleranceClasses[0], ToleranceClasses[0]};
    DesignRequest plain = request;
    plain.drift1 = 0;
    plain.drift2 = 0;
    double t1 = 0;
    double t2 = 0;
    for (const Candidate& c : BuildCandidates(plain, false)) {
        t1 = std::max(t1, c.tolR1);
        t2 = std::max(t2, c.tolR2);
    }
    return {t1, t2};
}

// The drift over --temp by --tcr, --tcr1 and --tcr2, refused where it widens a tolerance to
// 100 % or more.
void ParseDrift(const StatisticsOptionTexts& statistics, StatisticsRequest& r) {
    const auto tcr = [](const char* option, const std::optional<std::string>& text,
                        double fallback) { return text ? ParseTcr(option, *text) : fallback; };
    const double both = tcr("--tcr", statistics.tcr, 0);
    const double tcr1 = tcr("--tcr1", statistics.tcr1, both);
    const double tcr2 = tcr("--tcr2", statistics.tcr2, both);
    TemperatureRange temp;
    if (statistics.temp) temp = ParseTemperatureRange("--temp", *statistics.temp);
    r.tcr1Ppm = tcr1;
    r.tcr2Ppm = tcr2;
    r.temperatures = temp;
    r.design.drift1 = TemperatureDrift(tcr1, temp);
    r.design.drift2 = TemperatureDrift(tcr2, temp);
    if (!(r.design.drift1 > 0 || r.design.drift2 > 0)) return;
    const auto [t1, t2] = LargestTolerances(r.design, r.findClass);
    const struct {
        const char* resistor;
        double widened;
        const char* own;
        const std::optional<std::string>& ownText;
    } widened[] = {{"R1", t1 + r.design.drift1, "--tcr1", statistics.tcr1},
                   {"R2", t2 + r.design.drift2, "--tcr2", statistics.tcr2}};
    for (const auto& w : widened) {
        if (w.widened < 1) continue;
        const char* option = w.ownText ? w.own : statistics.tcr ? "--tcr" : "--temp";
        const std::optional<std::string>& text = w.ownText        ? w.ownText
                                                 : statistics.tcr ? statistics.tcr
                                                                  : statistics.temp;
        throw DesignOptionError(option,
                                QuotedInput(text.value_or("")) + " widens the tolerance of " +
                                    w.resistor + " to " + Percent(w.widened) +
                                    "% over the temperatures, 100% or more",
                                {.problem = OptionProblem::WidensTolerance,
                                 .text = text.value_or(""),
                                 .other = w.resistor,
                                 .number = w.widened * 100});
    }
}

// --dist, --samples and --seed, only with --accept yield:P.
void ParseSampling(const StatisticsOptionTexts& statistics, StatisticsRequest& r) {
    const bool yield = r.acceptance.method == AcceptMethod::Yield;
    const struct {
        const char* option;
        const std::optional<std::string>& text;
    } sampling[] = {{"--dist", statistics.dist},
                    {"--samples", statistics.samples},
                    {"--seed", statistics.seed}};
    for (const auto& s : sampling) {
        if (s.text && !yield) {
            throw DesignOptionError(s.option, "only --accept yield:P draws samples",
                                    {.problem = OptionProblem::Needs,
                                     .text = *s.text,
                                     .other = "--accept",
                                     .otherText = "yield"});
        }
    }
    MonteCarloOptions& mc = r.acceptance.monteCarlo;
    if (statistics.dist) mc.distribution = ParseDistribution("--dist", *statistics.dist);
    if (statistics.samples) mc.samples = ParseSampleCount("--samples", *statistics.samples);
    if (statistics.seed) mc.seed = ParseSeed("--seed", *statistics.seed);
}

// --find-class tries the tolerance classes itself.
void CheckFindClass(const DesignOptionTexts& design) {
    for (const auto& [option, text] :
         {std::pair{"--tol", design.tol}, std::pair{"--tol1", design.tol1},
          std::pair{"--tol2", design.tol2}}) {
        if (text) {
            throw DesignOptionError("--find-class",
                                    std::string("cannot be combined with ") + option +
                                        ": it tries the classes 5% to 0.1% itself",
                                    {.problem = OptionProblem::CannotCombine, .other = option});
        }
    }
}

}  // namespace

StatisticsRequest ParseStatisticsOptions(DesignOptionTexts design,
                                         const StatisticsOptionTexts& statistics) {
    StatisticsRequest r;
    optiontext::RefuseEmptyTexts(design);
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"--accept", &statistics.accept},   {"--tcr", &statistics.tcr},
        {"--tcr1", &statistics.tcr1},       {"--tcr2", &statistics.tcr2},
        {"--temp", &statistics.temp},       {"--dist", &statistics.dist},
        {"--samples", &statistics.samples}, {"--seed", &statistics.seed}};
    for (const auto& [option, text] : texts) optiontext::RefuseEmpty(option, *text);
    // --sort yield is the statistics' key: the engine sees table order.
    if (design.sort && SameText(*design.sort, "yield")) {
        design.sort.reset();
        r.acceptance.sortByYield = true;
    }
    r.design = ParseDesignOptions(design);
    r.findClass = statistics.findClass;
    if (statistics.accept) {
        const AcceptChoice choice = ParseAcceptMethod("--accept", *statistics.accept);
        r.acceptance.method = choice.method;
        r.acceptance.minYieldPct = choice.minYieldPct;
    }
    ParseDrift(statistics, r);
    ParseSampling(statistics, r);
    if (r.acceptance.sortByYield && r.acceptance.method != AcceptMethod::Yield) {
        FailSortByYield();
    }
    if (r.findClass) CheckFindClass(design);
    return r;
}

}  // namespace rezmora::design
