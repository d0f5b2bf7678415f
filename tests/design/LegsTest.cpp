#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "design/Candidates.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/Legs.h"
#include "design/WindowEdges.h"

using namespace rezmora;
using namespace rezmora::design;

namespace {

class Random {
public:
    explicit Random(std::uint64_t seed) : rng_(seed) {}
    bool Chance(double p) { return Uniform(0, 1) < p; }
    double Uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    std::size_t Index(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

private:
    std::mt19937_64 rng_;
};

ModelInputs ModelOf(const DesignRequest& r) {
    ModelInputs m;
    m.topology = r.topology;
    m.vs = r.vs;
    m.ipin = r.ipin;
    return m;
}

// Random requests with legs of two, small enough for the walk over every pair of legs: a dozen
// values at most, from a series or a stock list of mixed tolerances, with the board's values,
// the limit on new values, filters, every order and top.
DesignRequest DrawLegRequest(Random& rnd) {
    DesignRequest r;
    r.legs = rnd.Chance(0.85) ? 2 : 1;
    r.legForms = static_cast<LegForms>(rnd.Index(4));
    r.topology = rnd.Chance(0.5) ? Topology::Fb : Topology::Adj;
    const double vs = rnd.Uniform(0.5, 2.5);
    r.vs = {vs, rnd.Chance(0.5) ? vs : vs * (1 - rnd.Uniform(0, 0.03)),
            rnd.Chance(0.5) ? vs : vs * (1 + rnd.Uniform(0, 0.03))};
    if (rnd.Chance(0.5)) {
        const double scale = std::pow(10.0, rnd.Uniform(-9, -5));
        const double typ = rnd.Uniform(-scale, scale);
        r.ipin = {typ, typ - rnd.Uniform(0, scale), typ + rnd.Uniform(0, scale)};
    }
    const auto pool = SeriesValues(std::vector{ESeries::E96, ESeries::E24}, 100, 1e6);
    if (rnd.Chance(0.6)) {
        static constexpr ESeries Coarse[] = {ESeries::E6, ESeries::E12, ESeries::E24, ESeries::E96};
        r.series = {Coarse[rnd.Index(4)]};
        const double lo = std::pow(10.0, rnd.Uniform(2, 5));
        r.range = OhmRange{lo, lo * std::pow(10.0, rnd.Uniform(0.05, 0.6))};
        while (SeriesValues(r.series, r.range->lo, r.range->hi).size() > 12) {
            r.range->hi = r.range->lo + (r.range->hi - r.range->lo) / 2;
        }
        if (SeriesValues(r.series, r.range->lo, r.range->hi).empty()) {
            r.range = OhmRange{1e3, 3e3};
            r.series = {ESeries::E12};
        }
        if (rnd.Chance(0.5)) r.tol1 = rnd.Uniform(0, 0.05);
        if (rnd.Chance(0.5)) r.tol2 = r.tol1 && rnd.Chance(0.5) ? *r.tol1 : rnd.Uniform(0, 0.05);
    } else {
        static constexpr double Classes[] = {0.001, 0.01, 0.05};
        const std::size_t count = 2 + rnd.Index(9);
        const std::size_t start = rnd.Index(pool.size() - 40);
        for (std::size_t i = 0; i < count; ++i) {
            StockValue v{pool[start + rnd.Index(40)], std::nullopt, i + 1};
            if (rnd.Chance(0.5)) v.tolerance = Classes[rnd.Index(3)];
            if (std::none_of(r.stock.begin(), r.stock.end(),
                             [&](const StockValue& s) { return s.ohms == v.ohms; })) {
                r.stock.push_back(v);
            }
        }
        r.tol1 = rnd.Uniform(0, 0.05);
        r.tol2 = rnd.Chance(0.5) ? *r.tol1 : rnd.Uniform(0, 0.05);
    }
    const std::vector<Candidate> listed = BuildCandidates(r, false);
    if (rnd.Chance(0.6)) {
        // Some of the list's own values, some of them at a tolerance of their own (the board's
        // part then coarser or finer than the list's), and a value off it with one.
        static constexpr double BoardClasses[] = {0.001, 0.005, 0.01, 0.02, 0.05};
        for (int k = 0; k < 3; ++k) {
            if (!rnd.Chance(0.6)) continue;
            StockValue v{listed[rnd.Index(listed.size())].ohms, std::nullopt, 0};
            if (rnd.Chance(0.5)) v.tolerance = BoardClasses[rnd.Index(5)];
            if (std::none_of(r.bom.begin(), r.bom.end(),
                             [&](const StockValue& b) { return b.ohms == v.ohms; })) {
                r.bom.push_back(v);
            }
        }
        if (rnd.Chance(0.5)) {
            StockValue extra{listed[rnd.Index(listed.size())].ohms * 1.37, std::nullopt, 0};
            if (rnd.Chance(0.5)) extra.tolerance = 0.02;
            r.bom.push_back(extra);
        }
    }
    if (rnd.Chance(0.3)) r.maxNew = static_cast<int>(rnd.Index(4));

    // The window around, or exactly on, the worst case of some pair of legs.
    const std::vector<Candidate> values = BuildCandidates(r, false);
    const std::vector<LegShape> legs = BuildLegs(r, values);
    const auto bounds = [&](const LegShape& leg, bool first) {
        const Candidate& a = values[leg.a];
        const Candidate& b = values[leg.b];
        return first ? LegExtremes(leg.form, a.ohms, a.tolR1, b.ohms, b.tolR1)
                     : LegExtremes(leg.form, a.ohms, a.tolR2, b.ohms, b.tolR2);
    };
    const LegShape& x = legs[rnd.Index(legs.size())];
    const LegShape& y = legs[rnd.Index(legs.size())];
    const LegBounds b1 = bounds(x, true);
    const LegBounds b2 = bounds(y, false);
    const ModelInputs m = ModelOf(r);
    const WorstCase w = WorstCaseOfBounds(m, b1.lo, b1.hi, b2.lo, b2.hi);
    const double nominal = NominalVout(m, x.ohms, y.ohms);
    r.vout = nominal;
    // The lowest output moved by some steps of one ulp, up or down.
    const auto step = [&](double v, int steps, bool up) {
        for (int k = 0; k < steps; ++k) v = std::nextafter(v, up ? 1e9 : 0.0);
        return v;
    };
    switch (rnd.Index(6)) {
        case 0:
            r.window = {nominal * (1 - rnd.Uniform(0.005, 0.08)),
                        nominal * (1 + rnd.Uniform(0.005, 0.08))};
            break;
        case 1: r.window = {w.vmin, w.vmax}; break;
        case 2: r.window = {w.vmin, w.vmax * (1 + rnd.Uniform(0, 0.05))}; break;
        // A few ulps inside, within the rounding of the edge: the pair still fits.
        case 3:
            r.window = {step(w.vmin, 1 + static_cast<int>(rnd.Index(4)), true), w.vmax * 1.02};
            break;
        // On the far side of that rounding, give or take a few ulps.
        case 4:
            r.window = {step(w.vmin + EdgeTolerance(w.vmin), static_cast<int>(rnd.Index(5)),
                             rnd.Chance(0.5)),
                        w.vmax * 1.02};
            break;
        // Just past it: the pair misses.
        default: r.window = {w.vmin + 2 * EdgeTolerance(w.vmin), w.vmax * 1.02}; break;
    }
    r.window.lo = std::min(r.window.lo, r.vout);
    r.window.hi = std::max(r.window.hi, r.vout);

    // Filters with bounds on actual legs, so that some pairs sit exactly on them.
    const auto leg = [&] { return legs[rnd.Index(legs.size())].ohms; };
    if (rnd.Chance(0.15)) r.idivMin = r.vs.typ / leg();
    if (rnd.Chance(0.15)) r.idivMax = r.vs.typ / leg();
    if (r.idivMin && r.idivMax && *r.idivMin > *r.idivMax) std::swap(*r.idivMin, *r.idivMax);
    if (rnd.Chance(0.15)) r.rtotMin = leg() + leg();
    if (rnd.Chance(0.15)) r.rtotMax = leg() + leg();
    if (r.rtotMin && r.rtotMax && *r.rtotMin > *r.rtotMax) std::swap(*r.rtotMin, *r.rtotMax);
    if (rnd.Chance(0.15)) r.biasRatio = std::pow(10.0, rnd.Uniform(0, 3));

    r.sort = static_cast<SortOrder>(rnd.Index(6));
    if (r.sort == SortOrder::Current) r.targetCurrent = r.vs.typ / leg();
    if (rnd.Chance(0.6)) r.top = 1 + rnd.Index(15);
    return r;
}

TEST(Legs, list_exactly_the_pairs_and_misses_of_the_walk_over_every_pair_of_legs) {
    Random rnd(20261217);
    int withRows = 0;
    int withMisses = 0;
    int mixed = 0;
    int withinRounding = 0;
    int twoParts = 0;  // a value both the board's part and the list's finer one
    constexpr int Cases = 1500;
    for (int n = 0; n < Cases; ++n) {
        const DesignRequest request = DrawLegRequest(rnd);
        try {
            ValidateDesignRequest(request);
        } catch (const DesignOptionError&) {
            continue;
        }
        const DesignResult walk = WalkDesign(request);
        const DesignResult engine = RunDesign(request);
        EXPECT_EQ(engine.feasibleCount, walk.feasibleCount) << "case " << n;
        EXPECT_EQ(engine.legCount, walk.legCount) << "case " << n;
        EXPECT_TRUE(engine.rows == walk.rows) << "case " << n;
        EXPECT_TRUE(engine.closestMisses == walk.closestMisses) << "case " << n;
        if (HasFailure()) return;
        withRows += walk.feasibleCount > 0;
        withMisses += !walk.closestMisses.empty();
        mixed += !request.stock.empty();
        // Rows that fit only by the rounding of the window's edge.
        withinRounding +=
            std::any_of(walk.rows.begin(), walk.rows.end(),
                        [&](const DesignRow& row) { return row.vmin_v < request.window.lo; });
        const std::vector<Candidate> values = BuildCandidates(request, false);
        for (std::size_t v = 1; v < values.size(); ++v) {
            if (values[v].ohms == values[v - 1].ohms) {
                ++twoParts;
                break;
            }
        }
    }
    // The draws must exercise both outcomes, the lists of mixed tolerances and the board's
    // parts beside the list's.
    EXPECT_GT(withRows, Cases / 4);
    EXPECT_GT(withMisses, Cases / 10);
    EXPECT_GT(mixed, Cases / 5);
    EXPECT_GT(withinRounding, Cases / 40);
    EXPECT_GT(twoParts, Cases / 20);
}

DesignRequest ThreeVoltsThree() {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.3 * 0.97, 3.3 * 1.03};
    r.vs = {0.8, 0.8, 0.8};
    r.series = {ESeries::E24};
    r.range = OhmRange{1e3, 100e3};
    r.tol1 = r.tol2 = 0.01;
    r.legs = 2;
    return r;
}

// Sets large enough that the search for the closest misses leaves most partners unvisited: a
// reference of -/+1.5 % leaves no pair of 1 % legs inside -/+3 %, and the misses must still be
// the walk's with legs of one tolerance, legs mixing 5 % values with 1 % ones, a limit on new
// values that only shared values meet, filters, and an adjustable regulator.
TEST(Legs, closest_misses_of_a_large_set_are_the_walks_with_one_or_two_tolerances) {
    const auto base = [] {
        DesignRequest r = ThreeVoltsThree();
        r.vs = {0.8, 0.788, 0.812};
        r.range = OhmRange{1e3, 10e3};
        return r;
    };
    std::vector<DesignRequest> cases(6, base());
    cases[1].bom = {{10e3, 0.05, 1}, {4.7e3, 0.05, 2}};
    cases[2].bom = cases[1].bom;
    cases[2].maxNew = 2;
    cases[2].sort = SortOrder::New;
    cases[3].bom = {{2.2e3, {}, 1}, {6.8e3, 0.05, 2}};
    cases[3].legForms = LegForms::All;
    cases[3].biasRatio = 20;
    cases[3].ipin = {20e-9, -50e-9, 100e-9};
    cases[3].rtotMax = 15e3;
    cases[4].topology = Topology::Adj;
    cases[4].vout = 5;
    cases[4].window = {5 * 0.97, 5 * 1.03};
    cases[4].vs = {1.25, 1.23, 1.27};
    cases[4].bom = {{3.3e3, 0.05, 1}};
    cases[5].series.clear();
    cases[5].range.reset();
    // Legs of a 1 % and a 5 % value, whose extremes do not follow their nominal values: 1.6k ∥
    // 2.2k lies above 1.1k ∥ 5.6k but reaches lower.
    cases[5].window = {3.3 * 0.965, 3.3 * 1.035};
    cases[5].stock = {{1.1e3, 0.01, 1}, {1.6e3, 0.05, 2}, {2.2e3, 0.01, 3},
                      {2.7e3, 0.05, 4}, {5.6e3, 0.05, 5}, {6.2e3, 0.01, 6}};
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const DesignResult walk = WalkDesign(cases[n]);
        const DesignResult engine = RunDesign(cases[n]);
        ASSERT_EQ(walk.feasibleCount, 0u) << "case " << n;
        EXPECT_EQ(engine.feasibleCount, 0u) << "case " << n;
        EXPECT_EQ(walk.closestMisses.size(), ClosestMissCount) << "case " << n;
        EXPECT_TRUE(engine.closestMisses == walk.closestMisses) << "case " << n;
    }
}

