#include "core/Series.h"

#include <algorithm>
#include <vector>

#include "core/SeriesDigits.h"

namespace rezmora {

namespace {

// Values are built as digits / scale so that each is the double nearest its decimal value, the
// same double the literal 1.1 or 97.6 would give.
std::array<double, 48> BuildE24() {
    std::array<double, 48> table{};
    std::size_t n = 0;
    for (double decade : {10.0, 1.0}) {
        for (std::uint16_t digits : SeriesDigits(ESeries::E24)) table[n++] = digits / decade;
    }
    return table;
}

// 18 E24 values that are not E96 values sit between their E96 neighbours (1.2 between 1.18 and
// 1.21); the six shared values (1.0, 1.1, 1.3, 1.5, 2.0, 7.5) appear once.
std::array<double, 228> BuildE96E24() {
    std::vector<int> digits;
    for (std::uint16_t d : SeriesDigits(ESeries::E96)) digits.push_back(d);
    for (std::uint16_t d : SeriesDigits(ESeries::E24)) digits.push_back(d * 10);
    std::sort(digits.begin(), digits.end());
    digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
    std::array<double, 228> table{};
    std::size_t n = 0;
    for (double decade : {100.0, 10.0}) {
        for (int d : digits) table[n++] = d / decade;
    }
    return table;
}

}  // namespace

const std::array<double, 48> SeriesE24 = BuildE24();
const std::array<double, 228> SeriesE96E24 = BuildE96E24();

const std::uint8_t ValueCounts[2] = {48, 228};

ToleranceFactorPair ToleranceFactors(ToleranceClass tolerance) {
    return tolerance == ToleranceClass::Percent5 ? ToleranceFactorPair{0.95, 1.05}
                                                 : ToleranceFactorPair{0.99, 1.01};
}

std::span<const double> SeriesFor(ToleranceClass tolerance) {
    const auto index = static_cast<std::size_t>(tolerance);
    const double* table =
        tolerance == ToleranceClass::Percent5 ? SeriesE24.data() : SeriesE96E24.data();
    return {table, ValueCounts[index]};
}

}  // namespace rezmora
