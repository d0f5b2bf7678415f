// Feeds arbitrary bytes to the two text conversions that take whatever the user types. Each may
// return a finite value or refuse the text with the framework's error; any other outcome is a
// finding: another exception, a non-finite value, a value that disagrees with the C library, or
// a crash or sanitizer report on the way.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "core/FrameworkError.h"
#include "core/NumberConversion.h"
#include "core/ValueText.h"

namespace {

[[noreturn]] void Finding(const char* function, std::string_view text, const std::string& what) {
    std::fprintf(stderr, "%s(\"%.*s\"): %s\n", function, static_cast<int>(text.size()),
                 text.data(), what.c_str());
    std::abort();
}

// The formats must cope with every value the conversions hand on to the calculation.
void Format(double value) {
    if (rezmora::FormatFixed4(value).empty() || rezmora::FloatToStr(value).empty()) {
        Finding("Format", rezmora::FloatToStr(value), "empty text");
    }
}

// A text StrToFloat accepts holds nothing but blanks, a sign, digits, one point and an exponent,
// which strtod reads too (in the C locale the fuzzer runs in), except a mantissa of a lone
// point, which is zero. Results below the normal range may be flushed to zero.
void CompareWithStrtod(std::string_view text, double value) {
    const std::string copy(text);
    char* end = nullptr;
    const double expected = std::strtod(copy.c_str(), &end);
    const std::string_view rest(end, copy.size() - static_cast<std::size_t>(end - copy.c_str()));
    if (rest.find_first_not_of(' ') != std::string_view::npos) {
        if (value != 0) Finding("StrToFloat", text, "non-zero value for a mantissa without digits");
        return;
    }
    if (value == expected && std::signbit(value) == std::signbit(expected)) return;
    if (std::fabs(expected) < DBL_MIN && value == 0 &&
        std::signbit(value) == std::signbit(expected)) {
        return;
    }
    char message[128];
    std::snprintf(message, sizeof message, "%.17g, strtod reads %.17g", value, expected);
    Finding("StrToFloat", text, message);
}

void CheckStrToFloat(std::string_view text) {
    double value = 0;
    try {
        value = rezmora::StrToFloat(text);
    } catch (const rezmora::ConversionError&) {
        return;
    } catch (const std::exception& e) {
        Finding("StrToFloat", text, std::string("unexpected exception: ") + e.what());
    }
    if (!std::isfinite(value)) Finding("StrToFloat", text, "non-finite value");
    CompareWithStrtod(text, value);
    Format(value);
}

void CheckParseOhms(std::string_view text) {
    double value = 0;
    try {
        value = rezmora::ParseOhms(text);
    } catch (const rezmora::ConversionError&) {
        return;
    } catch (const rezmora::OverflowError&) {
        return;  // a K after a number near the top of the double range
    } catch (const std::exception& e) {
        Finding("ParseOhms", text, std::string("unexpected exception: ") + e.what());
    }
    if (!std::isfinite(value)) Finding("ParseOhms", text, "non-finite value");
    // Without a K the field's value is simply the whole text converted.
    if (!text.empty() && text.find('K') == std::string_view::npos) {
        const double whole = rezmora::StrToFloat(text);
        if (!(whole == value && std::signbit(whole) == std::signbit(value))) {
            Finding("ParseOhms", text, "differs from StrToFloat of the same text");
        }
    }
    Format(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckStrToFloat(text);
    CheckParseOhms(text);
    return 0;
}
