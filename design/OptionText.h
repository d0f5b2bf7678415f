#pragma once
// What the sources of the option parsers (design/DesignOptions.h) share: the conversions of
// single texts and the messages about them, each written once. Only those sources include it;
// the bounds and the checks of the values they read are the request's (DesignValidation.h).
// Each refusal carries its fault as data besides the sentence, with the value as typed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "design/DesignOptionTexts.h"
#include "design/DesignRequest.h"
#include "design/DesignValidation.h"
#include "design/OptionError.h"

namespace rezmora::design::optiontext {

// --vsense has no default: design and analyze both need it.
inline constexpr const char* MissingVsense =
    "missing: give the regulator's reference voltage, such as --vsense 0.8";

// A number with an SI prefix, or a percentage, each refused naming the option.
double Number(const char* option, const std::string& text);
double Percent(const char* option, const std::string& text);

// "LO:HI", both parts numbers with SI prefixes.
std::optional<std::pair<double, double>> Interval(std::string_view text);
// Why a text is no LO:HI of numbers read by `number`: no colon (no end), else the first end
// that is empty or no number.
OptionFault IntervalFault(std::string_view text, std::optional<double> (*number)(std::string_view));

// A text that was given but is empty ("--window=" on the command line, window='' in Python):
// named as empty, with what to give, rather than read as a bad value or missed.
void RefuseEmpty(const char* option, const std::optional<std::string>& text);
// The same for every text of a design, in the order of its fields.
void RefuseEmptyTexts(const DesignOptionTexts& texts);

// --window: LO:HI in volts, or P% around the centre (lower bound first whatever the centre's
// sign).
OutputWindow WindowFromText(const std::string& text, double centre);

}  // namespace rezmora::design::optiontext
