// Feeds arbitrary bytes to the two text conversions that take whatever the user types. Each may
// return a finite value or refuse the text with the framework's error; any other outcome is a
// finding: another exception, a non-finite value, a value that disagrees with the C library, or
// a crash or sanitizer report on the way. ParseOhms is also held against the plain walk that
// defines it.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "core/ExtendedMath.h"
#include "core/FrameworkError.h"
#include "core/NumberConversion.h"
#include "core/ValueText.h"

namespace {

[[noreturn]] void Finding(const char* function, std::string_view text, const std::string& what) {
    std::fprintf(stderr, "%s(\"%.*s\"): %s\n", function, static_cast<int>(text.size()), text.data(),
                 what.c_str());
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

// The end of the UTF-8 character that starts at start: a lead byte and the continuation bytes
// it announces, as far as they are there.
std::size_t CharacterEnd(std::string_view text, std::size_t start) {
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t end = start + 1;
    while (end < text.size() && end - start < length &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end;
}

// A resistor field's value as the walk defines it, character by character: a K multiplies by
// 1000, any other character converts the text up to its end anew.
double WalkEveryPrefix(std::string_view text) {
    double value = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = CharacterEnd(text, start);
        if (text[start] == 'K') {
            value = rezmora::StoreDouble(static_cast<rezmora::Extended>(value) * 1000);
        } else {
            value = rezmora::StrToFloat(text.substr(0, end));
        }
        start = end;
    }
    return value;
}

// A value, exactly, or the error raised instead.
template <typename Parse>
std::string Outcome(Parse parse) {
    try {
        char text[64];
        std::snprintf(text, sizeof text, "%a", parse());
        return text;
    } catch (const rezmora::ConversionError& e) {
        return std::string("ConversionError ") + e.what();
    } catch (const rezmora::OverflowError& e) {
        return std::string("OverflowError ") + e.what();
    }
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

// ParseOhms works the walk out in one pass; it must end as the walk does, with the same value
// or the same error. The walk takes quadratic time, so only texts long enough to pass the
// largest double's 309 integer digits are held against it.
void CompareWithWalk(std::string_view text) {
    if (text.size() > 400) return;
    const std::string fast = Outcome([&] { return rezmora::ParseOhms(text); });
    const std::string walk = Outcome([&] { return WalkEveryPrefix(text); });
    if (fast != walk) Finding("ParseOhms", text, fast + ", the walk gives " + walk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckStrToFloat(text);
    CheckParseOhms(text);
    CompareWithWalk(text);
    return 0;
}
