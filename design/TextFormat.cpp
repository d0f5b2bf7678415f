#include "design/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace rezmora::design {

std::string ToChars(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ToChars(double value, std::chars_format format, int precision) {
    std::string out;
    AppendChars(out, value, format, precision);
    return out;
}

namespace {

// A text typed as a fraction reads back in percent with the digits it was typed with: to_chars
// gives the shortest digits d1 d2 ... dn and the power of ten of d1, and x 100 moves the point
// two places to the right without touching the digits (0.07 x 100 is 7.000000000000001).
std::string MovedPoint(double fraction) {
    if (fraction == 0) return "0";
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::scientific);
    const std::string_view scientific(buffer, error == std::errc() ? end : buffer);
    const std::size_t e = scientific.find('e');
    if (e == std::string_view::npos) return std::string(scientific);  // inf, nan

    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '-' && c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str()) + 2;
    const int n = static_cast<int>(digits.size());
    const int pointAt = exponent + 1;  // digits before the point
    std::string text;
    if (pointAt >= n) {
        text = digits + std::string(static_cast<std::size_t>(pointAt - n), '0');
    } else if (pointAt > 0) {
        text = digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
               digits.substr(static_cast<std::size_t>(pointAt));
    } else {
        text = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    }
    return (fraction < 0 ? "-" : "") + text;
}

void TrimZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

}  // namespace

std::string EngineeringText(double value, int significant, const EngineeringStyle& style) {
    if (value == 0 || !std::isfinite(value)) return ToChars(value, std::chars_format::fixed, 0);
    std::string scientific;
    AppendChars(scientific, std::fabs(value), std::chars_format::scientific, significant - 1);
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (scientific[i] != '.') digits += scientific[i];
    }
    const char* sign = value < 0 ? "-" : "";

    static constexpr const char* Prefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
    constexpr int LowestPower = -15;
    constexpr int HighestPower = 12;
    const int engineering = exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
    if (style.exponentBeyondPrefixes && (engineering < LowestPower || engineering > HighestPower)) {
        std::string mantissa = scientific.substr(0, e);
        TrimZeros(mantissa);
        return sign + mantissa + 'e' + std::to_string(exponent) + std::string(style.beforePrefix);
    }
    const int power = std::clamp(engineering, LowestPower, HighestPower);
    // The number is 0.digits x 10^(exponent + 1); in units of 10^power its point falls after
    // `point` digits.
    const int point = exponent - power + 1;
    std::string text;
    if (point <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else {
        if (digits.size() < static_cast<std::size_t>(point))
            digits.append(point - digits.size(), '0');
        text = digits.substr(0, static_cast<std::size_t>(point)) + '.' +
               digits.substr(static_cast<std::size_t>(point));
    }
    TrimZeros(text);
    const std::string_view prefix = power == -6 ? style.micro : Prefixes[(power - LowestPower) / 3];
    return sign + text + std::string(style.beforePrefix) + std::string(prefix);
}

std::string PercentText(double fraction, PercentDigits digits, std::string_view unit) {
    std::string text;
    switch (digits) {
        case PercentDigits::Shortest: text = ToChars(fraction * 100); break;
        case PercentDigits::MovedPoint: text = MovedPoint(fraction); break;
        case PercentDigits::Significant6:
            text = ToChars(fraction * 100, std::chars_format::general, 6);
            break;
        case PercentDigits::AtMost4Decimals:
            text = ToChars(fraction * 100, std::chars_format::fixed, 4);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
            break;
    }
    return text.append(unit);
}

std::string QuotedInput(std::string_view text) {
    constexpr std::size_t MaxQuoted = 60;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < MaxQuoted; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : text[i];
    }
    if (text.size() > MaxQuoted) out += "...";
    return out + "'";
}

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

void AppendChars(std::string& out, double value, std::chars_format format, int precision) {
    // Fixed notation of the largest doubles takes over 300 digits.
    char text[400];
    const auto result = precision < 0
                            ? std::to_chars(text, text + sizeof text, value, format)
                            : std::to_chars(text, text + sizeof text, value, format, precision);
    out.append(text, result.ptr);
}

void AppendShortest(std::string& out, double value) {
    AppendChars(out, value, std::chars_format::general);
}

void AppendOhms(std::string& out, double value) {
    AppendChars(out, value, std::chars_format::fixed);
}

void AppendVolts(std::string& out, double value) {
    AppendChars(out, value, std::chars_format::general, 17);
}

void AppendJsonNumber(std::string& out, double value, void (*append)(std::string&, double)) {
    if (std::isfinite(value)) {
        append(out, value);
    } else {
        out += "null";
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) lo = 0xa0;  // no overlong forms
        if (lead == 0xed) hi = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) lo = 0x90;
        if (lead == 0xf4) hi = 0x8f;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(text.substr(i));
            out += length > 0 ? text.substr(i, length) : "\\ufffd";
            i += length > 0 ? length : 1;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace rezmora::design
