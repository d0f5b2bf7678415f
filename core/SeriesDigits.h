#pragma once
// The standard value series as their significant digits over one decade: the one table every
// list of resistor values in the program is built from (the classic search's tables, the
// reference table, the design engine's series).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rezmora {

enum class ESeries : std::uint8_t { E3, E6, E12, E24, E48, E96, E192 };

inline constexpr ESeries AllSeries[] = {ESeries::E3,  ESeries::E6,  ESeries::E12, ESeries::E24,
                                        ESeries::E48, ESeries::E96, ESeries::E192};

// The significant digits of one decade, ascending: two digits (10 ... 91) for E3 to E24, three
// (100 ... 988) for E48 to E192. E3 to E24 keep their historic values, which are not rounded E192
// values (E24 has 27, 30, 33 ... where E192 has 271, 301, 332 ...).
std::span<const std::uint16_t> SeriesDigits(ESeries series);

// 10 for the two-digit series, 100 for the three-digit ones: a value is digits / scale x 10^n.
int SeriesDigitScale(ESeries series);

// "E3" ... "E192".
std::string_view SeriesName(ESeries series);
// The series a name stands for, case-insensitive ("e96" too); nothing for any other text.
std::optional<ESeries> SeriesFromName(std::string_view name);

// The part-marking code of a value in ohms as the reference table writes it: the three-digit
// code (or the R form below 10 ohms) for E24 values from 1 ohm to 9.1 megohms, the EIA-96 code
// (series index and multiplier letter) for E96 values from 10 ohms to 976 kilohms. A value in
// both series takes its E24 code. Empty for any other value.
std::string MarkingCode(double ohms);

}  // namespace rezmora
