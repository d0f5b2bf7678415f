#pragma once
// What the sources of the option parsers (design/DesignOptions.h) share: the bounds every
// request keeps to, the conversions of single texts and the messages about them, each written
// once. Only those sources include it, and the regulator library's reader, whose parts keep to
// the same bounds as the options they stand for. Each refusal carries its fault as data
// besides the sentence, with the value as typed, or the shortest form of a value built in code.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "design/Design.h"
#include "design/Model.h"
#include "design/OptionError.h"

namespace rezmora::design {
struct DesignOptionTexts;
}

namespace rezmora::design::optiontext {

// Bounds that keep every product and quotient of the model far inside the double range.
inline constexpr double MaxVolts = 1e6;
inline constexpr double MaxPinAmps = 1;
// Below these a voltage or a current is a typing slip: its quotients (the error in percent of
// --vout) leave the double range, and its cells run to hundreds of digits.
inline constexpr double MinVolts = 1e-6;
inline constexpr double MinAmps = 1e-15;
inline constexpr double MinOhms = 1e-3;
inline constexpr double MaxOhms = 1e12;

// --vsense has no default: design and analyze both need it.
inline constexpr const char* MissingVsense =
    "missing: give the regulator's reference voltage, such as --vsense 0.8";

[[noreturn]] void Fail(const std::string& option, const std::string& problem,
                       OptionFault fault = {});
// The same with the text quoted before the reason: "'abc' is not a number ...". The fault's
// text is the text unless it names another.
[[noreturn]] void FailText(std::string_view option, std::string_view text, std::string_view why,
                           OptionFault fault);

// A fraction a tolerance can be: at least 0 and below 1.
bool Fraction(double value);

// A number with an SI prefix, or a percentage, each refused naming the option.
double Number(const char* option, const std::string& text);
double Percent(const char* option, const std::string& text);

// "LO:HI", both parts numbers with SI prefixes.
std::optional<std::pair<double, double>> Interval(std::string_view text);
// Why a text is no LO:HI of numbers read by `number`: no colon (no end), else the first end
// that is empty or no number.
OptionFault IntervalFault(std::string_view text, std::optional<double> (*number)(std::string_view));
// The fault `problem` about one end of a LO:HI text; a text without a colon names no end.
OptionFault EndFault(OptionProblem problem, std::string_view text, IntervalEnd end);

// A voltage: from MinVolts to MaxVolts. `raw` is the value as typed, or its shortest form.
void CheckVolts(const char* option, const std::string& raw, double value);
// A pin current: within -MaxPinAmps to MaxPinAmps, and 0 or at least MinAmps in magnitude.
void CheckPinAmps(const char* option, const std::string& raw, double value);
// A current bound or target: from MinAmps up.
void CheckAmps(const char* option, const std::string& raw, double value);

// A text that was given but is empty ("--window=" on the command line, window='' in Python):
// named as empty, with what to give, rather than read as a bad value or missed.
void RefuseEmpty(const char* option, const std::optional<std::string>& text);
// The same for every text of a design, in the order of its fields.
void RefuseEmptyTexts(const DesignOptionTexts& texts);
// A resistance: within MinOhms to MaxOhms.
void CheckOhms(const char* option, const std::string& raw, double value);
// A tolerance: Fraction.
void CheckTolerance(const char* option, const std::string& raw, double fraction);

// The names of a value with its spread and each one's text as typed (or its shortest form).
struct SpreadShown {
    const char* typName;
    std::string typRaw;  // as "is above --vsense (0.8)" shows it
    const char* minName;
    std::string minRaw;
    const char* maxName;
    std::string maxRaw;
};
// min <= typ <= max, each bound named with its own option.
void CheckSpreadOrder(const Spread& spread, const SpreadShown& shown);

// --window: LO:HI in volts, or P% around the centre (lower bound first whatever the centre's
// sign).
OutputWindow WindowFromText(const std::string& text, double centre);
// The window's bounds within -MaxVolts to MaxVolts, and with a target, the target inside.
// `raw` is the window as typed, or its shortest form.
void CheckWindowRange(const std::string& raw, OutputWindow window);
void CheckWindowHolds(const std::string& raw, OutputWindow window, double vout,
                      const std::string& voutRaw);

}  // namespace rezmora::design::optiontext
