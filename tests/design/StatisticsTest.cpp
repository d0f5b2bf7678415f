/*
 * Checks the output statistics of a resistor divider: the root-sum-square band, the tolerance
 * widened by temperature, the seeded Monte Carlo run with its yield and percentiles, and the
 * parsers of the options that steer them. Expected values come from hand-worked sensitivities,
 * closed forms, a numeric integral or pinned doubles. Yields and moments drawn at random are
 * compared within a few standard errors, which the seed makes repeatable, while thread counts,
 * sorted samples and refusals are compared exactly. SampleOutputs, CountInWindow and MonteCarlo
 * must draw the same samples for the same options, and several tests lean on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "design/DesignOptions.h"
#include "design/Model.h"
#include "design/Statistics.h"
#include "design/WindowEdges.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora::design;

namespace {

// The worked example: 33k over 10k, 1 % parts, Vs 0.788 / 0.8 / 0.812 V, no pin current.
using rezmora::testsupport::WorkedModel;
using rezmora::testsupport::WorkedR1;
using rezmora::testsupport::WorkedR2;

// Only R1 varies, and the fb output is a straight line in R1: Vs (1 + R1/R2) with Vs = 1 and
// R2 = 1 is 1 + R1, so the output is spread exactly like R1 over [1 + r1 (1 - t), 1 + r1 (1 + t)].
ModelInputs OnlyR1Varies(double t1) {
    // The rest stays at the defaults of ModelInputs: the fb topology, no pin current and no
    // tolerance on R2. A spread in any of them would break the straight line that the closed forms
    // below depend on.
    ModelInputs model;
    model.vs = {1, 1, 1};
    model.t1 = t1;
    return model;
}

// A yield measured on n samples may stray from the true p by a few binomial standard errors;
// five keep a fixed seed clear of bad luck and still catch a wrong spread or window.
double YieldTolerancePct(double p, std::size_t n) {
    // The factor 100 turns a share into percentage points: p = 0.5 with n = 200,000 allows 500 x
    // 0.00112 = 0.56 points. At p = 0 or 1 nothing is allowed, and the comparison becomes exact.
    return 5 * 100 * std::sqrt(p * (1 - p) / static_cast<double>(n));
}

}  // namespace

TEST(RssBand, worked_example_is_3v44_plus_minus_63_69_millivolts_inside_the_worst_case) {
    const ModelInputs model = WorkedModel();
    const RssBand band = RssBandOf(model, WorkedR1, WorkedR2);
    // cVs = 0.012 x 4.3, cR1 = cR2 = 0.01 x 0.8 x 3.3: sqrt(0.0516^2 + 2 x 0.0264^2).
    const double expected = std::sqrt(0.0516 * 0.0516 + 2 * 0.0264 * 0.0264);
    // 0.8 x (1 + 33k/10k) = 0.8 x 4.3. Both sides of the band are equal because the reference
    // spreads 0.012 V each way.
    EXPECT_NEAR(band.vnom, 3.44, 1e-12);
    EXPECT_NEAR(band.minus, expected, 1e-12);
    EXPECT_NEAR(band.plus, expected, 1e-12);
    EXPECT_NEAR(band.lo, 3.37631, 5e-6);
    EXPECT_NEAR(band.hi, 3.50369, 5e-6);

    const WorstCase worst = WorstCaseOf(model, WorkedR1, WorkedR2);
    // The worst case puts all inputs at their bad ends together: 0.788 x (1 + 3.3 x 0.99/1.01) =
    // 3.33691 and 0.812 x (1 + 3.3 x 1.01/0.99) = 3.54573. The root-sum-square band has to be the
    // narrower one.
    EXPECT_NEAR(worst.vmin, 3.33691, 5e-6);
    EXPECT_NEAR(worst.vmax, 3.54573, 5e-6);
}

// One input spread at a time, so that each contribution is checked on its own and on the side
// it belongs to; adj must trade the resistors' roles, not just rename them.
TEST(RssBand, each_input_contributes_on_its_own_side_in_both_topologies) {
    // A Spread is written typ, min, max, so an input that does not vary repeats one number, and {}
    // stands for no pin current. The fields minus and plus are the expected distances below and
    // above the nominal output, in volts.
    struct Case {
        const char* what;
        Topology topology;
        double r1, r2;
        Spread vs, ipin;
        double t1, t2;
        double minus, plus;
    };
    const double uA = 1e-6;
    const std::vector<Case> cases = {
        // fb: gain 1 + R1/R2 = 2 for the reference; R1's sensitivity Vs/R2 + I.
        {"fb Vs", Topology::Fb, 10e3, 10e3, {0.8, 0.79, 0.82}, {}, 0, 0, 0.02, 0.04},
        {"fb R1",
         Topology::Fb,
         30e3,
         10e3,
         {1, 1, 1},
         {10 * uA, 10 * uA, 10 * uA},
         0.01,
         0,
         0.033,
         0.033},
        {"fb R2", Topology::Fb, 30e3, 10e3, {1, 1, 1}, {}, 0, 0.02, 0.06, 0.06},
        {"fb I", Topology::Fb, 100e3, 10e3, {1, 1, 1}, {0, -1 * uA, 3 * uA}, 0, 0, 0.1, 0.3},
        // adj: Vout = Vs (1 + R2/R1) + I R2, the reference across R1.
        {"adj Vs", Topology::Adj, 240, 720, {1.25, 1.2, 1.26}, {}, 0, 0, 0.2, 0.04},
        {"adj R1",
         Topology::Adj,
         240,
         720,
         {1.25, 1.25, 1.25},
         {50 * uA, 50 * uA, 50 * uA},
         0.01,
         0,
         0.0375,
         0.0375},
        {"adj R2",
         Topology::Adj,
         240,
         720,
         {1.25, 1.25, 1.25},
         {50 * uA, 50 * uA, 50 * uA},
         0,
         0.02,
         0.02 * 720 * (1.25 / 240 + 50 * uA),
         0.02 * 720 * (1.25 / 240 + 50 * uA)},
        {"adj I",
         Topology::Adj,
         240,
         720,
         {1.25, 1.25, 1.25},
         {50 * uA, 20 * uA, 100 * uA},
         0,
         0,
         0.0216,
         0.036},
    };
    for (const Case& c : cases) {
        ModelInputs model;
        model.topology = c.topology;
        model.vs = c.vs;
        model.ipin = c.ipin;
        // The tolerances go in beside their resistors here, while the shorter call takes them from
        // the model.
        const RssBand band = RssBandOf(model, c.r1, c.t1, c.r2, c.t2);
        EXPECT_NEAR(band.minus, c.minus, 1e-12) << c.what;
        EXPECT_NEAR(band.plus, c.plus, 1e-12) << c.what;
        // Each side moves by its own distance, so a lopsided spread puts the nominal off centre:
        // the fb Vs row gives 1.58 to 1.64 V around 1.6 V.
        EXPECT_DOUBLE_EQ(band.lo, band.vnom - band.minus) << c.what;
        EXPECT_DOUBLE_EQ(band.hi, band.vnom + band.plus) << c.what;
        EXPECT_DOUBLE_EQ(band.vnom, NominalVout(model, c.r1, c.r2)) << c.what;
    }
}

TEST(RssBand, adj_contributions_add_in_quadrature) {
    ModelInputs model;
    model.topology = Topology::Adj;
    model.vs = {1.25, 1.2, 1.3};
    model.ipin = {50e-6, 20e-6, 100e-6};
    const RssBand band = RssBandOf(model, 240, 0.01, 720, 0.02);
    const double cR1 = 0.0375;
    const double cR2 = 0.02 * 720 * (1.25 / 240 + 50e-6);
    // Nominal is 1.25 x 4 + 50 uA x 720 = 5.036 V. The reference moves the output 0.05 x 4 = 0.2 V
    // either way, but the pin current has 50 uA of room above and 30 uA below, so 0.036 V enters
    // the plus side and 0.0216 V the minus side.
    EXPECT_NEAR(band.vnom, 5.036, 1e-12);
    EXPECT_NEAR(band.plus, std::sqrt(0.2 * 0.2 + cR1 * cR1 + cR2 * cR2 + 0.036 * 0.036), 1e-12);
    EXPECT_NEAR(band.minus, std::sqrt(0.2 * 0.2 + cR1 * cR1 + cR2 * cR2 + 0.0216 * 0.0216), 1e-12);
}

TEST(Temperature, tolerance_widens_by_the_farther_end_of_the_range_from_25_degrees) {
    struct Case {
        double tcr, lo, hi, widened;
    };
    const std::vector<Case> cases = {
        {100, 25, 25, 0.01},     // at the reference nothing drifts
        {100, -40, 85, 0.0165},  // 65 below is farther than 60 above
        {100, -10, 125, 0.02},   // 100 above is farther than 35 below
        {100, 30, 60, 0.0135},   // a range above 25 drifts by its far end
        {100, -15, 65, 0.014},   // both ends 40 away
        {0, -55, 155, 0.01},
    };
    for (const Case& c : cases) {
        // Tolerances are fractions and the coefficient is in ppm per degree, and the drift is
        // added on top: 0.01 + 100e-6 x 65 = 0.0165. A coefficient of zero leaves the tolerance
        // alone however wide the range is.
        EXPECT_NEAR(WidenedTolerance(0.01, c.tcr, {c.lo, c.hi}), c.widened, 1e-15)
            << c.lo << ':' << c.hi;
    }
}

TEST(MonteCarlo, every_sample_lies_inside_the_worst_case_band) {
    struct Case {
        const char* what;
        ModelInputs model;
        double r1, r2;
        Distribution distribution;
    };
    ModelInputs withCurrent = WorkedModel();
    // The current changes sign within its spread. Through 330k it moves the output from -0.033 V
    // to +0.099 V, so the worst case must take each end with the right sign.
    withCurrent.ipin = {100e-9, -100e-9, 300e-9};
    ModelInputs adj;
    adj.topology = Topology::Adj;
    adj.vs = {1.25, 1.2, 1.3};
    adj.ipin = {50e-6, 20e-6, 100e-6};
    adj.t1 = 0.05;
    adj.t2 = 0.2;
    // At 1k over 1M the divider adds only about a thousandth to the reference, so even 40 % parts
    // barely move the output and the reference sets nearly all of the band.
    ModelInputs wide = WorkedModel();
    wide.t1 = 0.4;
    wide.t2 = 0.4;
    const std::vector<Case> cases = {
        {"example uniform", WorkedModel(), WorkedR1, WorkedR2, Distribution::Uniform},
        {"example normal", WorkedModel(), WorkedR1, WorkedR2, Distribution::Normal},
        {"pin current", withCurrent, 330e3, 100e3, Distribution::Uniform},
        {"adj uniform", adj, 240, 720, Distribution::Uniform},
        {"adj normal", adj, 240, 720, Distribution::Normal},
        {"40 % parts", wide, 1e3, 1e6, Distribution::Uniform},
    };
    for (const Case& c : cases) {
        MonteCarloOptions options;
        options.distribution = c.distribution;
        // The size of the vector decides how many samples are drawn, so it must be set before the
        // call.
        std::vector<double> outputs(50'000);
        SampleOutputs(c.model, c.r1, c.model.t1, c.r2, c.model.t2, options, outputs);
        const WorstCase worst = WorstCaseOf(c.model, c.r1, c.r2);
        std::size_t outside = 0;
        // There is no rounding margin here: a sample one double beyond a bound already counts as
        // outside, so the worst case has to hold for computed values and not just on paper.
        for (double v : outputs) outside += (v < worst.vmin || v > worst.vmax) ? 1 : 0;
        EXPECT_EQ(outside, 0u) << c.what;
    }
}

TEST(MonteCarlo, uniform_yield_spread_and_percentiles_match_the_closed_form) {
    // The output is uniform over [1 + 99 x 0.98, 1 + 99 x 1.02] = [98.02, 101.98]; the window
    // 97 to 100.4 holds (100.4 - 98.02) / 3.96 of it.
    const ModelInputs model = OnlyR1Varies(0.02);
    const double a = 98.02;
    const double b = 101.98;
    const OutputWindow window{97, 100.4};
    // Only the upper bound cuts, as 97 lies below a. This gives p = 2.38 / 3.96 = 0.601, far
    // enough from 0 and 1 for a wrong spread to show in the yield.
    const double p = (window.hi - a) / (b - a);

    MonteCarloOptions options;
    options.samples = 200'000;
    const MonteCarloSummary run = MonteCarlo(model, 99, 1, options, window);
    EXPECT_EQ(run.samples, options.samples);
    EXPECT_NEAR(run.yieldPct, 100 * p, YieldTolerancePct(p, options.samples));
    EXPECT_DOUBLE_EQ(run.yieldPct, YieldPercent(run.inWindow, options.samples));

    const double width = b - a;
    const double n = static_cast<double>(options.samples);
    // The mean of n uniform samples has a standard error of width / sqrt(12 n), here 3.96 / 1549 =
    // 0.0026 V, and five of them are allowed.
    EXPECT_NEAR(run.mean, (a + b) / 2, 5 * width / std::sqrt(12 * n));
    EXPECT_NEAR(run.stddev, width / std::sqrt(12.0), 0.01 * width / std::sqrt(12.0));
    // A percentile's sampling error is about sqrt(q (1 - q) / n) of the width.
    const double q = LowPercentile / 100;
    const double percentileTolerance = 5 * width * std::sqrt(q * (1 - q) / n);
    // LowPercentile is in percent, 0.135, so q is 0.00135. The low end is expected at 98.02 +
    // 0.00135 x 3.96 = 98.0253 V and may stray by about 0.0016 V.
    EXPECT_NEAR(run.low, a + q * width, percentileTolerance);
    EXPECT_NEAR(run.high, b - q * width, percentileTolerance);
    EXPECT_GE(run.min, a);
    EXPECT_LE(run.max, b);
    EXPECT_LE(run.min, run.low);
    EXPECT_GE(run.max, run.high);
}

TEST(MonteCarlo, worked_example_yield_matches_an_integral_over_the_resistors) {
    // For given resistors the output is Vs x g, uniform in Vs, so the share of Vs inside
    // [3.2 / g, 3.5 / g] is exact; the midpoint rule over both resistors' deviations does the
    // rest to far better than the sampling error.
    const int steps = 400;
    double share = 0;
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            // The deviations are the midpoints of 400 equal cells over -1 to 1: i = 0 gives
            // -0.9975 and i = 399 gives 0.9975.
            const double w1 = -1 + (2 * i + 1) / double(steps);
            const double w2 = -1 + (2 * j + 1) / double(steps);
            const double g = 1 + 33e3 * (1 + 0.01 * w1) / (10e3 * (1 + 0.01 * w2));
            // The window is carried back to the reference and clipped to its range of 0.788 to
            // 0.812 V. At g = 4.3 the whole range fits; at g = 4.36 the upper end is 3.5 / 4.36 =
            // 0.80275, which leaves 0.01475 / 0.024 = 0.61 of it.
            const double lo = std::max(0.788, 3.2 / g);
            const double hi = std::min(0.812, 3.5 / g);
            share += std::max(0.0, hi - lo) / 0.024;
        }
    }
    // Both deviations are uniform and independent, so the cells weigh the same and their plain
    // mean is the yield.
    const double p = share / (steps * steps);

    MonteCarloOptions options;
    options.samples = 200'000;
    const MonteCarloSummary run =
        MonteCarlo(WorkedModel(), WorkedR1, WorkedR2, options, {{3.2, 3.5}});
    EXPECT_NEAR(run.yieldPct, 100 * p, YieldTolerancePct(p, options.samples));
}

TEST(MonteCarlo, normal_parts_have_sigma_a_third_of_the_tolerance_cut_at_the_tolerance) {
    // Within one sigma of a normal cut at three: erf(1/sqrt 2) / erf(3/sqrt 2) = 0.68454.
    const ModelInputs model = OnlyR1Varies(0.03);
    // Three percent of tolerance makes one percent of sigma, and 99 x 0.01 = 0.99 V around the
    // nominal 100 V. The cut then falls at 97.03 and 102.97 V.
    const double sigma = 99 * 0.01;
    const OutputWindow window{100 - sigma, 100 + sigma};
    const double p = std::erf(1 / std::sqrt(2.0)) / std::erf(3 / std::sqrt(2.0));

    MonteCarloOptions options;
    options.samples = 200'000;
    options.distribution = Distribution::Normal;
    const MonteCarloSummary run = MonteCarlo(model, 99, 1, options, window);
    EXPECT_NEAR(run.yieldPct, 100 * p, YieldTolerancePct(p, options.samples));
    // Nothing beyond the cut, yet the tails reach close to it.
    EXPECT_GE(run.min, 100 - 3 * sigma);
    EXPECT_LE(run.max, 100 + 3 * sigma);
    // About 0.05 % of the samples on each side lie between 2.9 and 3 sigma, some 100 of 200,000. A
    // run that never gets there has a sigma that is too small or a cut that comes too early.
    EXPECT_LT(run.min, 100 - 2.9 * sigma);
    EXPECT_GT(run.max, 100 + 2.9 * sigma);
}

TEST(MonteCarlo, results_are_the_same_on_any_number_of_threads) {
    ModelInputs model = WorkedModel();
    model.ipin = {10e-9, -50e-9, 80e-9};
    const OutputWindow window{3.35, 3.5};
    for (Distribution distribution : {Distribution::Uniform, Distribution::Normal}) {
        MonteCarloOptions options;
        options.distribution = distribution;
        options.samples = 20 * SampleBlockSize + 7;  // a short last block
        options.threads = 1;
        const MonteCarloSummary single = MonteCarlo(model, WorkedR1, WorkedR2, options, window);
        for (unsigned threads : {2u, 3u, 8u, 0u}) {
            options.threads = threads;
            const MonteCarloSummary multi = MonteCarlo(model, WorkedR1, WorkedR2, options, window);
            // Equality is to the last bit on purpose. A sum of doubles depends on the order of its
            // terms, so blocks merged in the order the threads happen to finish would shift the
            // mean and the deviation.
            EXPECT_EQ(multi.mean, single.mean) << threads;
            EXPECT_EQ(multi.stddev, single.stddev) << threads;
            EXPECT_EQ(multi.low, single.low) << threads;
            EXPECT_EQ(multi.high, single.high) << threads;
            EXPECT_EQ(multi.min, single.min) << threads;
            EXPECT_EQ(multi.max, single.max) << threads;
            EXPECT_EQ(multi.inWindow, single.inWindow) << threads;
        }
        // The thread count is still 0 from the last pass of the loop, so the count taken on its
        // own is also held against the single-threaded run.
        EXPECT_EQ(CountInWindow(model, WorkedR1, model.t1, WorkedR2, model.t2, options, window),
                  single.inWindow);
    }
}

TEST(MonteCarlo, the_seed_sets_the_samples_and_pins_them_across_libraries) {
    const ModelInputs model = WorkedModel();
    MonteCarloOptions options;
    std::vector<double> first(3);
    SampleOutputs(model, WorkedR1, 0.01, WorkedR2, 0.01, options, first);
    // mt19937_64 is fully specified and the conversion to doubles is ours, so these numbers
    // hold with every standard library; they were reproduced by a separate implementation of
    // the generator written from its published definition.
    EXPECT_EQ(first[0], 3.461205992909255);
    EXPECT_EQ(first[1], 3.4234284463700786);
    EXPECT_EQ(first[2], 3.475502870280923);

    // A second call with the same options starts over, so no generator state may survive from one
    // call to the next. A change of seed alone must then change the outputs.
    std::vector<double> again(3);
    SampleOutputs(model, WorkedR1, 0.01, WorkedR2, 0.01, options, again);
    EXPECT_EQ(again, first);
    options.seed = 2;
    SampleOutputs(model, WorkedR1, 0.01, WorkedR2, 0.01, options, again);
    EXPECT_NE(again, first);
}

TEST(MonteCarlo, blocks_after_the_first_draw_fresh_samples) {
    // Every block seeded alike would repeat the first block's outputs.
    const ModelInputs model = WorkedModel();
    // Two full blocks make SampleBlockSize the index of the second block's first output.
    std::vector<double> outputs(2 * SampleBlockSize);
    SampleOutputs(model, WorkedR1, 0.01, WorkedR2, 0.01, MonteCarloOptions{}, outputs);
    EXPECT_NE(outputs[0], outputs[SampleBlockSize]);
    EXPECT_NE(outputs[1], outputs[SampleBlockSize + 1]);
}

TEST(Yield, a_count_exactly_on_a_percentage_equals_that_percentage_as_typed) {
    struct Case {
        std::size_t inWindow, samples;
        const char* typed;
    };
    // Compared with == because a count that just meets a typed yield must not miss it by a
    // rounding: 19,973 of 20,000 is 99.865 %, and the digits typed for one in three read back as
    // the double nearest to 100/3.
    const std::vector<Case> cases = {
        {19'800, 20'000, "99"},       {19'980, 20'000, "99.9"}, {19'973, 20'000, "99.865"},
        {1, 3, "33.333333333333333"}, {20'000, 20'000, "100"},  {0, 20'000, "0"},
    };
    for (const Case& c : cases) {
        const double typed = ParseYieldPercent("--min-yield", c.typed);
        EXPECT_EQ(YieldPercent(c.inWindow, c.samples), typed) << c.typed;
        // A count of 0 has nothing below it: the unsigned subtraction would wrap round to a huge
        // count.
        if (c.inWindow > 0) {
            EXPECT_LT(YieldPercent(c.inWindow - 1, c.samples), typed) << c.typed;
        }
    }
}

TEST(Percentile, interpolates_between_neighbouring_order_statistics) {
    const std::vector<double> five = {1, 2, 3, 4, 5};
    // The list must be in ascending order. The position counts from zero as h = (n - 1) x percent
    // / 100, and a fraction mixes the two neighbours: 62.5 % of five values gives h = 2.5, halfway
    // between 3 and 4.
    EXPECT_DOUBLE_EQ(Percentile(five, 0), 1);
    EXPECT_DOUBLE_EQ(Percentile(five, 50), 3);
    EXPECT_DOUBLE_EQ(Percentile(five, 100), 5);
    EXPECT_DOUBLE_EQ(Percentile(five, 62.5), 3.5);              // h = 2.5
    EXPECT_DOUBLE_EQ(Percentile(five, LowPercentile), 1.0054);  // h = 4 x 0.00135
    EXPECT_DOUBLE_EQ(Percentile(five, HighPercentile), 4.9946);
    // With one value h is 0 at every percentile, so there is no upper neighbour to read.
    const std::vector<double> one = {7};
    EXPECT_DOUBLE_EQ(Percentile(one, LowPercentile), 7);
    EXPECT_DOUBLE_EQ(Percentile(one, HighPercentile), 7);
}

TEST(MonteCarlo, summary_percentiles_equal_those_of_the_sorted_samples) {
    const ModelInputs model = WorkedModel();
    MonteCarloOptions options;
    options.samples = 5'000;
    std::vector<double> sorted(options.samples);
    SampleOutputs(model, WorkedR1, 0.01, WorkedR2, 0.01, options, sorted);
    std::sort(sorted.begin(), sorted.end());
    // The same seed, sample count and resistors draw the very outputs sorted above, so the
    // percentiles must agree exactly, whatever way the run finds them.
    const MonteCarloSummary run = MonteCarlo(model, WorkedR1, WorkedR2, options);
    EXPECT_EQ(run.low, Percentile(sorted, LowPercentile));
    EXPECT_EQ(run.high, Percentile(sorted, HighPercentile));
    EXPECT_EQ(run.min, sorted.front());
    EXPECT_EQ(run.max, sorted.back());
    // Without a window nothing is counted, so the count and the yield stay at 0.
    EXPECT_EQ(run.inWindow, 0u);
    EXPECT_EQ(run.yieldPct, 0);
}

TEST(MonteCarlo, window_bounds_and_their_rounding_count_as_inside) {
    // With no spread at all every sample is the nominal output, exactly on both bounds.
    ModelInputs model;
    model.vs = {0.8, 0.8, 0.8};
    const double vnom = NominalVout(model, WorkedR1, WorkedR2);
    MonteCarloOptions options;
    options.samples = 100;
    // The samples are all alike, so a window holds either all 100 or none. A bound one double
    // short of the output still takes them in, while two edge tolerances away takes none: the
    // margin is there, but it is narrow.
    const struct {
        OutputWindow window;
        std::size_t inside;
    } cases[] = {{{vnom, 4}, 100},
                 {{3, vnom}, 100},
                 {{3, std::nextafter(vnom, 0)}, 100},  // within the rounding of the edge
                 {{3, vnom - 2 * EdgeTolerance(vnom)}, 0},
                 {{vnom + 2 * EdgeTolerance(vnom), 4}, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MonteCarlo(model, WorkedR1, WorkedR2, options, c.window).inWindow, c.inside)
            << c.window.lo << " " << c.window.hi;
    }
    // One sample has no spread to estimate. A deviation divided by n - 1 would be 0 / 0, and the
    // run has to give 0 instead.
    const MonteCarloSummary one = [&] {
        options.samples = 1;
        return MonteCarlo(model, WorkedR1, WorkedR2, options);
    }();
    EXPECT_EQ(one.stddev, 0);
    EXPECT_EQ(one.mean, vnom);
}

// ---- Option texts --------------------------------------------------------------------------

namespace {

// Runs a parser on a text expected to fail and returns the error's message; the option it
// names must be the one given.
std::string Rejection(const std::function<void(std::string_view, std::string_view)>& parse,
                      const char* option, const char* text) {
    try {
        parse(option, text);
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.option(), option) << text;
        return e.what();
    }
    // Reached only if the parser took the text. ADD_FAILURE records that without leaving the
    // function, so a value still has to be returned.
    ADD_FAILURE() << option << ' ' << text << " was accepted";
    return "";
}

}  // namespace

TEST(StatisticsOptions, bad_texts_are_rejected_naming_the_option_and_the_text) {
    struct Case {
        std::function<void(std::string_view, std::string_view)> parse;
        const char* option;
        const char* text;
        const char* message;
    };
    // The parsers return different types, so the lambdas drop the results to share the one
    // signature that Rejection takes.
    const auto samples = [](auto o, auto t) { ParseSampleCount(o, t); };
    const auto seed = [](auto o, auto t) { ParseSeed(o, t); };
    const auto yield = [](auto o, auto t) { ParseYieldPercent(o, t); };
    const auto temp = [](auto o, auto t) { ParseTemperatureRange(o, t); };
    const auto tcr = [](auto o, auto t) { ParseTcr(o, t); };
    const auto dist = [](auto o, auto t) { ParseDistribution(o, t); };
    // Messages are compared in full, so a change of wording has to be made here too. Several rows
    // sit just past a bound: 10000001 is one sample too many, and 18446744073709551616 is 2^64,
    // one more than a 64-bit seed holds. 1e300 has to be refused before it becomes an integer,
    // since converting a double that does not fit is undefined.
    const std::vector<Case> cases = {
        {samples, "--samples", "0", "--samples: '0' is not a sample count: at least 1 is needed"},
        {samples, "--samples", "-20",
         "--samples: '-20' is not a sample count: at least 1 is needed"},
        {samples, "--samples", "1.5", "--samples: '1.5' is not a whole number"},
        {samples, "--samples", "many", "--samples: 'many' is not a whole number"},
        {samples, "--samples", "10000001",
         "--samples: '10000001' is more than 10000000, the most samples one run draws"},
        {samples, "--samples", "1e300",
         "--samples: '1e300' is more than 10000000, the most samples one run draws"},
        {seed, "--seed", "-1", "--seed: '-1' is not a whole number from 0 to 18446744073709551615"},
        {seed, "--seed", "18446744073709551616",
         "--seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615"},
        {seed, "--seed", "", "--seed: '' is not a whole number from 0 to 18446744073709551615"},
        {yield, "--min-yield", "100.001", "--min-yield: '100.001' is not a yield from 0 to 100 %"},
        {yield, "--min-yield", "-0.5", "--min-yield: '-0.5' is not a yield from 0 to 100 %"},
        {yield, "--min-yield", "%", "--min-yield: '%' is not a yield from 0 to 100 %"},
        {yield, "--min-yield", "nan", "--min-yield: 'nan' is not a yield from 0 to 100 %"},
        {temp, "--temp", "85:-40",
         "--temp: '85:-40' runs the wrong way round: the lower temperature comes first"},
        {temp, "--temp", "25.5:25.4",
         "--temp: '25.5:25.4' runs the wrong way round: the lower temperature comes first"},
        {temp, "--temp", "-274:25", "--temp: '-274:25' starts below absolute zero"},
        {temp, "--temp", "85", "--temp: '85' is not LO:HI in degrees Celsius, e.g. -40:85"},
        {temp, "--temp", "-40:", "--temp: '-40:' is not LO:HI in degrees Celsius, e.g. -40:85"},
        {temp, "--temp", "-40:inf",
         "--temp: '-40:inf' is not LO:HI in degrees Celsius, e.g. -40:85"},
        {tcr, "--tcr1", "-50",
         "--tcr1: '-50' is negative: give the coefficient's size in ppm per degree"},
        {tcr, "--tcr", "ppm", "--tcr: 'ppm' is not a temperature coefficient in ppm per degree"},
        {tcr, "--tcr2", "1e999",
         "--tcr2: '1e999' is not a temperature coefficient in ppm per degree"},
        {dist, "--dist", "gauss", "--dist: 'gauss' is neither uniform nor normal"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rejection(c.parse, c.option, c.text), c.message);
}

// The statistics' refusals carry their problem and values as data too.
TEST(StatisticsOptions, refusals_carry_their_problem_and_values_as_data) {
    using P = OptionProblem;
    // Parses the statistics texts beside one fixed design, and nullptr keeps that design's own
    // sort. Option and fault are copied into a pair because the exception ends with its handler.
    const auto faultOf = [](const StatisticsOptionTexts& statistics, const char* sort) {
        DesignOptionTexts design = rezmora::testsupport::Regulator3V3Texts();
        if (sort != nullptr) design.sort = sort;
        try {
            ParseStatisticsOptions(design, statistics);
        } catch (const DesignOptionError& e) {
            return std::pair{e.option(), e.fault()};
        }
        ADD_FAILURE() << "accepted";
        // Both returns must have the same type for the lambda's return type to be deduced, hence
        // the std::string spelled out.
        return std::pair{std::string(), OptionFault{}};
    };
    StatisticsOptionTexts s;
    s.accept = "yield:101";
    auto [option, fault] = faultOf(s, nullptr);
    EXPECT_EQ(option, "--accept");
    EXPECT_EQ(fault.problem, P::OutsideRange);
    EXPECT_EQ(fault.text, "101");  // the yield alone, as its field holds it
    EXPECT_EQ(fault.high, 100);
    s.accept = "yield:x";
    EXPECT_EQ(faultOf(s, nullptr).second.problem, P::NotPlainNumber);

    // Clearing the texts takes the accept rule away, so a sort by yield has no yield to go by, and
    // the fault names the option that would supply it.
    s = {};
    std::tie(option, fault) = faultOf(s, "yield");
    EXPECT_EQ(option, "--sort");
    EXPECT_EQ(fault.problem, P::Needs);
    EXPECT_EQ(fault.other, "--accept");
    EXPECT_EQ(fault.otherText, "yield");

    s.temp = "-300:85";
    std::tie(option, fault) = faultOf(s, nullptr);
    // For an interval the fault also says which end is wrong and quotes that end alone: -300 is
    // under the least value, -273.15, whatever the upper end holds.
    EXPECT_EQ(fault.problem, P::BelowLeast);
    EXPECT_EQ(fault.end, IntervalEnd::Low);
    EXPECT_EQ(fault.endText, "-300");
    EXPECT_EQ(fault.low, -273.15);
    s.temp = "-40:";
    std::tie(option, fault) = faultOf(s, nullptr);
    EXPECT_EQ(fault.problem, P::NotInterval);
    EXPECT_EQ(fault.end, IntervalEnd::High);
    EXPECT_EQ(fault.endText, "");
    s.temp = "85:-40";
    EXPECT_EQ(faultOf(s, nullptr).second.problem, P::Reversed);

    // From 25 down to -40 is 65 degrees, and 65 x 20,000 ppm = 1.3 adds 130 % to R1's tolerance.
    // At 100 % or more the resistance could reach zero, so the widened tolerance is refused, and
    // the fault names R1 and carries the percentage.
    s.temp = "-40:85";
    s.tcr1 = "20000";
    std::tie(option, fault) = faultOf(s, nullptr);
    EXPECT_EQ(option, "--tcr1");
    EXPECT_EQ(fault.problem, P::WidensTolerance);
    EXPECT_EQ(fault.text, "20000");
    EXPECT_EQ(fault.other, "R1");
    EXPECT_GE(fault.number, 100);

    s = {};
    s.accept = "yield:99";
    s.samples = "0";
    std::tie(option, fault) = faultOf(s, nullptr);
    EXPECT_EQ(fault.problem, P::BelowLeast);
    EXPECT_EQ(fault.low, 1);
    // The sample count goes back to a valid one, so that the seed is what gets refused.
    s.samples = "1";
    s.seed = "18446744073709551616";
    EXPECT_EQ(faultOf(s, nullptr).second.problem, P::AboveMost);
    // A seed too large and a negative one share the wording of their message, but their problems
    // differ as data.
    s.seed = "-1";
    EXPECT_EQ(faultOf(s, nullptr).second.problem, P::NotWholeNumber);
}

TEST(StatisticsOptions, good_texts_at_each_bound_are_accepted) {
    EXPECT_EQ(ParseSampleCount("--samples", "1"), 1u);
    // With 0 and 10000001 refused above, this sets the range of sample counts as 1 to MaxSamples,
    // both ends included.
    EXPECT_EQ(ParseSampleCount("--samples", "10000000"), MaxSamples);
    EXPECT_EQ(ParseSampleCount("--samples", "50k"), 50'000u);
    EXPECT_EQ(ParseSeed("--seed", "0"), 0u);
    // The largest seed must be read as an integer: a double has no room for 2^64 - 1 and would
    // round it up to 2^64.
    EXPECT_EQ(ParseSeed("--seed", "18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseYieldPercent("--min-yield", "0"), 0);
    EXPECT_EQ(ParseYieldPercent("--min-yield", "100"), 100);
    EXPECT_EQ(ParseYieldPercent("--min-yield", "99.5%"), 99.5);
    // A range of a single temperature is valid; only a lower end above the upper one is refused.
    const TemperatureRange same = ParseTemperatureRange("--temp", "25:25");
    EXPECT_EQ(same.lo, 25);
    EXPECT_EQ(same.hi, 25);
    const TemperatureRange industrial = ParseTemperatureRange("--temp", "-40:85");
    EXPECT_EQ(industrial.lo, -40);
    EXPECT_EQ(industrial.hi, 85);
    // Absolute zero itself is accepted, and anything below it is not.
    EXPECT_EQ(ParseTemperatureRange("--temp", "-273.15:0").lo, -273.15);
    EXPECT_EQ(ParseTcr("--tcr", "0"), 0);
    EXPECT_EQ(ParseTcr("--tcr", "25ppm"), 25);
    EXPECT_EQ(ParseDistribution("--dist", "normal"), Distribution::Normal);
    EXPECT_EQ(ParseDistribution("--dist", "uniform"), Distribution::Uniform);
}