// Each resistor of a leg at its own tolerance: the output's extremes over the legs' extremes
// equal those over every corner of every resistor (2^4 resistor corners, Vs and pin current
// at each end: 64 corners).
TEST(Legs, worst_case_over_the_legs_extremes_equals_the_walk_over_every_resistors_corner) {
    Random rnd(64);
    for (int n = 0; n < 2000; ++n) {
        ModelInputs m;
        m.topology = rnd.Chance(0.5) ? Topology::Fb : Topology::Adj;
        const double vs = rnd.Uniform(0.5, 2.5);
        m.vs = {vs, vs * (1 - rnd.Uniform(0, 0.03)), vs * (1 + rnd.Uniform(0, 0.03))};
        const double scale = std::pow(10.0, rnd.Uniform(-9, -5));
        m.ipin = {0, -rnd.Uniform(0, scale), rnd.Uniform(0, scale)};
        double ohms[4];
        double tol[4];
        LegForm forms[2];
        for (int k = 0; k < 4; ++k) {
            ohms[k] = std::pow(10.0, rnd.Uniform(2, 6));
            tol[k] = rnd.Chance(0.3) ? 0.01 : rnd.Uniform(0, 0.1);
        }
        for (LegForm& f : forms) f = static_cast<LegForm>(1 + rnd.Index(2));
        const LegBounds leg1 = LegExtremes(forms[0], ohms[0], tol[0], ohms[1], tol[1]);
        const LegBounds leg2 = LegExtremes(forms[1], ohms[2], tol[2], ohms[3], tol[3]);
        const WorstCase legs = WorstCaseOfBounds(m, leg1.lo, leg1.hi, leg2.lo, leg2.hi);

        double lowest = INFINITY;
        double highest = -INFINITY;
        for (int corner = 0; corner < 64; ++corner) {
            double r[4];
            for (int k = 0; k < 4; ++k)
                r[k] = ohms[k] * (1 + ((corner >> k & 1) ? tol[k] : -tol[k]));
            const double v =
                Vout(m.topology, LegOhms(forms[0], r[0], r[1]), LegOhms(forms[1], r[2], r[3]),
                     (corner >> 4 & 1) ? m.vs.max : m.vs.min,
                     (corner >> 5 & 1) ? m.ipin.max : m.ipin.min);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_NEAR(legs.vmin, lowest, 1e-12 * std::fabs(lowest)) << "case " << n;
        EXPECT_NEAR(legs.vmax, highest, 1e-12 * std::fabs(highest)) << "case " << n;
        if (HasFailure()) return;
    }
}

TEST(Legs, a_pair_made_only_of_the_boards_values_ranks_first_with_no_new_value) {
    // 3.3 V from 0.8 V needs R1/R2 = 3.125: 10k + 2.2k over 3.9k is 3.128, 10k and 2.2k and 3.9k
    // on the board.
    DesignRequest r = ThreeVoltsThree();
    r.bom = {{10e3, {}, 1}, {2.2e3, {}, 2}, {3.9e3, {}, 3}, {47e3, {}, 4}};
    r.sort = SortOrder::New;
    r.top = 5;
    const DesignResult result = RunDesign(r);
    ASSERT_FALSE(result.rows.empty());
    const DesignRow& first = result.rows.front();
    ASSERT_TRUE(first.parts);
    EXPECT_EQ(first.parts->new_values, 0);
    for (double ohms : {first.parts->r1.a_ohm, first.parts->r2.a_ohm}) {
        EXPECT_TRUE(std::any_of(r.bom.begin(), r.bom.end(),
                                [&](const StockValue& b) { return b.ohms == ohms; }));
    }
    // With at most no new value, only pairs of the board's values are left.
    r.maxNew = 0;
    r.top.reset();
    const DesignResult onBoard = RunDesign(r);
    ASSERT_FALSE(onBoard.rows.empty());
    for (const DesignRow& row : onBoard.rows) EXPECT_EQ(row.parts->new_values, 0);
    EXPECT_EQ(onBoard.rows.front(), first);
}

TEST(Legs, a_leg_of_two_equal_to_a_single_value_is_listed_only_with_every_form) {
    DesignRequest r = ThreeVoltsThree();
    r.range = OhmRange{10e3, 20e3};  // E24: 10k, 11k, 12k, 13k, 15k, 16k, 18k, 20k
    const std::vector<Candidate> values = BuildCandidates(r, false);
    const auto has = [&](const std::vector<LegShape>& legs, LegForm form, double a, double b) {
        return std::any_of(legs.begin(), legs.end(), [&](const LegShape& l) {
            return l.form == form && values[l.a].ohms == a && values[l.b].ohms == b;
        });
    };
    const std::vector<LegShape> both = BuildLegs(r, values);
    EXPECT_FALSE(has(both, LegForm::Series, 10e3, 10e3));    // 20k is in the set
    EXPECT_FALSE(has(both, LegForm::Parallel, 20e3, 20e3));  // 10k is
    EXPECT_TRUE(has(both, LegForm::Series, 10e3, 11e3));
    EXPECT_TRUE(has(both, LegForm::Parallel, 12e3, 20e3));
    r.legForms = LegForms::All;
    const std::vector<LegShape> all = BuildLegs(r, values);
    EXPECT_TRUE(has(all, LegForm::Series, 10e3, 10e3));
    EXPECT_TRUE(has(all, LegForm::Parallel, 20e3, 20e3));
    r.legForms = LegForms::Series;
    const std::vector<LegShape> series = BuildLegs(r, values);
    EXPECT_TRUE(has(series, LegForm::Series, 10e3, 11e3));
    EXPECT_FALSE(has(series, LegForm::Parallel, 12e3, 20e3));
    // 8 values alone, 36 unordered pairs in series less 10k + 10k.
    EXPECT_EQ(series.size(), 8u + 36u - 1u);
}

}  // namespace

