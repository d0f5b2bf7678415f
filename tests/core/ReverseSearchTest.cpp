#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkError.h"
#include "ReverseSearch.h"

using namespace rezmora;

namespace {

struct Window {
    double vout, voutMin, voutMax, vsense, vsMin, vsMax;
};

class ReverseSearchTest : public ::testing::Test {
protected:
    CalculationRecord record;
    TPairResultList results;

    void search(ToleranceClass tolerance, Window w) {
        record.Vout = w.vout;
        record.VoutMin = w.voutMin;
        record.VoutMax = w.voutMax;
        record.Vsense = w.vsense;
        record.VsMin = w.vsMin;
        record.VsMax = w.vsMax;
        results.clear();
        ReverseSearch(tolerance, record, results);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < results.count; ++i) out.push_back(ResultLine(results.records[i]));
        return out;
    }
};

TEST_F(ReverseSearchTest, five_percent_window_3_0_to_3_6_lists_thirteen_pairs_in_walk_order) {
    search(ToleranceClass::Percent5, {3.3, 3.0, 3.6, 0.8, 0.8, 0.8});
    const std::vector<std::pair<double, double>> expected = {
        {4.7, 1.5}, {5.6, 1.8}, {6.2, 2}, {6.8, 2.2}, {7.5, 2.4}, {11, 3.6}, {12, 3.9},
        {16, 5.1},  {47, 15},   {56, 18}, {62, 20},   {68, 22},  {75, 24}};
    ASSERT_EQ(results.count, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results.records[i].R1, expected[i].first) << i;
        EXPECT_EQ(results.records[i].R2, expected[i].second) << i;
    }
    const auto text = lines();
    EXPECT_EQ(text.front(), "R1 = 4.7K,  R2 = 1.5K;    Vout = 3.3067 V   ( 3.0679 ~ 3.5705)");
    EXPECT_EQ(text[2], "R1 = 6.2K,  R2 = 2K;    Vout = 3.2800 V   ( 3.0438 ~ 3.5411)");
    EXPECT_EQ(text.back(), "R1 = 75K,  R2 = 24K;    Vout = 3.3000 V   ( 3.0619 ~ 3.5632)");
    EXPECT_FALSE(results.TooManyPairs);
}

TEST_F(ReverseSearchTest, narrow_window_finds_nothing_at_five_percent_but_382_pairs_at_one_percent) {
    search(ToleranceClass::Percent5, {3.3, 3.2, 3.4, 0.8, 0.8, 0.8});
    EXPECT_EQ(results.count, 0u);

    search(ToleranceClass::Percent1, {3.3, 3.2, 3.4, 0.8, 0.8, 0.8});
    ASSERT_EQ(results.count, 382u);
    EXPECT_EQ(results.records[0].R1, 3.09);
    EXPECT_EQ(results.records[0].R2, 1.0);
    EXPECT_FALSE(results.TooManyPairs);
}

TEST_F(ReverseSearchTest, wide_window_fills_the_list_and_sets_too_many) {
    search(ToleranceClass::Percent1, {2, 1, 3, 1, 1, 1});
    ASSERT_EQ(results.count, TPairResultList::Capacity);
    EXPECT_TRUE(results.TooManyPairs);
    EXPECT_EQ(lines().front(), "R1 = 1K,  R2 = 1K;    Vout = 2.0000 V   ( 1.9802 ~ 2.0202)");
}

TEST_F(ReverseSearchTest, pairs_on_the_lower_bound_are_decided_by_extended_rounding) {
    // Every R1 = R2 pair sits exactly on 4 V in decimal terms; rounding picks 28 of 48.
    search(ToleranceClass::Percent5, {4.2, 4, 10, 2.1, 2.1, 2.1});
    EXPECT_EQ(results.count, 536u);
    std::vector<double> equalPairs;
    for (std::uint32_t i = 0; i < results.count; ++i) {
        if (results.records[i].R1 == results.records[i].R2) equalPairs.push_back(results.records[i].R1);
    }
    const std::vector<double> expected = {1,   1.2, 1.6, 1.8, 2,  2.4, 3.3, 3.6, 3.9, 4.3,
                                          5.1, 5.6, 6.8, 7.5, 8.2, 9.1, 10, 13,  15,  16,
                                          20,  27,  30,  33,  43,  47,  75,  91};
    EXPECT_EQ(equalPairs, expected);
}

TEST_F(ReverseSearchTest, a_second_search_starts_from_an_empty_list) {
    search(ToleranceClass::Percent5, {3.3, 3.0, 3.6, 0.8, 0.8, 0.8});
    const auto first = lines();
    search(ToleranceClass::Percent5, {3.3, 3.0, 3.6, 0.8, 0.8, 0.8});
    EXPECT_EQ(lines(), first);
}

TEST_F(ReverseSearchTest, quotients_equal_to_the_stored_ratios_are_accepted) {
    // Ratios 0.95 / 1.05 and 1.05 / 0.95 stored exactly as the pair 1 / 1 forms them: the
    // lowest output may equal VoutMin and the highest VoutMax.
    const long double low = static_cast<long double>(0.95) / 1.05;
    const long double high = static_cast<long double>(1.05) / 0.95;
    const double ratioMin = static_cast<double>(low);
    const double ratioMax = static_cast<double>(high);
    // Choose voltages so that VoutMin / 1 - 1 and VoutMax / 1 - 1 give back those doubles.
    search(ToleranceClass::Percent5, {1.5, ratioMin + 1, ratioMax + 1, 1, 1, 1});
    ASSERT_EQ(record.ratioMin, static_cast<double>(static_cast<long double>(ratioMin + 1) - 1));
    bool listedOneOne = false;
    for (std::uint32_t i = 0; i < results.count; ++i) {
        if (results.records[i].R1 == 1 && results.records[i].R2 == 1) listedOneOne = true;
    }
    const bool lowOk = low >= static_cast<long double>(record.ratioMin);
    const bool highOk = !(high > static_cast<long double>(record.ratioMax));
    EXPECT_EQ(listedOneOne, lowOk && highOk);
}

TEST_F(ReverseSearchTest, zero_vsense_bounds_raise_division_errors_before_any_pair) {
    EXPECT_THROW(search(ToleranceClass::Percent5, {3.3, 3, 3.6, 0, 0, 0}), ZeroDivideError);
    EXPECT_EQ(results.count, 0u);
    EXPECT_THROW(search(ToleranceClass::Percent5, {0, 0, 0, 0, 0, 0}), InvalidOperationError);
    EXPECT_THROW(search(ToleranceClass::Percent5, {3.3, 3, 3.6, 0.8, 0, 0.8}), ZeroDivideError);
}

TEST(ReverseChecks, equality_passes_and_each_bound_fails_on_its_own_side) {
    EXPECT_TRUE(ReverseChecks(3.3, 3.3, 3.3, 0.8, 0.8, 0.8).allOk());
    const auto c = ReverseChecks(3.3, 3.4, 3.2, 0.8, 0.9, 0.7);
    EXPECT_FALSE(c.voutMinOk);
    EXPECT_FALSE(c.voutMaxOk);
    EXPECT_FALSE(c.vsMinOk);
    EXPECT_FALSE(c.vsMaxOk);
}

TEST(ResultLineText, spacing_and_value_forms_are_exact) {
    EXPECT_EQ(ResultLine({97.6, 1.02, 96.6882, 12.5, 0.99995}),
              "R1 = 97.6K,  R2 = 1.02K;    Vout = 96.6882 V   ( 12.5000 ~ 1.0000)");
}

}  // namespace
