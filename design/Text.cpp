#include "design/Text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace rezmora::design {

std::string ToChars(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ToChars(double value, std::chars_format format, int precision) {
    // Fixed notation of the largest doubles takes over 300 digits.
    char text[400];
    const auto result = precision < 0
                            ? std::to_chars(text, text + sizeof text, value, format)
                            : std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, result.ptr);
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

}  // namespace rezmora::design
