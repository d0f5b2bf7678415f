#pragma once
// The checks of a design request, beside the engine that runs it: the bounds every request keeps
// to, the check of each value with its message, and the request's own checks, each written once.
// RunDesign and the listings that build on it check every request they are given; the option
// parsers (DesignOptions.h) check what they read through the same checks, quoting the texts as
// typed, so that a request typed and one built in code are refused alike. Each refusal carries
// its fault as data besides the sentence, with the value as typed, or the shortest form of a
// value built in code. The regulator library's reader checks its parts with the same bounds as
// the options they stand for.

#include <cstddef>
#include <string>
#include <string_view>

#include "design/DesignOptionTexts.h"
#include "design/DesignRequest.h"
#include "design/Model.h"
#include "design/OptionError.h"

namespace rezmora::design {

// Throws DesignOptionError at the first problem of a request built in code; the messages show
// the values in their shortest exact form. RunDesign calls it.
void ValidateDesignRequest(const DesignRequest& request);

// The same for a request read from texts (ParseDesignOptions), quoting each value as typed
// where it was.
void ValidateDesignRequest(const DesignRequest& request, const DesignOptionTexts& texts);

}  // namespace rezmora::design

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

[[noreturn]] void Fail(const std::string& option, const std::string& problem,
                       OptionFault fault = {});
// The same with the text quoted before the reason: "'abc' is not a number ...". The fault's
// text is the text unless it names another.
[[noreturn]] void FailText(std::string_view option, std::string_view text, std::string_view why,
                           OptionFault fault);

// A fraction a tolerance can be: at least 0 and below 1.
bool Fraction(double value);

// The fault `problem` about one end of a LO:HI text; a text without a colon names no end.
OptionFault EndFault(OptionProblem problem, std::string_view text, IntervalEnd end);

// A voltage: from MinVolts to MaxVolts. `raw` is the value as typed, or its shortest form.
void CheckVolts(const char* option, const std::string& raw, double value);
// A pin current: within -MaxPinAmps to MaxPinAmps, and 0 or at least MinAmps in magnitude.
void CheckPinAmps(const char* option, const std::string& raw, double value);
// A current bound or target: from MinAmps up.
void CheckAmps(const char* option, const std::string& raw, double value);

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

// The window's bounds within -MaxVolts to MaxVolts, and with a target, the target inside.
// `raw` is the window as typed, or its shortest form.
void CheckWindowRange(const std::string& raw, OutputWindow window);
void CheckWindowHolds(const std::string& raw, OutputWindow window, double vout,
                      const std::string& voutRaw);

// Stock values come from one place or the other.
inline constexpr const char* ValuesWithSeries =
    "cannot be combined with --series: the pairs come from one or the other";

// What the messages call the board's values given as a list rather than a file.
inline constexpr const char* BoardValues = "board values";

// The most values a pair of legs of two adds to the board.
inline constexpr int MaxNewValues = 4;

// --legs other than 1 or 2, and --max-new other than 0 to MaxNewValues.
[[noreturn]] void FailLegs(const std::string& raw);
[[noreturn]] void FailMaxNew(const std::string& raw);

// --sort yield ranks by the yields only --accept yield works out.
[[noreturn]] void FailSortByYield();

}  // namespace rezmora::design::optiontext
