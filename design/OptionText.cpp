#include "design/OptionText.h"

#include <algorithm>
#include <cmath>

#include "design/DesignOptions.h"
#include "design/Text.h"

namespace rezmora::design::optiontext {

void Fail(const std::string& option, const std::string& problem, OptionFault fault) {
    throw DesignOptionError(option, problem, std::move(fault));
}

void FailText(std::string_view option, std::string_view text, std::string_view why,
              OptionFault fault) {
    if (fault.text.empty()) fault.text = std::string(text);
    throw DesignOptionError(std::string(option), QuotedInput(text) + " " + std::string(why),
                            std::move(fault));
}

bool Fraction(double value) { return value >= 0 && value < 1; }

double Number(const char* option, const std::string& text) {
    const std::optional<double> value = ParseSiNumber(text);
    if (!value) {
        FailText(option, text, "is not a number such as 3.3, 800m, 100n or 4k7",
                 {.problem = OptionProblem::NotNumber});
    }
    return *value;
}

double Percent(const char* option, const std::string& text) {
    const std::optional<double> value = ParsePercent(text);
    if (!value) {
        FailText(option, text, "is not a percentage such as 1% or 0.5%",
                 {.problem = OptionProblem::NotPercent});
    }
    return *value;
}

std::optional<std::pair<double, double>> Interval(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto lo = ParseSiNumber(text.substr(0, colon));
    const auto hi = ParseSiNumber(text.substr(colon + 1));
    if (!lo || !hi) return std::nullopt;
    return std::pair{*lo, *hi};
}

OptionFault EndFault(OptionProblem problem, std::string_view text, IntervalEnd end) {
    OptionFault fault{.problem = problem, .text = std::string(text)};
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || end == IntervalEnd::None) return fault;
    fault.end = end;
    fault.endText =
        std::string(end == IntervalEnd::Low ? text.substr(0, colon) : text.substr(colon + 1));
    return fault;
}

OptionFault IntervalFault(std::string_view text,
                          std::optional<double> (*number)(std::string_view)) {
    const std::size_t colon = text.find(':');
    const bool lowRead = colon != std::string_view::npos && number(text.substr(0, colon));
    const IntervalEnd end = colon == std::string_view::npos ? IntervalEnd::None
                            : lowRead                       ? IntervalEnd::High
                                                            : IntervalEnd::Low;
    return EndFault(OptionProblem::NotInterval, text, end);
}

void CheckVolts(const char* option, const std::string& raw, double value) {
    const std::string shown = QuotedInput(raw);
    if (!(value > 0))
        Fail(option, shown + " must be above zero", {OptionProblem::NotAboveZero, raw});
    if (!(value <= MaxVolts)) {
        Fail(option, shown + " must be at most 1M",
             {.problem = OptionProblem::AboveMost, .text = raw, .high = MaxVolts});
    }
    if (value < MinVolts) {
        Fail(option, shown + " is too small: it must be at least 1u",
             {.problem = OptionProblem::BelowLeast, .text = raw, .low = MinVolts});
    }
}

void CheckPinAmps(const char* option, const std::string& raw, double value) {
    const std::string shown = QuotedInput(raw);
    if (!(std::fabs(value) <= MaxPinAmps)) {
        Fail(option, shown + " must lie within -1 to 1 A",
             {.problem = OptionProblem::OutsideRange,
              .text = raw,
              .low = -MaxPinAmps,
              .high = MaxPinAmps});
    }
    if (value != 0 && std::fabs(value) < MinAmps) {
        Fail(option, shown + " is too small: it must be 0 or at least 1e-15 A in magnitude",
             {.problem = OptionProblem::NearZero, .text = raw, .low = MinAmps});
    }
}

void CheckAmps(const char* option, const std::string& raw, double value) {
    const std::string shown = QuotedInput(raw);
    if (!(value > 0 && std::isfinite(value))) {
        Fail(option, shown + " must be above zero", {OptionProblem::NotAboveZero, raw});
    }
    if (value < MinAmps) {
        Fail(option, shown + " is too small: it must be at least 1e-15 A",
             {.problem = OptionProblem::BelowLeast, .text = raw, .low = MinAmps});
    }
}

