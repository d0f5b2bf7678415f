#include "ValueText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ExtendedMath.h"
#include "NumberConversion.h"

namespace rezmora {

namespace {

// Writes n / 10000 with its four fraction digits; n is the scaled, rounded, non-negative value.
void AppendScaled(std::string& out, std::uint64_t n) {
    out += IntToStr(static_cast<std::int64_t>(n / 10000));
    out += '.';
    out += static_cast<char>('0' + n / 1000 % 10);
    out += static_cast<char>('0' + n / 100 % 10);
    out += static_cast<char>('0' + n / 10 % 10);
    out += static_cast<char>('0' + n % 10);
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

std::string FormatFixed4(double x) {
    if (std::isnan(x)) return "NAN";
    std::string out;
    if (x < 0) {
        // No field admits a minus sign, but a pasted one can reach here: show the magnitude
        // with its sign rather than garbled digits.
        const std::string magnitude = FormatFixed4(-x);
        return magnitude == "0.0000" ? magnitude : "-" + magnitude;
    }
    const Extended scaled = static_cast<Extended>(x) * 10000 + 0.5L;
    const Extended n = std::trunc(scaled);
    if (n < 0x1p63L) {
        AppendScaled(out, static_cast<std::uint64_t>(n));
        return out;
    }
    // Beyond 64 bits the scaled value is an integer already; write all its digits exactly.
    if (std::isinf(n)) return "INF";
    char digits[5000];
    const int length = std::snprintf(digits, sizeof digits, "%.0Lf", n);
    out.assign(digits, static_cast<std::size_t>(length - 4));
    out += '.';
    out.append(digits + length - 4, 4);
    return out;
}

bool HasPoint(std::string_view text) { return text.find('.') != std::string_view::npos; }

KSuffix KSuffixState(std::string_view text) {
    if (text.find('K') == std::string_view::npos) return {false, 0};
    return {true, text.size()};
}

}  // namespace rezmora
