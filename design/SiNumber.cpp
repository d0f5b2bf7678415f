#include "design/SiNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rezmora::design {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Prefix {
    std::string_view text;
    int power;
};
constexpr Prefix Prefixes[] = {
    {"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6}, {"\xCE\xBC", -6}, {"m", -3}, {"k", 3},
    {"K", 3},   {"M", 6},  {"G", 9},  {"T", 12},        {"R", 0},         {"r", 0},
};

// Sign, digits with an optional point, then an exponent or (where allowed) an SI prefix that
// may also stand for the point ("4k7"). The digits are handed to from_chars as one decimal
// text with the prefix folded into its exponent, so 4k7 and 4700 give the same double.
std::optional<double> ParseDecimal(std::string_view text, bool allowPrefix, int extraExponent) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    std::string decimal;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        if (text[p] == '-') decimal += '-';
        ++p;
    }
    const std::size_t wholeStart = p;
    while (p < n && IsDigit(text[p])) ++p;
    const std::string_view whole = text.substr(wholeStart, p - wholeStart);
    bool point = false;
    std::string_view fraction;
    if (p < n && text[p] == '.') {
        point = true;
        const std::size_t start = ++p;
        while (p < n && IsDigit(text[p])) ++p;
        fraction = text.substr(start, p - start);
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;

    long exponent = 0;
    bool hasExponent = false;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        bool negative = false;
        if (q < n && (text[q] == '+' || text[q] == '-')) negative = text[q++] == '-';
        if (q >= n || !IsDigit(text[q])) return std::nullopt;
        // Far beyond any double: from_chars then reports the overflow or underflow.
        constexpr long Cap = 100'000;
        while (q < n && IsDigit(text[q]))
            exponent = std::min(Cap, exponent * 10 + (text[q++] - '0'));
        if (negative) exponent = -exponent;
        hasExponent = true;
        p = q;
    }

    std::string_view afterPrefix;
    if (allowPrefix && p < n && !hasExponent) {
        const auto prefix =
            std::find_if(std::begin(Prefixes), std::end(Prefixes),
                         [&](const Prefix& x) { return text.substr(p).starts_with(x.text); });
        if (prefix == std::end(Prefixes)) return std::nullopt;
        p += prefix->text.size();
        exponent += prefix->power;
        if (!point) {
            const std::size_t start = p;
            while (p < n && IsDigit(text[p])) ++p;
            afterPrefix = text.substr(start, p - start);
        }
    }
    if (p != n) return std::nullopt;

    decimal += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty() || !afterPrefix.empty()) {
        decimal += '.';
        decimal += fraction;
        decimal += afterPrefix;
    }
    decimal += 'e';
    decimal += std::to_string(exponent + extraExponent);
    double value = 0;
    const auto [end, error] =
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    // A number too small for a double is still a number: the smallest one of its sign, which
    // the checks then refuse as too small instead of calling 1e-400 no number at all.
    if (error == std::errc::result_out_of_range && end == decimal.data() + decimal.size() &&
        exponent + extraExponent < 0) {
        const double tiny = std::numeric_limits<double>::denorm_min();
        return decimal.front() == '-' ? -tiny : tiny;
    }
    if (error != std::errc() || end != decimal.data() + decimal.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> ParseSiNumber(std::string_view text) { return ParseDecimal(text, true, 0); }

std::optional<double> ParsePercent(std::string_view text) {
    if (text.empty() || text.back() != '%') return std::nullopt;
    return ParseDecimal(text.substr(0, text.size() - 1), false, -2);
}

}  // namespace rezmora::design
