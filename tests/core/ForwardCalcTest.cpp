/*
 * Checks ForwardCalc, which works out a divider's output from the resistor pair and Vsense and
 * writes it into the record it is given. The nominal Vout needs no tolerance. The worst-case
 * VoutMin and VoutMax are written only when both Vsense bounds are in order and both tolerance
 * classes are chosen, and the returned checks tell which of these conditions held. Impossible
 * divisions and overflow are expected as exceptions.
 */
#include <gtest/gtest.h>

#include "core/ForwardCalc.h"
#include "core/FrameworkError.h"
#include "core/ValueText.h"

using namespace rezmora;

namespace {

constexpr auto P5 = ToleranceClass::Percent5;
constexpr auto P1 = ToleranceClass::Percent1;

CalculationRecord Inputs(double r1, double r2, double vsense, double vsMin, double vsMax) {
    CalculationRecord r;
    r.R1 = r1;
    r.R2 = r2;
    r.Vsense = vsense;
    r.VsMin = vsMin;
    r.VsMax = vsMax;
    return r;
}

TEST(ForwardCalc, nominal_output_from_the_pair) {
    auto r = Inputs(1, 1, 1, 1, 1);
    ForwardCalc(r, std::nullopt, std::nullopt);
    EXPECT_EQ(r.Vout, 2);

    // With R1 at zero the output is Vsense itself, exactly.
    r = Inputs(0, 4.7, 0.8, 0.8, 0.8);
    ForwardCalc(r, P5, P5);
    EXPECT_EQ(r.Vout, 0.8);

    // (3.3 + 1.6) x 0.5 / 1.6 is 1.53125 in decimal; the dividend kept in extended precision
    // leaves it just below the tie.
    r = Inputs(3.3, 1.6, 0.5, 0.5, 0.5);
    ForwardCalc(r, std::nullopt, std::nullopt);
    EXPECT_EQ(FormatFixed4(r.Vout), "1.5312");

    // A K counts on its own field only.
    r = Inputs(ParseOhms("10K"), ParseOhms("10"), 1.25, 1.25, 1.25);
    ForwardCalc(r, P1, P1);
    EXPECT_EQ(FormatFixed4(r.Vout), "1251.2500");
}

TEST(ForwardCalc, tolerances_give_the_worst_case_range) {
    auto r = Inputs(10, 10, 1, 1, 1);
    const auto checks = ForwardCalc(r, P5, P5);
    ASSERT_TRUE(checks.rangeComputed());
    EXPECT_EQ(FormatFixed4(r.Vout), "2.0000");
    EXPECT_EQ(FormatFixed4(r.VoutMin), "1.9048");
    EXPECT_EQ(FormatFixed4(r.VoutMax), "2.1053");
    // The lowest output pairs the smallest R1 with the largest R2, the highest the reverse. The
    // output depends on R1 / R2, so taking both resistors at the same end would cancel the
    // tolerance.
    EXPECT_NEAR(r.VoutMin, 9.5 / 10.5 + 1, 1e-15);
    EXPECT_NEAR(r.VoutMax, 10.5 / 9.5 + 1, 1e-15);

    // Each resistor has its own class, and the Vsense spread widens the range on both sides:
    // (4.653 / 1.575 + 1) x 0.78 and (4.747 / 1.425 + 1) x 0.82.
    r = Inputs(4.7, 1.5, 0.8, 0.78, 0.82);
    ForwardCalc(r, P1, P5);
    EXPECT_EQ(FormatFixed4(r.VoutMin), "3.0843");
    EXPECT_EQ(FormatFixed4(r.VoutMax), "3.5516");
}

TEST(ForwardCalc, every_check_is_evaluated_and_any_failure_skips_the_range) {
    struct Case {
        double vsMin, vsMax;
        std::optional<ToleranceClass> tol1, tol2;
        bool vsMinOk, vsMaxOk;
    };
    const Case cases[] = {
        {1, 1, P5, P5, true, true},
        {1.0000001, 1, P5, P5, false, true},
        {1, 0.9999999, P5, P5, true, false},
        {2, 0.5, std::nullopt, P1, false, false},
        {0.9, 1.1, P5, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        auto r = Inputs(10, 10, 1, c.vsMin, c.vsMax);
        // No output here can be negative, so a -1 that survives the call shows that the range was
        // left unwritten.
        r.VoutMin = r.VoutMax = -1;
        const auto checks = ForwardCalc(r, c.tol1, c.tol2);
        EXPECT_EQ(r.Vout, 2);
        EXPECT_EQ(checks.vsMinOk, c.vsMinOk);
        EXPECT_EQ(checks.vsMaxOk, c.vsMaxOk);
        EXPECT_EQ(checks.tol1Chosen, c.tol1.has_value());
        EXPECT_EQ(checks.tol2Chosen, c.tol2.has_value());
        const bool all = c.vsMinOk && c.vsMaxOk && c.tol1 && c.tol2;
        EXPECT_EQ(checks.rangeComputed(), all);
        EXPECT_EQ(r.VoutMin != -1, all);
    }
}

TEST(ForwardCalc, zero_r2_raises_the_division_errors) {
    auto r = Inputs(1, 0, 1, 1, 1);
    EXPECT_THROW(ForwardCalc(r, P5, P5), ZeroDivideError);
    r = Inputs(0, 0, 1, 1, 1);
    EXPECT_THROW(ForwardCalc(r, P5, P5), InvalidOperationError);
    // The dividend (1 + 0) x 0 is zero, so this is 0 / 0 and not a division of something by zero.
    // Dividing R1 by R2 first would raise the other error.
    r = Inputs(1, 0, 0, 0, 0);
    EXPECT_THROW(ForwardCalc(r, std::nullopt, std::nullopt), InvalidOperationError);
}

TEST(ForwardCalc, an_output_beyond_a_double_overflows) {
    // The result would be about 1e309, above the largest double of about 1.8e308; the inputs
    // themselves all fit.
    auto r = Inputs(1e308, 1, 10, 10, 10);
    EXPECT_THROW(ForwardCalc(r, std::nullopt, std::nullopt), OverflowError);
}

}  // namespace
