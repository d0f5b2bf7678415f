#include "design/OptionText.h"

#include <algorithm>
#include <cmath>

#include "design/DesignOptions.h"
#include "design/Text.h"

namespace rezmora::design::optiontext {

void Fail(const std::string& option, const std::string& problem) {
    throw DesignOptionError(option, problem);
}

void FailText(std::string_view option, std::string_view text, std::string_view why) {
    throw DesignOptionError(std::string(option), QuotedInput(text) + " " + std::string(why));
}

bool Fraction(double value) { return value >= 0 && value < 1; }

double Number(const char* option, const std::string& text) {
    const std::optional<double> value = ParseSiNumber(text);
    if (!value) FailText(option, text, "is not a number such as 3.3, 800m, 100n or 4k7");
    return *value;
}

double Percent(const char* option, const std::string& text) {
    const std::optional<double> value = ParsePercent(text);
    if (!value) FailText(option, text, "is not a percentage such as 1% or 0.5%");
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

void CheckVolts(const char* option, const std::string& shown, double value) {
    if (!(value > 0)) Fail(option, shown + " must be above zero");
    if (!(value <= MaxVolts)) Fail(option, shown + " must be at most 1M");
    if (value < MinVolts) Fail(option, shown + " is too small: it must be at least 1u");
}

void CheckPinAmps(const char* option, const std::string& shown, double value) {
    if (!(std::fabs(value) <= MaxPinAmps)) Fail(option, shown + " must lie within -1 to 1 A");
    if (value != 0 && std::fabs(value) < MinAmps) {
        Fail(option, shown + " is too small: it must be 0 or at least 1e-15 A in magnitude");
    }
}

void CheckAmps(const char* option, const std::string& shown, double value) {
    if (!(value > 0 && std::isfinite(value))) Fail(option, shown + " must be above zero");
    if (value < MinAmps) Fail(option, shown + " is too small: it must be at least 1e-15 A");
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
    Fail(option, "empty: give " + give);
}

void CheckOhms(const char* option, const std::string& shown, double value) {
    if (!(value >= MinOhms && value <= MaxOhms)) {
        Fail(option, shown + " must lie within 1m to 1000G ohms");
    }
}

void CheckTolerance(const char* option, const std::string& shown, double fraction) {
    if (!Fraction(fraction)) Fail(option, shown + " must be at least 0% and below 100%");
}

void CheckSpreadOrder(const Spread& spread, const SpreadShown& shown) {
    if (!(spread.min <= spread.typ)) {
        Fail(shown.minName,
             shown.minShown + " is above " + shown.typName + " (" + shown.typRaw + ")");
    }
    if (!(spread.max >= spread.typ)) {
        Fail(shown.maxName,
             shown.maxShown + " is below " + shown.typName + " (" + shown.typRaw + ")");
    }
}

OutputWindow WindowFromText(const std::string& text, double centre) {
    if (!text.empty() && text.back() == '%') {
        const double p = Percent("--window", text);
        CheckTolerance("--window", QuotedInput(text), p);
        const double below = centre * (1 - p);
        const double above = centre * (1 + p);
        return {std::min(below, above), std::max(below, above)};
    }
    const auto interval = Interval(text);
    if (!interval) {
        FailText("--window", text,
                 "is not LO:HI in volts or a percentage of --vout, such as 3.168:3.432 or 4%");
    }
    return {interval->first, interval->second};
}

void CheckWindowRange(const std::string& shown, OutputWindow window) {
    if (!(std::fabs(window.lo) <= MaxVolts && std::fabs(window.hi) <= MaxVolts)) {
        Fail("--window", shown + " must lie within -1M to 1M");
    }
}

void CheckWindowHolds(const std::string& shown, OutputWindow window, double vout,
                      const std::string& voutRaw) {
    if (!(window.lo <= vout && vout <= window.hi)) {
        Fail("--window", shown + " does not hold --vout (" + voutRaw + ")");
    }
}

}  // namespace rezmora::design::optiontext
