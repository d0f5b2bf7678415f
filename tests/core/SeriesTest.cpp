/*
 * Pins down the tables of resistor values for two tolerance classes: their sizes, order, ends and
 * entries, and the factors of each class. Doubles are compared for equality, so the tables must
 * hold exactly the numbers that the decimal literals denote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Series.h"

using namespace rezmora;

namespace {

TEST(Series, tables_are_strictly_ascending_with_the_class_counts) {
    for (auto tolerance : {ToleranceClass::Percent5, ToleranceClass::Percent1}) {
        const auto table = SeriesFor(tolerance);
        // Both tables cover two decades: 2 x 24 = 48, and 2 x (96 + 24 - 6) = 228, because E96 and
        // E24 share six values in a decade.
        EXPECT_EQ(table.size(), tolerance == ToleranceClass::Percent5 ? 48u : 228u);
        // The predicate finds a neighbour that is not greater, so a repeated value fails too.
        EXPECT_TRUE(std::adjacent_find(table.begin(), table.end(),
                                       [](double a, double b) { return a >= b; }) == table.end());
    }
}

TEST(Series, five_percent_table_spans_1_to_91_kilo_ohms) {
    const auto table = SeriesFor(ToleranceClass::Percent5);
    EXPECT_EQ(table.front(), 1.0);
    EXPECT_EQ(table[23], 9.1);
    EXPECT_EQ(table[24], 10.0);
    EXPECT_EQ(table.back(), 91.0);
}

TEST(Series, one_percent_table_merges_e96_and_e24_once_each) {
    const auto table = SeriesFor(ToleranceClass::Percent1);
    const std::vector<double> head(table.begin(), table.begin() + 10);
    const std::vector<double> tail(table.end() - 6, table.end());
    EXPECT_EQ(head, (std::vector<double>{1.0, 1.02, 1.05, 1.07, 1.1, 1.13, 1.15, 1.18, 1.2, 1.21}));
    EXPECT_EQ(tail, (std::vector<double>{88.7, 90.9, 91.0, 93.1, 95.3, 97.6}));
    for (double v : {1.07, 10.7, 1.1, 1.2, 9.1, 7.5, 75.0}) {
        EXPECT_EQ(std::count(table.begin(), table.end(), v), 1) << v;
    }
    // Every 5% value is also offered at 1%.
    for (double v : SeriesFor(ToleranceClass::Percent5)) {
        EXPECT_TRUE(std::binary_search(table.begin(), table.end(), v)) << v;
    }
}

TEST(Series, tolerance_factors_per_class) {
    EXPECT_EQ(ToleranceFactors(ToleranceClass::Percent5).low, 0.95);
    EXPECT_EQ(ToleranceFactors(ToleranceClass::Percent5).high, 1.05);
    EXPECT_EQ(ToleranceFactors(ToleranceClass::Percent1).low, 0.99);
    EXPECT_EQ(ToleranceFactors(ToleranceClass::Percent1).high, 1.01);
}

}  // namespace
