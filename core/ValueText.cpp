#include "core/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/ExtendedMath.h"
#include "core/FrameworkError.h"
#include "core/NumberConversion.h"

namespace rezmora {

namespace {

// Writes n / 10000 with its four fraction digits; n is the scaled, rounded, non-negative value.
void AppendScaled(std::string& out, std::uint64_t n) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n / 10000).ptr;
    out.append(buffer, end);
    const char fraction[5] = {
        '.', static_cast<char>('0' + n / 1000 % 10), static_cast<char>('0' + n / 100 % 10),
        static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    out.append(fraction, sizeof fraction);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A prefix quoted in an error ends after a whole UTF-8 character, so that the message shows
// what was typed rather than the first byte of it.
std::string QuotedPrefix(std::string_view text, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[length - 1]);
    int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    while (continuation-- > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return std::string(text.substr(0, length));
}

// The length of the first prefix of a text without K that is not a number by its form, or
// npos. Every shorter prefix is digits with at most one point, then blanks: a prefix ending in
// a leading blank, a sign or an exponent letter holds no number yet.
std::size_t FirstMalformedPrefix(std::string_view text) {
    bool seenPoint = false;
    bool seenBlank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' && i > 0) {
            seenBlank = true;
        } else if (seenBlank || !(IsDigit(c) || (c == '.' && !seenPoint))) {
            return i + 1;
        } else if (c == '.') {
            seenPoint = true;
        }
    }
    return std::string_view::npos;
}

// Converts those of the first wellFormed prefixes that may be too large for a double, so that
// the first one that is raises its error. Such prefixes only grow in value, and only one with
// more integer digits than the largest double has can be too large: the first prefix with as
// many may be, the first with one more always is, and in between only a fraction is added,
// which cannot lift a whole number that fits across the limit (itself a whole number).
void CheckRange(std::string_view text, std::size_t wellFormed) {
    constexpr int LargestDigits = std::numeric_limits<double>::max_exponent10 + 1;
    int integerDigits = 0;
    for (std::size_t i = 0; i < wellFormed && IsDigit(text[i]); ++i) {
        if (integerDigits == 0 && text[i] == '0') continue;
        if (++integerDigits >= LargestDigits) StrToFloat(text.substr(0, i + 1));
        if (integerDigits > LargestDigits) return;
    }
}

}  // namespace

// The field's value is defined by a walk: at each character from the first, a K multiplies
// the running value by 1000 and any other character replaces it by the conversion of the text
// up to there, whose error ends the walk. Converting every prefix anew takes time quadratic in
// the length of a pasted text, so the walk is worked out in one pass with the same outcome.
double ParseOhms(std::string_view text) {
    const std::size_t firstK = std::min(text.find('K'), text.size());
    const std::string_view number = text.substr(0, firstK);
    const std::size_t malformed = FirstMalformedPrefix(number);
    CheckRange(number, malformed == std::string_view::npos ? number.size() : malformed - 1);
    if (malformed != std::string_view::npos) throw ConversionError(QuotedPrefix(text, malformed));

    double value = number.empty() ? 0 : StrToFloat(number);
    for (std::size_t p = firstK; p < text.size(); ++p) {
        // After a K no prefix is a number again.
        if (text[p] != 'K') throw ConversionError(QuotedPrefix(text, p + 1));
        value = StoreDouble(static_cast<Extended>(value) * 1000);
    }
    return value;
}

void AppendFixed4(std::string& out, double x) {
    if (std::isnan(x)) {
        out += "NAN";
        return;
    }
    if (x < 0) {
        // No field admits a minus sign, but a pasted one can reach here: show the magnitude
        // with its sign rather than garbled digits.
        const std::string magnitude = FormatFixed4(-x);
        if (magnitude != "0.0000") out += '-';
        out += magnitude;
        return;
    }
    // Rounded half up in extended precision: many values sit on a tie in the fourth decimal.
    const Extended scaled = static_cast<Extended>(x) * 10000 + 0.5L;
    const Extended n = std::trunc(scaled);
    if (n < 0x1p63L) {
        AppendScaled(out, static_cast<std::uint64_t>(n));
        return;
    }
    // Beyond 64 bits the scaled value is an integer already; write all its digits exactly.
    if (std::isinf(n)) {
        out += "INF";
        return;
    }
    char digits[5000];
    const int length = std::snprintf(digits, sizeof digits, "%.0Lf", n);
    out.append(digits, static_cast<std::size_t>(length - 4));
    out += '.';
    out.append(digits + length - 4, 4);
}

std::string FormatFixed4(double x) {
    std::string out;
    AppendFixed4(out, x);
    return out;
}

bool HasPoint(std::string_view text) { return text.find('.') != std::string_view::npos; }

KSuffix KSuffixState(std::string_view text) {
    if (text.find('K') == std::string_view::npos) return {false, 0};
    return {true, text.size()};
}

}  // namespace rezmora
