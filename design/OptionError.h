#pragma once
// The one error every option parser and request check of the engine throws, apart from the
// parsers themselves (design/DesignOptions.h), so that the computations can check the requests
// built in code with the same messages.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace rezmora::design {

// What is wrong with a value, for a face that says it in its own words (the designer window in
// its own language, with its own field names) rather than in the command line's sentence. In
// groups, in this order: the value alone, the value against others, a stock list.
enum class OptionProblem : unsigned char {
    Other,            // only the sentence says what: a check of requests built in code
    Missing,          // not given, and needed
    Empty,            // given as an empty text
    NotNumber,        // text is no number with an SI prefix (3.3, 800m, 4k7)
    NotPlainNumber,   // text is no plain decimal number (degrees, ppm)
    NotWholeNumber,   // text is no whole number; low (and high) where the count is bounded
    NotPercent,       // text is no percentage
    NotInterval,      // text is no LO:HI; end and endText say which end is empty or no number
    NotChoice,        // text is none of the option's words
    NotAboveZero,     // text must be above zero
    BelowLeast,       // text is below low
    AboveMost,        // text is above high
    NearZero,         // text is neither 0 nor at least low in size
    OutsideRange,     // text lies outside low to high
    NotBelowHundred,  // text (a percentage) must be at least 0 % and below 100 %
    // The value against others, or what it leaves.
    Reversed,         // text (LO:HI) runs high to low (a window: with MissesTarget's values)
    AboveOther,       // text is above the option other, whose value is otherText
    BelowOther,       // text is below the option other, whose value is otherText
    MissesTarget,     // the window text (low to high) misses the target number, the option other
    Needs,            // text needs the option other set to otherText (any value when empty)
    CannotCombine,    // the option cannot be given with the option other
    WidensTolerance,  // text widens the tolerance of other (R1, R2) to number percent
    LeavesNoValue,    // the excluded values text leave no value of the range
    HoldsNoValue,     // the range text holds no value of the series other or the file
    TooMany,          // more than number: pairs fit, or values in the file
    // A stock list: file, and line where one line is at fault.
    CannotRead,    // the file cannot be read
    IsFolder,      // the file is a folder
    ListsNoValue,  // the file lists no value
    LineTooLong,   // the line is longer than number characters
    NotStockLine,  // text (the line) is no value with an optional tolerance
    NoTolerance,   // the value text has no tolerance, and no tolerance is given
    RepeatsValue,  // the value text repeats the value of otherLine with another tolerance
};

// Which end of a LO:HI text a problem lies in.
enum class IntervalEnd : unsigned char { None, Low, High };

// The problem and the values it involves. Numbers are what the engine read; texts are as typed
// (or, for requests built in code, the value's shortest form).
struct OptionFault {
    OptionProblem problem = OptionProblem::Other;
    std::string text{};  // the value at fault
    IntervalEnd end = IntervalEnd::None;
    std::string endText{};  // that end of a LO:HI text
    std::optional<double> low{};
    std::optional<double> high{};
    std::string other{};      // the other option, or the resistor or values named
    std::string otherText{};  // that option's value, or the choice it must have
    double number = 0;        // the target a window misses, a widened tolerance in percent, a limit
    std::string file{};       // a stock list
    std::size_t line = 0;     // its line at fault, from 1; 0: none
    std::size_t otherLine = 0;
};

// A value that cannot be used: what() reads "--vsense-min: '0.9' is above --vsense (0.8)", and
// fault() says the same as data.
class DesignOptionError : public std::runtime_error {
public:
    DesignOptionError(std::string option, const std::string& problem, OptionFault fault = {})
        : std::runtime_error(option + ": " + problem),
          option_(std::move(option)),
          fault_(std::move(fault)) {}
    // The option at fault ("--vsense-min"), so that a window can mark the field.
    const std::string& option() const noexcept { return option_; }
    const OptionFault& fault() const noexcept { return fault_; }

private:
    std::string option_;
    OptionFault fault_;
};

}  // namespace rezmora::design
