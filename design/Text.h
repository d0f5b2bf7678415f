#pragma once
// Numbers and user text as the engine reads them and puts them in its messages and writers.

#include <charconv>
#include <string>
#include <string_view>

namespace rezmora::design {

// The shortest text that reads back as the same double ("0.8", "1e+06").
std::string ToChars(double value);
// The double in a format, with a precision unless it is negative (then the shortest).
std::string ToChars(double value, std::chars_format format, int precision = -1);

// Text from the user as a message quotes it: in single quotes, cut short after 60 characters,
// and with control characters that could garble a terminal replaced by '?'.
std::string QuotedInput(std::string_view text);

// The same letters, upper or lower case alike (ASCII): how option words such as "fb" are read.
bool SameText(std::string_view a, std::string_view b);

}  // namespace rezmora::design