namespace {

TEST(Legs, a_board_value_takes_its_own_tolerance_or_its_stock_line_or_the_designs) {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.2, 3.4};
    r.vs = {0.8, 0.8, 0.8};
    r.stock = {{10e3, 0.01, 1}, {22e3, 0.05, 2}, {4.7e3, std::nullopt, 3}};
    r.tol1 = r.tol2 = 0.02;
    r.range = OhmRange{1e3, 15e3};  // leaves 22k out of the list
    r.bom = {{22e3, std::nullopt, 1}, {33e3, 0.001, 2}, {68e3, std::nullopt, 3}};
    ValidateDesignRequest(r);
    const std::vector<Candidate> values = BuildCandidates(r, false);
    const auto tolerance = [&](double ohms) {
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&](const Candidate& c) { return c.ohms == ohms; });
        return it == values.end() ? -1.0 : it->tolR1;
    };
    EXPECT_EQ(tolerance(22e3), 0.05);   // the stock list's line for it
    EXPECT_EQ(tolerance(33e3), 0.001);  // the board's own line
    EXPECT_EQ(tolerance(68e3), 0.02);   // the design's
    EXPECT_EQ(tolerance(4.7e3), 0.02);
}

}  // namespace

namespace {

TEST(Legs, a_limit_on_new_values_that_no_pair_can_meet_lists_nothing_and_no_miss) {
    // Every value is new without a board, so no pair adds none: nothing is listed, and no pair
    // is near enough to be a miss either, since the limit is a filter. (Offering every pair of
    // legs as a miss once took minutes here.)
    DesignRequest r = ThreeVoltsThree();
    r.series = {ESeries::E96};
    r.range = OhmRange{1e3, 1e6};
    r.maxNew = 0;
    const DesignResult result = RunDesign(r);
    EXPECT_EQ(result.feasibleCount, 0u);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_TRUE(result.closestMisses.empty());
    // One new value: a value with itself gives ratios of 1, 2 and 4 only, and 3.3 V needs
    // 3.125, so the closest misses are such pairs.
    r.maxNew = 1;
    const DesignResult one = RunDesign(r);
    EXPECT_EQ(one.feasibleCount, 0u);
    ASSERT_FALSE(one.closestMisses.empty());
    for (const DesignRow& row : one.closestMisses) EXPECT_EQ(row.parts->new_values, 1);
}

}  // namespace

