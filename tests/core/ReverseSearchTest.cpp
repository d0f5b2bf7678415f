/*
 * Checks ReverseSearch, which walks the pairs of a resistor series and lists those whose
 * worst-case output stays inside a window. The fixture's search fills the record from a Window,
 * clears the results and runs the search; the tests then read the list, the ratios left in the
 * record, or the printed lines. Expected lists cover chosen windows, and a plain double loop
 * serves as the reference for random ones. Many cases sit on a bound, where the mix of double and
 * extended precision decides, so the expected pairs depend on that arithmetic. The input checks
 * and the texts for the user are tested apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/FrameworkError.h"
#include "core/ReverseSearch.h"

using namespace rezmora;

namespace {

// Windows are written as bare braces, so the order of these members gives the numbers their
// meaning.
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
        // Clearing first means that a search which throws leaves an empty list and not the pairs
        // of the one before.
        results.clear();
        ReverseSearch(tolerance, record, results);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // Only the first count records belong to the current search.
        for (std::uint32_t i = 0; i < results.count; ++i)
            out.push_back(ResultLine(results.records[i]));
        return out;
    }
};

TEST_F(ReverseSearchTest, five_percent_window_3_0_to_3_6_lists_thirteen_pairs_in_walk_order) {
    // The ratio must lie from 3.0 / 0.8 - 1 = 2.75 to 3.6 / 0.8 - 1 = 3.5. For 4.7 and 1.5 the
    // extremes are 4.465 / 1.575 = 2.835 and 4.935 / 1.425 = 3.463, so the pair is listed. R1 is
    // the outer loop, which gives the order.
    search(ToleranceClass::Percent5, {3.3, 3.0, 3.6, 0.8, 0.8, 0.8});
    const std::vector<std::pair<double, double>> expected = {
        {4.7, 1.5}, {5.6, 1.8}, {6.2, 2}, {6.8, 2.2}, {7.5, 2.4}, {11, 3.6}, {12, 3.9},
        {16, 5.1},  {47, 15},   {56, 18}, {62, 20},   {68, 22},   {75, 24}};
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

TEST_F(ReverseSearchTest,
       narrow_window_finds_nothing_at_five_percent_but_382_pairs_at_one_percent) {
    // The ratio may run from 3 to 3.25. At 5% the worst cases lie a factor of 1.05 / 0.95 either
    // side of nominal, so a pair would need a nominal ratio of at least 3.316 and at most 2.940.
    // At 1% there is room between about 3.061 and 3.186.
    search(ToleranceClass::Percent5, {3.3, 3.2, 3.4, 0.8, 0.8, 0.8});
    EXPECT_EQ(results.count, 0u);

    search(ToleranceClass::Percent1, {3.3, 3.2, 3.4, 0.8, 0.8, 0.8});
    ASSERT_EQ(results.count, 382u);
    EXPECT_EQ(results.records[0].R1, 3.09);
    EXPECT_EQ(results.records[0].R2, 1.0);
    EXPECT_FALSE(results.TooManyPairs);
}

TEST_F(ReverseSearchTest, wide_window_fills_the_list_and_sets_too_many) {
    // Ratios from 0 to 2 admit more pairs than the list can hold. It must stop at its capacity,
    // raise the flag and keep the earliest pairs.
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
        if (results.records[i].R1 == results.records[i].R2)
            equalPairs.push_back(results.records[i].R1);
    }
    const std::vector<double> expected = {1,   1.2, 1.6, 1.8, 2,   2.4, 3.3, 3.6, 3.9, 4.3,
                                          5.1, 5.6, 6.8, 7.5, 8.2, 9.1, 10,  13,  15,  16,
                                          20,  27,  30,  33,  43,  47,  75,  91};
    EXPECT_EQ(equalPairs, expected);
}

TEST_F(ReverseSearchTest, leaves_the_ratios_and_the_last_pair_walked_in_the_record) {
    struct Case {
        ToleranceClass tolerance;
        double last, lastLow, lastHigh;
    };
    // The largest value of each series with its limits, as 91 x 0.95 and 91 x 1.05. That pair is
    // not in the window, so the record keeps the last pair walked, whether listed or not.
    const Case cases[] = {
        {ToleranceClass::Percent5, 91, 86.45, 95.55},
        {ToleranceClass::Percent1, 97.6, 96.624, 98.576},
    };
    for (const Case& c : cases) {
        // 3 / 0.75 - 1 and 4.5 / 1 - 1: the lowest bounds give the smallest ratio.
        search(c.tolerance, {3.3, 3, 4.5, 0.8, 0.75, 1});
        EXPECT_EQ(record.ratioMin, 3);
        EXPECT_EQ(record.ratioMax, 3.5);
        EXPECT_EQ(record.R1, c.last);
        EXPECT_EQ(record.R2, c.last);
        EXPECT_DOUBLE_EQ(record.R1min, c.lastLow);
        EXPECT_DOUBLE_EQ(record.R2min, c.lastLow);
        EXPECT_DOUBLE_EQ(record.R1max, c.lastHigh);
        EXPECT_DOUBLE_EQ(record.R2max, c.lastHigh);
    }
}

TEST_F(ReverseSearchTest, quotients_equal_to_the_stored_ratios_are_accepted) {
    // Windows whose stored ratio is exactly a pair's worst-case quotient: 51 / 7.5 has its
    // lowest output exactly on VoutMin (>= accepts it), 1.6 / 7.5 its highest exactly on
    // VoutMax (only a greater quotient is refused). One step of the bound inwards drops them.
    const double onLow = 7.1523809523809518;
    const double onHigh = 1.2357894736842105;
    struct Case {
        Window window;
        double R1, R2;
        bool listed;
    };
    // The opposite bound is left wide in each row, so that one bound alone decides. nextafter
    // moves it by a single double.
    const Case cases[] = {
        {{8, onLow, 100, 1, 1, 1}, 51, 7.5, true},
        {{8, std::nextafter(onLow, 100.0), 100, 1, 1, 1}, 51, 7.5, false},
        {{1.1, 1, onHigh, 1, 1, 1}, 1.6, 7.5, true},
        {{1.1, 1, std::nextafter(onHigh, 0.0), 1, 1, 1}, 1.6, 7.5, false},
    };
    for (const auto& c : cases) {
        search(ToleranceClass::Percent5, c.window);
        bool listed = false;
        for (std::uint32_t i = 0; i < results.count; ++i) {
            listed = listed || (results.records[i].R1 == c.R1 && results.records[i].R2 == c.R2);
        }
        EXPECT_EQ(listed, c.listed) << c.R1 << " / " << c.R2 << " window " << c.window.voutMin
                                    << " to " << c.window.voutMax;
    }
}

TEST_F(ReverseSearchTest, zero_vsense_bounds_raise_division_errors_before_any_pair) {
    // Both ratios divide by a Vsense bound: a voltage over zero is a zero divide, 0 / 0 an invalid
    // operation. The third case has only VsMin at zero, so that divisor must raise the error by
    // itself.
    EXPECT_THROW(search(ToleranceClass::Percent5, {3.3, 3, 3.6, 0, 0, 0}), ZeroDivideError);
    EXPECT_EQ(results.count, 0u);
    EXPECT_THROW(search(ToleranceClass::Percent5, {0, 0, 0, 0, 0, 0}), InvalidOperationError);
    EXPECT_THROW(search(ToleranceClass::Percent5, {3.3, 3, 3.6, 0.8, 0, 0.8}), ZeroDivideError);
}

TEST(ReverseChecks, equality_passes_and_each_bound_fails_on_its_own_side) {
    EXPECT_TRUE(ReverseChecks(3.3, 3.3, 3.3, 0.8, 0.8, 0.8).allOk());
    // Each limit is on the wrong side of its nominal value, so all four checks must report failure
    // and none may stop the others.
    const auto c = ReverseChecks(3.3, 3.4, 3.2, 0.8, 0.9, 0.7);
    EXPECT_FALSE(c.voutMinOk);
    EXPECT_FALSE(c.voutMaxOk);
    EXPECT_FALSE(c.vsMinOk);
    EXPECT_FALSE(c.vsMaxOk);
}

TEST(ResultLineText, spacing_and_value_forms_are_exact) {
    // The fields are R1, R2, nominal, low and high. They are only formatted, never compared, so a
    // low above the high is fine here; four decimals turn 0.99995 into 1.0000.
    EXPECT_EQ(ResultLine({97.6, 1.02, 96.6882, 12.5, 0.99995}),
              "R1 = 97.6K,  R2 = 1.02K;    Vout = 96.6882 V   ( 12.5000 ~ 1.0000)");
}

}  // namespace

namespace {

// The search written as the plain walk over every ordered pair, to hold the fast one against.
void WalkEveryPair(ToleranceClass tolerance, const CalculationRecord& r, TPairResultList& out) {
    using Ext = long double;
    // The division runs in extended precision but the ratio is stored as a double. The quotients
    // below are compared unrounded, so a tie can fall either way; dropping a cast would change the
    // result.
    const double ratioMax = static_cast<double>(static_cast<Ext>(r.VoutMax) / r.VsMax - 1);
    const double ratioMin = static_cast<double>(static_cast<Ext>(r.VoutMin) / r.VsMin - 1);
    const auto [low, high] = ToleranceFactors(tolerance);
    std::uint32_t count = 0;
    for (const double R1 : SeriesFor(tolerance)) {
        const double R1min = static_cast<double>(static_cast<Ext>(R1) * low);
        const double R1max = static_cast<double>(static_cast<Ext>(R1) * high);
        for (const double R2 : SeriesFor(tolerance)) {
            const double R2min = static_cast<double>(static_cast<Ext>(R2) * low);
            const double R2max = static_cast<double>(static_cast<Ext>(R2) * high);
            // Equality passes on both sides: a quotient is refused only below ratioMin or above
            // ratioMax.
            if (!(static_cast<Ext>(R1min) / R2max >= ratioMin)) continue;
            if (static_cast<Ext>(R1max) / R2min > ratioMax) continue;
            // A full list drops further matches but notes that there were some; the pairs kept are
            // the first in walk order.
            if (count == TPairResultList::Capacity) {
                out.TooManyPairs = true;
                continue;
            }
            // Nominal, lowest and highest output, each with its own Vsense value. The low end uses
            // R1min, R2max and VsMin, the high end their opposites.
            out.records[count++] = {
                R1, R2, static_cast<double>((static_cast<Ext>(R1) / R2 + 1) * r.Vsense),
                static_cast<double>((static_cast<Ext>(R1min) / R2max + 1) * r.VsMin),
                static_cast<double>((static_cast<Ext>(R1max) / R2min + 1) * r.VsMax)};
        }
    }
    out.count = count;
}

TEST_F(ReverseSearchTest, agrees_with_the_plain_walk_over_every_pair_on_random_windows) {
    // The constant seed repeats the same windows on each run, so a trial number in a failure can
    // be reproduced.
    std::mt19937_64 random(20191401);
    std::uniform_real_distribution<double> vsense(0.5, 2.5), spread(0, 0.05), low(1.0, 2.0),
        width(0.0, 3.0);
    auto reference = std::make_unique<TPairResultList>();
    for (int trial = 0; trial < 3000; ++trial) {
        const double vs = vsense(random);
        const double vsMin = vs * (1 - spread(random)), vsMax = vs * (1 + spread(random));
        // Many windows sit exactly on the R1 = R2 bound, where rounding decides.
        const double voutMin = trial % 4 == 0 ? (0.95 / 1.05 + 1) * vsMin : vs * low(random);
        const double voutMax = voutMin + width(random) * vs;
        const auto tolerance = trial % 2 ? ToleranceClass::Percent1 : ToleranceClass::Percent5;
        // The lower bound also stands in for the nominal output, which has no part in choosing
        // pairs.
        search(tolerance, {voutMin, voutMin, voutMax, vs, vsMin, vsMax});
        reference->clear();
        // Reads the inputs that search has just put into the record, so both walks work from
        // identical numbers.
        WalkEveryPair(tolerance, record, *reference);
        // Equal counts are required first, so that the loop below compares only records both lists
        // have filled.
        ASSERT_EQ(results.count.load(), reference->count.load()) << "trial " << trial;
        ASSERT_EQ(results.TooManyPairs.load(), reference->TooManyPairs.load()) << "trial " << trial;
        for (std::uint32_t i = 0; i < results.count; ++i) {
            const auto& a = results.records[i];
            const auto& b = reference->records[i];
            // Compared exactly, with no tolerance: the fast search must round each value just as
            // the plain walk does.
            ASSERT_TRUE(a.R1 == b.R1 && a.R2 == b.R2 && a.Vnom == b.Vnom && a.Vlow == b.Vlow &&
                        a.Vhigh == b.Vhigh)
                << "trial " << trial << " record " << i;
        }
    }
}

TEST(NoPairHintText, names_the_remedy_of_each_class) {
    // At 5% the hint offers two ways out, a wider output range or 1% resistors. At 1% only the
    // wider range is left.
    EXPECT_STREQ(NoPairHint(ToleranceClass::Percent5),
                 "没有合适的电阻组合,要不把输出电压范围放宽一点或把电阻精度换成1%试下?");
    EXPECT_STREQ(NoPairHint(ToleranceClass::Percent1),
                 "没有合适的电阻组合,要不把输出电压范围放宽一点试下?");
}

}  // namespace
