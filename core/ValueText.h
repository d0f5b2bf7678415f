#pragma once
// Text forms of values shared by the calculation and the input fields.

#include <cstddef>
#include <string>
#include <string_view>

namespace rezmora {

// The value of a resistor field: a number as typed, a trailing 'K' multiplying by 1000.
// Converts every prefix up to each non-K character in turn, so a K anywhere but at the end
// (4K7) makes the next prefix fail with ConversionError, which quotes that prefix up to the end
// of its last UTF-8 character. An empty text and a lone K give 0. Takes time linear in the
// text's length.
double ParseOhms(std::string_view text);

// A voltage with exactly four fraction digits, rounded half up in extended precision
// (3.3 -> 3.3000, 0.99995 -> 1.0000). The point is always '.'.
std::string FormatFixed4(double x);

// Appends FormatFixed4(x) to out.
void AppendFixed4(std::string& out, double x);

// True when the text holds at least one '.'.
bool HasPoint(std::string_view text);

struct KSuffix {
    bool hasK;
    std::size_t length;  // the text's length when it holds a K, else 0
};

// Whether the text holds an uppercase 'K' and, if so, its length.
KSuffix KSuffixState(std::string_view text);

}  // namespace rezmora
