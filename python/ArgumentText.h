#pragma once
// Python arguments turned into the texts a command line would carry, so that the module checks
// them with the command line's own parsers and reports them with its messages. A number becomes
// its shortest exact decimal text, which reads back as the very same double; a text passes as
// typed, so that "4k7", "100n" and "3%" work as they do on the command line.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace rezmora::python {

// A str as UTF-8. A lone surrogate has no UTF-8 form: refused as the keyword's OptionError
// rather than failing as a cast that names nothing.
std::string Utf8Text(const pybind11::handle& text, const char* keyword);

// A number (int, float or one with __float__) as a double; an int beyond the double range is
// the keyword's OptionError, not an OverflowError that names nothing.
double FloatOf(const pybind11::handle& number, const char* keyword);

// A keyword that takes only a number: FloatOf, and anything else (a text, None, a bool) raises
// TypeError naming the keyword rather than pybind11's cast error, which names none.
double NumberOf(const pybind11::handle& number, const char* keyword);

// The shortest decimal text that reads back as value: 0.8 -> "0.8", 1e-07 -> "1e-07".
std::string ShortestText(double value);

// A fraction as a percentage text with the same digits: 0.01 -> "1%", 0.005 -> "0.5%",
// 0.07 -> "7%" (not 7.000000000000001%, which 0.07 x 100 would give).
std::string PercentText(double fraction);

// A number (int or float, not bool) or a text, as text. Anything else raises TypeError naming
// the keyword.
std::string NumberText(const pybind11::handle& value, const char* keyword);

// The same for an optional keyword: nothing for None.
std::optional<std::string> OptionalNumberText(const pybind11::handle& value, const char* keyword);

// A tolerance: a text as typed ("1%"), a number as a fraction (0.01). Nothing for None.
std::optional<std::string> OptionalPercentText(const pybind11::handle& value, const char* keyword);

// A plain text (a name, a file path); os.PathLike values give their path. Nothing for None.
std::optional<std::string> OptionalText(const pybind11::handle& value, const char* keyword);

// A pair (lo, hi) as "lo:hi", or a text as typed. Nothing for None.
std::optional<std::string> OptionalPairText(const pybind11::handle& value, const char* keyword);

// A sequence of items joined with a separator ("E96+E24", "910,1.1k"), or a text as typed.
// Numbers among the items become their shortest text. Nothing for None.
std::optional<std::string> OptionalJoinedText(const pybind11::handle& value, const char* keyword,
                                              char separator);

// Values already on a board as a stock list's text, a value a line: a list or tuple of values
// (numbers in ohms, or texts as a line of such a list, "4.7k 1%"), or one text of such lines.
// A path is refused: the values are given here, not read from a file. Nothing for None.
std::optional<std::string> OptionalValuesText(const pybind11::handle& value, const char* keyword);

// The name of a value's type, for messages: "dict", "NoneType".
std::string TypeName(const pybind11::handle& value);

// A value with its spread: one number or text for the nominal value, or a tuple (typ, min, max).
struct SpreadTexts {
    std::optional<std::string> typ;
    std::optional<std::string> min;
    std::optional<std::string> max;
};

// Reads `name` (a value or a (typ, min, max) tuple) together with `name`_min and `name`_max; a
// tuple and a separate bound together raise ValueError, as two values for one option would.
SpreadTexts ReadSpread(const pybind11::handle& value, const pybind11::handle& min,
                       const pybind11::handle& max, const char* keyword);

}  // namespace rezmora::python
