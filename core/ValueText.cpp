#include "core/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/ExtendedMath.h"
#include "core/NumberConversion.h"

namespace rezmora {

namespace {

// Writes n / 10000 with its four fraction digits; n is the scaled, rounded, non-negative value.
void AppendScaled(std::string& out, std::uint64_t n) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n / 10000).ptr;
    out.append(buffer, end);
    const char fraction[5] = {'.', static_cast<char>('0' + n / 1000 % 10),
                              static_cast<char>('0' + n / 100 % 10),
                              static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    out.append(fraction, sizeof fraction);
}

}  // namespace

double ParseOhms(std::string_view text) {
    double value = 0;
    for (std::size_t p = 1; p <= text.size(); ++p) {
        if (text[p - 1] == 'K') {
            value = StoreDouble(static_cast<Extended>(value) * 1000);
        } else {
            value = StrToFloat(text.substr(0, p));
        }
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
