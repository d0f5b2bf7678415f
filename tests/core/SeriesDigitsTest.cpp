/*
 * Checks the resistor value series, the parsing of their names and the short marking codes. The
 * finer series are recomputed from their rule, while the coarse ones are compared with one another
 * and with two known values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/SeriesDigits.h"

using namespace rezmora;

namespace {

// The one exception is E192's 920, which the standard keeps although the rule gives 919.
TEST(SeriesDigits, e48_to_e192_follow_the_geometric_rule_to_three_digits_but_920) {
    for (ESeries series : {ESeries::E48, ESeries::E96, ESeries::E192}) {
        const auto digits = SeriesDigits(series);
        const double n = static_cast<double>(digits.size());
        for (std::size_t k = 0; k < digits.size(); ++k) {
            if (digits[k] == 920) {
                EXPECT_EQ(series, ESeries::E192);
                continue;
            }
            EXPECT_EQ(digits[k], std::lround(100.0 * std::pow(10.0, static_cast<double>(k) / n)))
                << SeriesName(series) << " value " << k;
        }
    }
}

TEST(SeriesDigits, e3_to_e24_keep_their_historic_values_and_nest) {
    EXPECT_EQ(SeriesDigits(ESeries::E24)[10], 27);  // 10^(10/24) would round to 26
    EXPECT_EQ(SeriesDigits(ESeries::E24)[22], 82);  // and this one to 83
    for (ESeries coarse : {ESeries::E3, ESeries::E6, ESeries::E12}) {
        // The cast steps to the next finer series, so the enumerators from E3 to E24 must stay
        // consecutive. The size check guards the read of fine[2 * k] below.
        const auto fine = SeriesDigits(static_cast<ESeries>(static_cast<int>(coarse) + 1));
        const auto digits = SeriesDigits(coarse);
        ASSERT_EQ(fine.size(), 2 * digits.size());
        for (std::size_t k = 0; k < digits.size(); ++k) EXPECT_EQ(digits[k], fine[2 * k]);
    }
    EXPECT_EQ(SeriesDigits(ESeries::E3).size(), 3u);
}

TEST(SeriesDigits, names_round_trip_and_unknown_names_are_refused) {
    for (ESeries series : AllSeries) EXPECT_EQ(SeriesFromName(SeriesName(series)), series);
    EXPECT_EQ(SeriesFromName("e96"), ESeries::E96);
    for (const char* bad : {"", "E", "E9", "E960", "E96 ", "96"}) {
        EXPECT_FALSE(SeriesFromName(bad).has_value()) << bad;
    }
}

TEST(MarkingCode, codes_as_the_reference_table_writes_them) {
    // 4700 is 47 x 10^2 and so 472, while the three digits of 4990 need a table position and a
    // letter, 68B. 7500 is in E24 and E96 alike and takes the plain digit form. An empty code
    // marks a value that has none.
    const struct {
        double ohms;
        const char* code;
    } cases[] = {
        {1.0, "1R0"},   {9.1, "9R1"},  {47.0, "470"},   {4700.0, "472"}, {9.1e6, "915"},
        {10e3, "103"},  {10.2, "02X"}, {4990.0, "68B"}, {976e3, "96D"},  {1.21e3, "09B"},
        {7.5e3, "752"}, {4701.0, ""},  {10e6, ""},      {1.02, ""},      {1.02e6, ""},
        {0.0, ""},      {-4700.0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MarkingCode(c.ohms), c.code) << c.ohms;
}

}  // namespace
