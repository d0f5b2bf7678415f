#include <gtest/gtest.h>

#include "design/Model.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora::design;

namespace {

ModelInputs Model(Topology topology, Spread vs, Spread ipin, double t1, double t2) {
    ModelInputs m;
    m.topology = topology;
    m.vs = vs;
    m.ipin = ipin;
    m.t1 = t1;
    m.t2 = t2;
    return m;
}

TEST(DesignModel, worked_feedback_divider_at_one_percent_with_and_without_pin_current) {
    // 33k over 10k at 1 %, reference 0.788 / 0.8 / 0.812: the lowest output pairs the smallest
    // R1 with the largest R2 at the lowest reference.
    using rezmora::testsupport::WorkedR1;
    using rezmora::testsupport::WorkedR2;
    const ModelInputs plain = rezmora::testsupport::WorkedModel();
    EXPECT_DOUBLE_EQ(NominalVout(plain, WorkedR1, WorkedR2), 3.44);
    const WorstCase w = WorstCaseOf(plain, WorkedR1, WorkedR2);
    EXPECT_NEAR(w.vmin, 3.336906930693069, 1e-12);
    EXPECT_NEAR(w.vmax, 3.545733333333334, 1e-12);

    // A bias current of -/+100 nA into the pin moves each end by 100 nA through R1's corner.
    ModelInputs biased = plain;
    biased.ipin = {0, -100e-9, 100e-9};
    const WorstCase b = WorstCaseOf(biased, WorkedR1, WorkedR2);
    EXPECT_NEAR(b.vmin, 3.333639930693069, 1e-12);
    EXPECT_NEAR(b.vmax, 3.549066333333334, 1e-12);
}

TEST(DesignModel, adjustable_regulator_puts_the_reference_across_r1_and_the_pin_current_into_r2) {
    // 240 ohm / 720 ohm with 1.25 V and 50 uA: 1.25 x 4 + 50 uA x 720.
    const ModelInputs m =
        Model(Topology::Adj, {1.25, 1.2, 1.3}, {50e-6, 20e-6, 100e-6}, 0.01, 0.05);
    EXPECT_DOUBLE_EQ(NominalVout(m, 240, 720), 5.036);
    const WorstCase w = WorstCaseOf(m, 240, 720);
    EXPECT_NEAR(w.vmin, 4.599818613861386, 1e-12);
    EXPECT_NEAR(w.vmax, 5.511963636363636, 1e-12);

    // Tolerances are per resistor: swapping them moves both ends.
    const WorstCase swapped = WorstCaseOf(m, 240, 0.05, 720, 0.01);
    EXPECT_NEAR(swapped.vmin, 4.608541714285713, 1e-12);
    EXPECT_NEAR(swapped.vmax, 5.519035789473684, 1e-12);

    // A large current out of the pin (negative here) reverses the slope in R2 at some corners;
    // the corners still give the extremes.
    ModelInputs sinking = m;
    sinking.ipin = {-1.5e-3, -2e-3, -1e-3};
    const WorstCase s = WorstCaseOf(sinking, 240, 720);
    EXPECT_NEAR(s.vmin, 3.2181386138613854, 1e-12);
    EXPECT_NEAR(s.vmax, 4.680363636363636, 1e-12);
}

TEST(DesignModel, worst_case_bounds_every_point_inside_the_spreads) {
    const ModelInputs m =
        Model(Topology::Fb, {0.6, 0.59, 0.61}, {10e-9, -50e-9, 80e-9}, 0.02, 0.005);
    const WorstCase w = WorstCaseOf(m, 12.1e3, 4.99e3);
    for (double a : {0.0, 0.3, 1.0}) {
        for (double b : {0.0, 0.7, 1.0}) {
            for (double c : {0.0, 0.5, 1.0}) {
                for (double d : {0.0, 0.2, 1.0}) {
                    const double v =
                        Vout(Topology::Fb, 12.1e3 * (0.98 + 0.04 * a), 4.99e3 * (0.995 + 0.01 * b),
                             0.59 + 0.02 * c, -50e-9 + 130e-9 * d);
                    EXPECT_GE(v, w.vmin - 1e-12);
                    EXPECT_LE(v, w.vmax + 1e-12);
                }
            }
        }
    }
}

}  // namespace
