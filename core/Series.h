#pragma once
// The standard resistor values the reverse search may propose, and the tolerance classes.

#include <array>
#include <cstdint>
#include <span>

namespace rezmora {

enum class ToleranceClass : std::uint8_t { Percent5 = 0, Percent1 = 1 };

struct ToleranceFactorPair {
    double low;
    double high;
};

// The E24 series over the decades 1.0 to 9.1 and 10 to 91, in kilo-ohms, ascending, built from
// the digits of core/SeriesDigits.h.
extern const std::array<double, 48> SeriesE24;
// E96 and E24 merged, each value once, over the same two decades, in kilo-ohms, ascending.
extern const std::array<double, 228> SeriesE96E24;
// How many values each class searches, indexed by the class.
extern const std::uint8_t ValueCounts[2];

ToleranceFactorPair ToleranceFactors(ToleranceClass tolerance);

// The table of the class, with its length taken from ValueCounts.
std::span<const double> SeriesFor(ToleranceClass tolerance);

}  // namespace rezmora