namespace {

// 30k over 10k centres 3.2 V from 0.8 V. With a 1 % 10k its worst case is 3.152 to 3.248 V; the
// board's 5 % 10k gives 3.063 to 3.349 V. Under a 1 % design the board's part is listed at its own
// 5 %, and the list's 1 % 10k beside it as a new value: a 2 % window takes only the latter, a
// 5 % window both.
TEST(Legs, a_board_value_coarser_than_the_lists_part_is_listed_at_its_own_tolerance) {
    DesignRequest r;
    r.vout = 3.2;
    r.vs = {0.8, 0.8, 0.8};
    r.series = {ESeries::E24};
    r.tol1 = r.tol2 = 0.01;
    r.bom = {{10e3, 0.05, 1}};
    struct Case {
        double window;
        std::vector<std::pair<int, double>> rows;  // new values and lowest output of 30k/10k
    };
    const Case cases[] = {
        {0.02, {{2, 3.15248}}},
        {0.05, {{1, 3.06286}, {2, 3.15248}}},
    };
    for (const Case& c : cases) {
        r.window = {3.2 * (1 - c.window), 3.2 * (1 + c.window)};
        std::vector<std::pair<int, double>> rows;
        for (const DesignRow& row : RunDesign(r).rows) {
            if (row.r1_ohm != 30e3 || row.r2_ohm != 10e3) continue;
            rows.emplace_back(row.parts->new_values, std::round(row.vmin_v * 1e5) / 1e5);
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows) << "window " << c.window;
    }
}

// 2.4 V from 0.8 V asks R1 = 2 x R2. With 10k on the board, 10k + 10k over 10k adds no value as
// 10k over 10k ∥ 10k does; the 20k E96 gives for R1 would be one more, so the leg of its value
// is still listed.
TEST(Legs, a_twin_of_a_new_value_built_of_the_boards_parts_is_listed) {
    DesignRequest r = ThreeVoltsThree();
    r.vout = 2.4;
    r.window = {2.4 * 0.98, 2.4 * 1.02};
    r.series = {ESeries::E96};
    r.bom = {{10e3, std::nullopt, 1}};
    r.maxNew = 0;
    const DesignResult result = RunDesign(r);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const DesignRow& row : result.rows) {
        rows.emplace_back(LegText(row.parts->r1), LegText(row.parts->r2));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {{"10k", "10k \u2225 10k"},
                                                                       {"10k + 10k", "10k"}};
    EXPECT_EQ(rows, expected);
}

// Where the list has the board's value too, the board's part takes the list's place when it is
// as fine in both places; a coarser one comes first beside the list's part, which is new.
TEST(Legs, a_board_value_the_list_holds_is_the_boards_part_and_the_lists_only_where_finer) {
    struct Part {
        double tolR1;
        double tolR2;
        bool onBoard;
        bool operator==(const Part&) const = default;
    };
    struct Case {
        const char* name;
        std::vector<StockValue> stock;  // else E24
        std::optional<double> tol1;
        std::optional<double> tol2;
        std::optional<double> board;  // the board's own tolerance for 10k
        std::vector<Part> parts;      // the 10k parts, in the list's order
    };
    const Case cases[] = {
        {"coarser", {}, 0.01, 0.01, 0.05, {{0.05, 0.05, true}, {0.01, 0.01, false}}},
        {"finer", {}, 0.01, 0.01, 0.001, {{0.001, 0.001, true}}},
        {"the same", {}, 0.01, 0.01, 0.01, {{0.01, 0.01, true}}},
        {"none of its own", {}, 0.01, 0.01, std::nullopt, {{0.01, 0.01, true}}},
        {"the series' own", {}, std::nullopt, std::nullopt, std::nullopt, {{0.05, 0.05, true}}},
        {"coarser in one place", {}, 0.01, 0.05, 0.02, {{0.02, 0.02, true}, {0.01, 0.05, false}}},
        {"finer in both places", {}, 0.01, 0.05, 0.01, {{0.01, 0.01, true}}},
        {"finer than a stock line", {{10e3, 0.05, 1}}, 0.01, 0.01, 0.01, {{0.01, 0.01, true}}},
        {"coarser than a stock line",
         {{10e3, std::nullopt, 1}},
         0.01,
         0.01,
         0.05,
         {{0.05, 0.05, true}, {0.01, 0.01, false}}},
        {"the stock line's own", {{10e3, 0.02, 1}}, 0.01, 0.01, std::nullopt, {{0.02, 0.02, true}}},
    };
    for (const Case& c : cases) {
        DesignRequest r;
        r.vout = 3.3;
        r.window = {3.2, 3.4};
        r.vs = {0.8, 0.8, 0.8};
        r.stock = c.stock;
        if (c.stock.empty()) r.series = {ESeries::E24};
        r.tol1 = c.tol1;
        r.tol2 = c.tol2;
        r.drift1 = r.drift2 = 0.001;  // the drift widens every part alike
        r.bom = {{10e3, c.board, 1}};
        ValidateDesignRequest(r);
        std::vector<Part> parts;
        for (const Candidate& v : BuildCandidates(r, false)) {
            if (v.ohms != 10e3) continue;
            EXPECT_EQ(v.tolR1, v.ownR1 + 0.001) << c.name;
            EXPECT_EQ(v.tolR2, v.ownR2 + 0.001) << c.name;
            parts.push_back({v.ownR1, v.ownR2, v.onBoard});
        }
        EXPECT_TRUE(parts == c.parts) << c.name;
    }
}

// A leg of two that a single value of the set equals (10k + 10k and 20k, both 1 % E96) is left
// out only where that value serves as well: as fine in both places, and on the board or no more
// new than the leg. A board's rail keeps it unless the single value is on the board.
TEST(Legs, a_twin_is_left_out_only_where_its_single_value_serves_as_well) {
    struct Case {
        const char* name;
        std::vector<StockValue> bom;
        bool forBoard;
        // Which 10k + 10k legs are built: of the list's parts, of the board's, of one each.
        bool lists;
        bool boards;
        bool mixed;
    };
    const Case cases[] = {
        {"no board", {}, false, false, false, false},
        {"10k on the board", {{10e3, {}, 1}}, false, false, true, false},
        {"20k on the board", {{20e3, {}, 1}}, false, false, false, false},
        {"a finer 10k on the board", {{10e3, 0.001, 1}}, false, false, true, false},
        {"a finer 20k on the board", {{20e3, 0.001, 1}}, false, false, false, false},
        {"a coarser 10k on the board", {{10e3, 0.05, 1}}, false, false, true, false},
        {"a coarser 20k on the board", {{20e3, 0.05, 1}}, false, false, false, false},
        {"a coarser 20k and 10k", {{10e3, {}, 1}, {20e3, 0.05, 2}}, false, false, true, false},
        {"a board's rail", {}, true, true, false, false},
        {"a board's rail with 20k", {{20e3, {}, 1}}, true, false, false, false},
        {"a board's rail with a coarser 20k", {{20e3, 0.05, 1}}, true, true, false, false},
        {"a board's rail with a coarser 10k", {{10e3, 0.05, 1}}, true, true, true, true},
    };
    for (const Case& c : cases) {
        DesignRequest r = ThreeVoltsThree();
        r.series = {ESeries::E96};
        r.range = OhmRange{9e3, 21e3};
        r.bom = c.bom;
        r.keepNewTwins = c.forBoard;
        const std::vector<Candidate> values = BuildCandidates(r, false);
        bool lists = false;
        bool boards = false;
        bool mixed = false;
        for (const LegShape& leg : BuildLegs(r, values)) {
            if (leg.form != LegForm::Series || values[leg.a].ohms != 10e3 ||
                values[leg.b].ohms != 10e3) {
                continue;
            }
            const int onBoard = values[leg.a].onBoard + values[leg.b].onBoard;
            (onBoard == 0 ? lists : onBoard == 2 ? boards : mixed) = true;
        }
        EXPECT_EQ(lists, c.lists) << c.name;
        EXPECT_EQ(boards, c.boards) << c.name;
        EXPECT_EQ(mixed, c.mixed) << c.name;
    }
}

// An interrupt ends a listing of legs of two wherever it comes: one that comes while millions of
// legs are built ends it before the rest are built and before any pair is tried; one during the
// search for closest misses leaves no misses, as those found so far need not be the closest.
TEST(Legs, an_interrupt_ends_the_listing_while_its_legs_are_built_or_its_misses_sought) {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.2, 3.4};
    r.vs = {0.8, 0.8, 0.8};
    r.series = {ESeries::E96};
    r.range = OhmRange{1e3, 1e6};
    r.legs = 2;
    int asked = 0;
    r.interrupt = [&] { return ++asked > 2; };
    const DesignResult early = RunDesign(r);
    EXPECT_TRUE(early.interrupted);
    EXPECT_EQ(early.legCount, 0u);
    EXPECT_TRUE(early.rows.empty());
    EXPECT_LE(asked, 4);

    r.window = {3.3 - 1e-9, 3.3 + 1e-9};  // no pair fits: the misses are sought
    r.interrupt = {};
    const DesignResult whole = RunDesign(r);
    ASSERT_EQ(whole.feasibleCount, 0u);
    ASSERT_FALSE(whole.closestMisses.empty());
    asked = 0;
    const std::size_t outerLegs = whole.legCount;
    r.interrupt = [&] { return ++asked > static_cast<int>(outerLegs) + 10; };
    const DesignResult cut = RunDesign(r);
    EXPECT_TRUE(cut.interrupted);
    EXPECT_TRUE(cut.closestMisses.empty());
}

}  // namespace