void RefuseEmpty(const char* option, const std::optional<std::string>& text) {
    if (!text || !text->empty()) return;
    const std::string_view name(option);
    std::string give = "a value, or leave " + std::string(name) + " out";
    if (name == "--vout") give = "the target output voltage, such as --vout 3.3";
    if (name == "--window") {
        give =
            "the output window as LO:HI in volts or as a percentage of --vout, such as "
            "3.168:3.432 or 4%";
    }
    if (name == "--vsense") give = "the regulator's reference voltage, such as --vsense 0.8";
    Fail(option, "empty: give " + give, {OptionProblem::Empty});
}

void CheckOhms(const char* option, const std::string& raw, double value) {
    if (!(value >= MinOhms && value <= MaxOhms)) {
        Fail(
            option, QuotedInput(raw) + " must lie within 1m to 1000G ohms",
            {.problem = OptionProblem::OutsideRange, .text = raw, .low = MinOhms, .high = MaxOhms});
    }
}

void CheckTolerance(const char* option, const std::string& raw, double fraction) {
    if (!Fraction(fraction)) {
        Fail(option, QuotedInput(raw) + " must be at least 0% and below 100%",
             {OptionProblem::NotBelowHundred, raw});
    }
}

void CheckSpreadOrder(const Spread& spread, const SpreadShown& shown) {
    if (!(spread.min <= spread.typ)) {
        Fail(shown.minName,
             QuotedInput(shown.minRaw) + " is above " + shown.typName + " (" + shown.typRaw + ")",
             {.problem = OptionProblem::AboveOther,
              .text = shown.minRaw,
              .other = shown.typName,
              .otherText = shown.typRaw});
    }
    if (!(spread.max >= spread.typ)) {
        Fail(shown.maxName,
             QuotedInput(shown.maxRaw) + " is below " + shown.typName + " (" + shown.typRaw + ")",
             {.problem = OptionProblem::BelowOther,
              .text = shown.maxRaw,
              .other = shown.typName,
              .otherText = shown.typRaw});
    }
}

OutputWindow WindowFromText(const std::string& text, double centre) {
    if (!text.empty() && text.back() == '%') {
        const double p = Percent("--window", text);
        CheckTolerance("--window", text, p);
        const double below = centre * (1 - p);
        const double above = centre * (1 + p);
        return {std::min(below, above), std::max(below, above)};
    }
    const auto interval = Interval(text);
    if (!interval) {
        FailText("--window", text,
                 "is not LO:HI in volts or a percentage of --vout, such as 3.168:3.432 or 4%",
                 IntervalFault(text, ParseSiNumber));
    }
    return {interval->first, interval->second};
}

void CheckWindowRange(const std::string& raw, OutputWindow window) {
    const bool lowIn = std::fabs(window.lo) <= MaxVolts;
    if (!(lowIn && std::fabs(window.hi) <= MaxVolts)) {
        OptionFault fault = EndFault(OptionProblem::OutsideRange, raw,
                                     lowIn ? IntervalEnd::High : IntervalEnd::Low);
        fault.low = -MaxVolts;
        fault.high = MaxVolts;
        Fail("--window", QuotedInput(raw) + " must lie within -1M to 1M", std::move(fault));
    }
}

void CheckWindowHolds(const std::string& raw, OutputWindow window, double vout,
                      const std::string& voutRaw) {
    if (!(window.lo <= vout && vout <= window.hi)) {
        // A window the wrong way round holds nothing: that is what to put right.
        const bool reversed = window.lo > window.hi;
        Fail("--window", QuotedInput(raw) + " does not hold --vout (" + voutRaw + ")",
             {.problem = reversed ? OptionProblem::Reversed : OptionProblem::MissesTarget,
              .text = raw,
              .low = window.lo,
              .high = window.hi,
              .other = "--vout",
              .otherText = voutRaw,
              .number = vout});
    }
}

}  // namespace rezmora::design::optiontext
