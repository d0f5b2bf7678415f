#include "core/NumberConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "core/FrameworkError.h"

namespace rezmora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct NumberForm {
    bool negative = false;
    std::string_view mantissa;      // digits and at most one '.', never empty
    bool mantissaHasDigit = false;  // false only for a lone '.'
    std::string_view exponent;      // after the 'E': optional sign and at least one digit
};

// Splits the text into the parts of a number, or reports that it is none.
bool ParseForm(std::string_view text, NumberForm& form) {
    std::size_t pos = 0;
    const std::size_t end = text.size();
    while (pos < end && text[pos] == ' ') ++pos;
    std::size_t last = end;
    while (last > pos && text[last - 1] == ' ') --last;

    if (pos < last && (text[pos] == '+' || text[pos] == '-')) {
        form.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    bool seenPoint = false;
    while (pos < last && (IsDigit(text[pos]) || (text[pos] == '.' && !seenPoint))) {
        if (text[pos] == '.') {
            seenPoint = true;
        } else {
            form.mantissaHasDigit = true;
        }
        ++pos;
    }
    if (pos == mantissaStart) return false;
    form.mantissa = text.substr(mantissaStart, pos - mantissaStart);

    if (pos < last && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const std::size_t exponentStart = pos;
        if (pos < last && (text[pos] == '+' || text[pos] == '-')) ++pos;
        const std::size_t digitsStart = pos;
        while (pos < last && IsDigit(text[pos])) ++pos;
        if (pos == digitsStart) return false;
        form.exponent = text.substr(exponentStart, pos - exponentStart);
    }
    return pos == last;
}

// The decimal exponent of the mantissa's leading significant digit (0 for 1.x, -1 for 0.1x),
// plus the written exponent, clamped so that absurd exponents cannot overflow an int.
long long LeadingDecimalExponent(const NumberForm& form) {
    long long written = 0;
    std::string_view digits = form.exponent;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    for (char c : digits) written = std::min(written * 10 + (c - '0'), 1'000'000'000LL);
    if (negative) written = -written;

    const std::string_view m = form.mantissa;
    const std::size_t point = std::min(m.find('.'), m.size());
    const std::size_t firstNonZero = m.find_first_not_of("0.");
    if (firstNonZero == std::string_view::npos) return 0;
    const long long position = firstNonZero < point
                                   ? static_cast<long long>(point - firstNonZero) - 1
                                   : -static_cast<long long>(firstNonZero - point);
    return position + written;
}

}  // namespace

double StrToFloat(std::string_view text) {
    NumberForm form;
    if (!ParseForm(text, form)) throw ConversionError(std::string(text));
    if (!form.mantissaHasDigit) return form.negative ? -0.0 : 0.0;

    // from_chars wants digits first: the sign is applied afterwards, and a lone trailing point
    // ("1.") is accepted by it as it stands.
    std::string number(form.mantissa);
    if (!form.exponent.empty()) {
        number += 'e';
        number += form.exponent;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (LeadingDecimalExponent(form) > 0) throw ConversionError(std::string(text));
        value = 0;  // underflow: the value is below the smallest subnormal
    } else if (ec != std::errc() || ptr != number.data() + number.size()) {
        throw ConversionError(std::string(text));
    }
    return form.negative ? -value : value;
}

namespace {

// The significant digits of a value rounded to 15 of them, without trailing zeros, and the
// decimal exponent of the first one.
struct Digits15 {
    char digits[24];
    int count;
    int exponent;
};

Digits15 Round15(double magnitude) {
    Digits15 d{};
    char buffer[64];
    // The shortest text that reads back as the value is, when it needs no more than 15 digits,
    // exactly the value rounded to 15 digits: the rounding error of a double is far below half
    // a unit in the 15th digit. Only longer texts need the slower fixed-precision conversion.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t e = text.find('e');
    if (e > 16) {  // "d." plus more than 14 fraction digits
        result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                               std::chars_format::scientific, 14);
        text = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
        e = text.find('e');
    }
    for (char c : text.substr(0, e)) {
        if (IsDigit(c)) d.digits[d.count++] = c;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    const char* exponentStart = text.data() + e + (text[e + 1] == '+' ? 2 : 1);
    std::from_chars(exponentStart, text.data() + text.size(), d.exponent);
    return d;
}

}  // namespace

void AppendFloat(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "INF" : "-INF";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    if (value < 0) out += '-';
    const Digits15 d = Round15(std::fabs(value));
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    const int exponent = d.exponent;

    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (d.count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (d.count <= exponent + 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - d.count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
}

std::string FloatToStr(double value) {
    std::string out;
    AppendFloat(out, value);
    return out;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace rezmora
