/*
 * Holds the digits of the standard resistor series in constant tables and answers lookups on them:
 * a series' digits, its scale, its name, and the marking code of a resistance. E3 to E24 are
 * written out, while E96 and E48 are picked from the E192 table at compile time, so a change there
 * reaches all three. The marking lookup searches the E24 and E96 tables by value. Nothing here
 * changes at run time, so calls may come in any order.
 */
#include "core/SeriesDigits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace rezmora {

namespace {

constexpr std::array<std::uint16_t, 3> E3Digits = {10, 22, 47};
constexpr std::array<std::uint16_t, 6> E6Digits = {10, 15, 22, 33, 47, 68};
constexpr std::array<std::uint16_t, 12> E12Digits = {10, 12, 15, 18, 22, 27,
                                                     33, 39, 47, 56, 68, 82};
constexpr std::array<std::uint16_t, 24> E24Digits = {
    10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// Positions matter as well as values: an entry added or moved shifts E96 and E48, and with them
// the index that MarkingCode prints.
constexpr std::array<std::uint16_t, 192> E192Digits = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
    124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
    154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189,
    191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
    365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690,
    698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

// E96 and E48 are every second and every fourth E192 value.
template <std::size_t Step>
constexpr std::array<std::uint16_t, 192 / Step> EveryNth() {
    std::array<std::uint16_t, 192 / Step> digits{};
    for (std::size_t i = 0; i < digits.size(); ++i) digits[i] = E192Digits[i * Step];
    return digits;
}
constexpr auto E96Digits = EveryNth<2>();
constexpr auto E48Digits = EveryNth<4>();

// Multiplier letters of the EIA-96 code, from 10 ohms (X) up to 100 kilohms (D).
constexpr std::array<char, 5> Eia96Letters = {'X', 'A', 'B', 'C', 'D'};

// The tolerance is relative to b, because repeated multiplying by 10 leaves rounding errors that
// grow with the value; neighbouring series values lie far further apart.
bool SameValue(double a, double b) { return std::fabs(a - b) <= 1e-9 * b; }

}  // namespace

std::span<const std::uint16_t> SeriesDigits(ESeries series) {
    switch (series) {
        case ESeries::E3: return E3Digits;
        case ESeries::E6: return E6Digits;
        case ESeries::E12: return E12Digits;
        case ESeries::E24: return E24Digits;
        case ESeries::E48: return E48Digits;
        case ESeries::E96: return E96Digits;
        case ESeries::E192: return E192Digits;
    }
    // Reached only by a value outside the enumeration, which gets an empty span.
    return {};
}

// Relies on the enumerators standing in order, with the two-digit series first.
int SeriesDigitScale(ESeries series) { return series <= ESeries::E24 ? 10 : 100; }

std::string_view SeriesName(ESeries series) {
    // Indexed by the enumerator's value, so the order must match ESeries.
    static constexpr std::array<std::string_view, 7> Names = {"E3",  "E6",  "E12", "E24",
                                                              "E48", "E96", "E192"};
    return Names[static_cast<std::size_t>(series)];
}

std::optional<ESeries> SeriesFromName(std::string_view name) {
    for (ESeries series : AllSeries) {
        const std::string_view known = SeriesName(series);
        // The four-iterator form also compares lengths, so "E9" does not match "E96".
        if (std::equal(name.begin(), name.end(), known.begin(), known.end(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            })) {
            return series;
        }
    }
    return std::nullopt;
}

std::string MarkingCode(double ohms) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(ohms > 0) || !std::isfinite(ohms)) return {};
    for (std::uint16_t ab : E24Digits) {
        // Decade 0 is 1.0 ... 9.1 ohms; the code's third digit is the decade less one.
        double value = ab / 10.0;
        for (int decade = 0; decade <= 6; ++decade, value *= 10) {
            if (!SameValue(ohms, value)) continue;
            const std::string digits = std::to_string(ab);
            if (decade == 0) return std::string{digits[0], 'R', digits[1]};
            // For 4700 ohms, 47 matches at decade 3, giving "472".
            return digits + static_cast<char>('0' + decade - 1);
        }
    }
    for (std::size_t k = 0; k < E96Digits.size(); ++k) {
        double value = E96Digits[k] / 10.0;
        for (char letter : Eia96Letters) {
            if (SameValue(ohms, value)) {
                // The printed index counts from 1: 14700 ohms matches 147 at k = 16 with letter C,
                // giving "17C".
                const int index = static_cast<int>(k) + 1;
                return std::string{static_cast<char>('0' + index / 10),
                                   static_cast<char>('0' + index % 10), letter};
            }
            value *= 10;
        }
    }
    return {};
}

}  // namespace rezmora
