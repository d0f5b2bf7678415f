#pragma once
// The framework's three number conversions, independent of the process locale: the decimal
// separator is always '.'.

#include <cstdint>
#include <string>
#include <string_view>

namespace rezmora {

// Text to double. Accepts blanks around the number, a sign, digits with a leading, trailing or
// lone '.', and an exponent ('1.', '.5', '.', ' -2.5e3 '). Anything else, and a value beyond the
// range of a double, raises ConversionError naming the text. A value too small for a double
// becomes zero (or the nearest subnormal), as the floating-point unit's masked underflow would.
double StrToFloat(std::string_view text);

// Double to text in the general format with up to 15 significant digits and no trailing zeros:
// 1, 1.02, 97.6, 0.5; scientific (1.5E-6, 1E20) for values below 1E-5 or with more than 15
// integer digits.
std::string FloatToStr(double value);

// Appends FloatToStr(value) to out.
void AppendFloat(std::string& out, double value);

// Integer to decimal text: no grouping, a '-' for negative values.
std::string IntToStr(std::int64_t value);

}  // namespace rezmora
