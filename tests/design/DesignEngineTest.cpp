#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "design/Candidates.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/WindowEdges.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora;
using namespace rezmora::design;

namespace {

using rezmora::testsupport::Regulator3V3;

// Random requests for the walk-equivalence property: small lists so that the walk stays quick,
// and windows often placed exactly on some pair's lowest or highest output.
class RequestGenerator {
public:
    explicit RequestGenerator(std::uint64_t seed) : rng_(seed) {}

    // A request the checks accept; the rare draw they refuse (a negative target) is drawn again.
    DesignRequest Next() {
        for (;;) {
            DesignRequest r = Draw();
            try {
                ValidateDesignRequest(r);
                return r;
            } catch (const DesignOptionError&) {
            }
        }
    }

private:
    DesignRequest Draw() {
        values_.clear();
        DesignRequest r;
        r.topology = Coin() ? Topology::Fb : Topology::Adj;
        const double vs = Uniform(0.5, 2.5);
        r.vs = {vs, Coin() ? vs : vs * (1 - Uniform(0, 0.03)),
                Coin() ? vs : vs * (1 + Uniform(0, 0.03))};
        if (Chance(0.6)) {
            const double scale =
                std::pow(10.0, Uniform(-9, r.topology == Topology::Adj ? -2.5 : -4));
            const double typ = Uniform(-scale, scale);
            r.ipin = {typ, typ - Uniform(0, scale), typ + Uniform(0, scale)};
        }
        if (Chance(0.7)) {
            ChooseSeries(r);
        } else {
            ChooseStock(r);
        }
        if (Chance(0.15)) r.exclude = {Pick(r).ohms};
        if (Candidates(r).empty()) r.exclude.clear();  // it was the only value
        values_ = Candidates(r);

        PlaceWindow(r);
        ChooseFilters(r);
        r.sort = static_cast<SortOrder>(Index(4));
        if (r.sort == SortOrder::Current || Chance(0.2)) r.targetCurrent = vs / Pick(r).ohms;
        if (Chance(0.3)) r.top = 1 + Index(12);
        return r;
    }

    bool Coin() { return Chance(0.5); }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    double Uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    std::size_t Index(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    static std::vector<Candidate> Candidates(const DesignRequest& r) {
        return BuildCandidates(r, false);
    }
    // A value of the request's list: of the final list once it is known.
    Candidate Pick(const DesignRequest& r) {
        if (!values_.empty()) return values_[Index(values_.size())];
        const auto values = Candidates(r);
        return values[Index(values.size())];
    }

    void ChooseSeries(DesignRequest& r) {
        r.series = {AllSeries[Index(7)]};
        if (Chance(0.3)) r.series.push_back(AllSeries[Index(7)]);
        const bool fine = std::any_of(r.series.begin(), r.series.end(),
                                      [](ESeries s) { return s >= ESeries::E96; });
        const double lo = std::pow(10.0, Uniform(0, 6));
        r.range = OhmRange{lo, lo * std::pow(10.0, Uniform(0.2, fine ? 0.35 : 1.5))};
        // Sometimes a bound exactly on a value, which the range includes.
        if (Chance(0.2)) {
            const auto values = SeriesValues(r.series, lo, r.range->hi);
            if (!values.empty()) r.range->lo = values[Index(values.size())];
        }
        if (Chance(0.6)) r.tol1 = Uniform(0, 0.1);
        if (Chance(0.6)) r.tol2 = Chance(0.5) && r.tol1 ? *r.tol1 : Uniform(0, 0.1);
        if (SeriesValues(r.series, r.range->lo, r.range->hi).empty()) {
            r.range = OhmRange{1e3, 3e3};
            r.series = {ESeries::E24};
        }
    }

    void ChooseStock(DesignRequest& r) {
        const std::size_t count = 3 + Index(40);
        const auto pool = SeriesValues(std::vector{ESeries::E96, ESeries::E24}, 100, 1e6);
        static constexpr double Classes[] = {0.001, 0.01, 0.05, 0.1};
        for (std::size_t i = 0; i < count; ++i) {
            StockValue v{pool[Index(pool.size())], std::nullopt, i + 1};
            if (Chance(0.5)) v.tolerance = Classes[Index(4)];
            r.stock.push_back(v);
        }
        // A value listed twice with the same tolerance is one value.
        r.stock.push_back(r.stock.front());
        // Every value needs a tolerance in both places: its own or the general one.
        r.tol1 = Uniform(0, 0.05);
        r.tol2 = Coin() ? *r.tol1 : Uniform(0, 0.05);
        // Two tolerances for one value would be refused; keep the first.
        std::vector<StockValue> kept;
        for (const StockValue& v : r.stock) {
            const bool clash = std::any_of(kept.begin(), kept.end(), [&](const StockValue& k) {
                return k.ohms == v.ohms && k.tolerance != v.tolerance;
            });
            if (!clash) kept.push_back(v);
        }
        r.stock = kept;
        r.stockName = "stock.txt";
        if (Chance(0.3)) r.range = OhmRange{pool[Index(pool.size() / 2)], 1e6};
    }

    WorstCase WorstOf(const DesignRequest& r, const Candidate& a, const Candidate& b) {
        ModelInputs m;
        m.topology = r.topology;
        m.vs = r.vs;
        m.ipin = r.ipin;
        return WorstCaseOf(m, a.ohms, a.tolR1, b.ohms, b.tolR2);
    }

    void PlaceWindow(DesignRequest& r) {
        const Candidate a = Pick(r);
        const Candidate b = Pick(r);
        ModelInputs m;
        m.topology = r.topology;
        m.vs = r.vs;
        m.ipin = r.ipin;
        const double nominal = NominalVout(m, a.ohms, b.ohms);
        const WorstCase w = WorstOf(r, a, b);
        // A bound moved by some steps of one ulp.
        const auto step = [](double v, double toward, int steps) {
            for (int k = 0; k < steps; ++k) v = std::nextafter(v, toward);
            return v;
        };
        switch (Index(6)) {
            case 0: {  // a window around some pair's nominal
                r.vout = nominal * (1 + Uniform(-0.01, 0.01));
                r.window = {r.vout * (1 - Uniform(0.005, 0.12)),
                            r.vout * (1 + Uniform(0.005, 0.12))};
                break;
            }
            case 1:  // both bounds exactly on one pair's worst case
                r.vout = nominal;
                r.window = {w.vmin, w.vmax};
                break;
            case 2:  // one bound on it, the other loose
                r.vout = nominal;
                r.window = Coin() ? OutputWindow{w.vmin, w.vmax + Uniform(0, 0.1) * nominal}
                                  : OutputWindow{w.vmin - Uniform(0, 0.1) * nominal, w.vmax};
                break;
            case 3:  // one bound a few ulps inside the worst case: within the rounding, it fits
                r.vout = nominal;
                r.window = Coin() ? OutputWindow{step(w.vmin, 1e9, 1 + Index(4)), w.vmax * 1.03}
                                  : OutputWindow{w.vmin * 0.97, step(w.vmax, 0.0, 1 + Index(4))};
                break;
            case 4: {  // one bound on the far side of the rounding, give or take a few ulps
                r.vout = nominal;
                const int steps = static_cast<int>(Index(5));
                const bool in = Coin();
                r.window =
                    Coin()
                        ? OutputWindow{step(w.vmin + EdgeTolerance(w.vmin), in ? 0.0 : 1e9, steps),
                                       w.vmax * 1.03}
                        : OutputWindow{w.vmin * 0.97,
                                       step(w.vmax - EdgeTolerance(w.vmax), in ? 1e9 : 0.0, steps)};
                break;
            }
            default:  // one bound just past the rounding of the worst case, which then misses
                r.vout = nominal;
                r.window = Coin() ? OutputWindow{w.vmin + 2 * EdgeTolerance(w.vmin), w.vmax * 1.03}
                                  : OutputWindow{w.vmin * 0.97, w.vmax - 2 * EdgeTolerance(w.vmax)};
                break;
        }
        r.window.lo = std::min(r.window.lo, r.vout);
        r.window.hi = std::max(r.window.hi, r.vout);
    }

    void ChooseFilters(DesignRequest& r) {
        // Bounds taken from actual values, so that some pairs sit exactly on them.
        const auto exactIdiv = [&] { return r.vs.typ / Pick(r).ohms; };
        if (Chance(0.15)) r.idivMin = exactIdiv();
        if (Chance(0.15)) r.idivMax = exactIdiv();
        if (r.idivMin && r.idivMax && *r.idivMin > *r.idivMax) std::swap(*r.idivMin, *r.idivMax);
        const auto exactRtot = [&] { return Pick(r).ohms + Pick(r).ohms; };
        if (Chance(0.15)) r.rtotMin = exactRtot();
        if (Chance(0.15)) r.rtotMax = exactRtot();
        if (r.rtotMin && r.rtotMax && *r.rtotMin > *r.rtotMax) std::swap(*r.rtotMin, *r.rtotMax);
        if (Chance(0.15)) r.biasRatio = std::pow(10.0, Uniform(0, 3));
    }

    std::mt19937_64 rng_;
    std::vector<Candidate> values_;
};

void ExpectSameResult(const DesignResult& engine, const DesignResult& walk, int caseNumber) {
    EXPECT_EQ(engine.feasibleCount, walk.feasibleCount) << "case " << caseNumber;
    EXPECT_EQ(engine.valueCount, walk.valueCount) << "case " << caseNumber;
    EXPECT_TRUE(engine.rows == walk.rows) << "case " << caseNumber;
    EXPECT_TRUE(engine.closestMisses == walk.closestMisses) << "case " << caseNumber;
}

TEST(DesignEngine, lists_exactly_the_pairs_and_misses_of_the_walk_over_every_pair) {
    RequestGenerator generator(20240611);
    int withRows = 0;
    int withMisses = 0;
    int onBound = 0;
    int withinRounding = 0;
    constexpr int Cases = 2500;
    for (int n = 0; n < Cases; ++n) {
        const DesignRequest request = generator.Next();
        const DesignResult walk = WalkDesign(request);
        ExpectSameResult(RunDesign(request), walk, n);
        if (n % 5 == 0) {
            // One row per ratio keeps the same rows of both, and the same misses.
            DesignRequest distinct = request;
            distinct.distinctRatios = true;
            const DesignResult engine = RunDesign(distinct);
            ExpectSameResult(engine, WalkDesign(distinct), n);
            EXPECT_EQ(engine.feasibleCount, walk.feasibleCount) << "case " << n;
        }
        if (walk.feasibleCount > 0) ++withRows;
        if (!walk.closestMisses.empty()) ++withMisses;
        onBound += std::any_of(walk.rows.begin(), walk.rows.end(), [&](const DesignRow& row) {
            return row.vmin_v == request.window.lo || row.vmax_v == request.window.hi;
        });
        // Rows that fit only by the rounding of an edge.
        withinRounding +=
            std::any_of(walk.rows.begin(), walk.rows.end(), [&](const DesignRow& row) {
                return row.vmin_v < request.window.lo || row.vmax_v > request.window.hi;
            });
        if (HasFailure()) return;
    }
    // The generator must exercise all three outcomes, or the property proves little.
    EXPECT_GT(withRows, Cases / 4);
    EXPECT_GT(withMisses, Cases / 10);
    EXPECT_GT(onBound, Cases / 10);
    EXPECT_GT(withinRounding, Cases / 20);
}

// A bound a step inside the worst case lies within the rounding of the edge: the pair fits with
// a margin of 0, not -4e-16. Just past that rounding it no longer fits.
TEST(DesignEngine, a_pair_within_the_rounding_of_a_window_bound_fits_with_margin_zero) {
    DesignRequest r = Regulator3V3();
    r.range = OhmRange{33.2e3, 33.2e3};  // one value: the pair 33.2k / 33.2k
    r.vout = 1.6;
    const WorstCase w = WorstCaseOf({Topology::Fb, r.vs, {}, 0.01, 0.01}, 33.2e3, 33.2e3);
    const double inside[] = {0, 1, 4};  // steps of one ulp
    for (bool low : {true, false}) {
        for (double steps : inside) {
            r.window = {w.vmin, w.vmax};
            double& bound = low ? r.window.lo : r.window.hi;
            for (int k = 0; k < steps; ++k) bound = std::nextafter(bound, low ? 9.0 : 0.0);
            const auto rows = RunDesign(r).rows;
            ASSERT_EQ(rows.size(), 1u) << (low ? "low " : "high ") << steps;
            EXPECT_EQ(rows[0].margin_v, 0) << (low ? "low " : "high ") << steps;
            EXPECT_TRUE(rows == WalkDesign(r).rows);
        }
        r.window = {w.vmin, w.vmax};
        if (low) {
            r.window.lo = w.vmin + 2 * EdgeTolerance(w.vmin);
        } else {
            r.window.hi = w.vmax - 2 * EdgeTolerance(w.vmax);
        }
        const DesignResult past = RunDesign(r);
        EXPECT_EQ(past.feasibleCount, 0u) << (low ? "low" : "high");
        ASSERT_EQ(past.closestMisses.size(), 1u);
        EXPECT_LT(past.closestMisses[0].margin_v, 0);
    }
}

TEST(DesignEngine, worked_3v3_case_lists_e96_pairs_with_their_columns) {
    const DesignResult result = RunDesign(Regulator3V3());
    ASSERT_EQ(result.feasibleCount, 328u);
    EXPECT_EQ(result.valueCount, 289u);  // E96 from 1k to 1M: three decades and 1M itself
    const DesignRow& first = result.rows.front();
    EXPECT_EQ(first.r1_ohm, 3090);
    EXPECT_EQ(first.r2_ohm, 1000);
    EXPECT_EQ(first.code1, "48B");
    EXPECT_EQ(first.code2, "102");
    EXPECT_DOUBLE_EQ(first.vnom_v, 0.8 * (1 + 3.09));
    EXPECT_DOUBLE_EQ(first.error_pct, (0.8 * 4.09 - 3.3) / 3.3 * 100);
    EXPECT_DOUBLE_EQ(first.margin_v, std::min(first.vmin_v - 3.168, 3.432 - first.vmax_v));
    EXPECT_DOUBLE_EQ(first.idiv_a, 0.8e-3);
    EXPECT_DOUBLE_EQ(first.rtot_ohm, 4090);
    EXPECT_DOUBLE_EQ(first.power_w, first.vnom_v * first.vnom_v / 4090);
    for (const DesignRow& row : result.rows) {
        ASSERT_GE(row.vmin_v, 3.168);
        ASSERT_LE(row.vmax_v, 3.432);
    }
}

TEST(DesignEngine, adjustable_divider_current_flows_through_r1) {
    DesignRequest r;
    r.topology = Topology::Adj;
    r.vout = 5;
    r.window = {4.7, 5.3};
    r.vs = {1.25, 1.225, 1.275};
    r.ipin = {50e-6, 20e-6, 100e-6};
    r.series = {ESeries::E24};
    r.range = OhmRange{100, 1e3};
    r.tol1 = r.tol2 = 0.01;
    // Worked out apart from the program: the five E24 pairs from 100 to 1k ohms whose 16
    // corners stay within 4.7 to 5.3 V.
    const std::vector<std::pair<double, double>> expected = {
        {100, 300}, {110, 330}, {120, 360}, {130, 390}, {160, 470}};
    const DesignResult result = RunDesign(r);
    ASSERT_EQ(result.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DesignRow& row = result.rows[i];
        EXPECT_EQ(row.r1_ohm, expected[i].first);
        EXPECT_EQ(row.r2_ohm, expected[i].second);
        EXPECT_DOUBLE_EQ(row.idiv_a, 1.25 / row.r1_ohm);
        EXPECT_DOUBLE_EQ(row.vnom_v, 1.25 * (1 + row.r2_ohm / row.r1_ohm) + 50e-6 * row.r2_ohm);
    }
    EXPECT_NEAR(result.rows[0].vmin_v, 4.833167722772277, 1e-12);
    EXPECT_NEAR(result.rows[0].vmax_v, 5.207572727272727, 1e-12);
}

// Whether a comes before b in the order the sort asks for, written out from the rule: the key,
// then the next key, then table order.
bool ListedBefore(SortOrder sort, const DesignRow& a, const DesignRow& b) {
    const double ea = std::fabs(a.error_pct);
    const double eb = std::fabs(b.error_pct);
    if (sort == SortOrder::Error && ea != eb) return ea < eb;
    if (sort == SortOrder::Error && a.margin_v != b.margin_v) return a.margin_v > b.margin_v;
    if (sort == SortOrder::Margin && a.margin_v != b.margin_v) return a.margin_v > b.margin_v;
    if (sort == SortOrder::Margin && ea != eb) return ea < eb;
    return a.r1_ohm < b.r1_ohm || (a.r1_ohm == b.r1_ohm && a.r2_ohm < b.r2_ohm);
}

TEST(DesignEngine, ties_fall_to_the_next_key_and_then_to_table_order) {
    // Across decades the ratios repeat exactly: 3.57k/1.15k, 35.7k/11.5k and 357k/115k tie on
    // error and margin and keep table order.
    DesignRequest r = Regulator3V3();
    r.sort = SortOrder::Margin;
    const auto byMargin = RunDesign(r).rows;
    ASSERT_GE(byMargin.size(), 3u);
    EXPECT_EQ(byMargin[0].r1_ohm, 3570);
    EXPECT_EQ(byMargin[1].r1_ohm, 35700);
    EXPECT_EQ(byMargin[2].r1_ohm, 357000);

    // 1.8 V from 0.6 V: 2k/1k, 2.2k/1.1k ... hit it exactly, so the error ties and the margins
    // decide; without tolerances and spread the margins tie too and table order decides.
    DesignRequest exact;
    exact.vout = 1.8;
    exact.window = {1.75, 1.85};
    exact.vs = {0.6, 0.595, 0.605};
    exact.series = {ESeries::E24};
    exact.range = OhmRange{1e3, 10e3};
    exact.tol1 = exact.tol2 = 0.01;
    DesignRequest flat = exact;
    flat.tol1 = flat.tol2 = 0;
    flat.vs = {0.6, 0.6, 0.6};
    for (const DesignRequest& base : {r, exact, flat}) {
        for (SortOrder sort : {SortOrder::Error, SortOrder::Margin, SortOrder::Table}) {
            DesignRequest sorted = base;
            sorted.sort = sort;
            const auto rows = RunDesign(sorted).rows;
            ASSERT_GE(rows.size(), 2u);
            for (std::size_t i = 1; i < rows.size(); ++i) {
                ASSERT_TRUE(ListedBefore(sort, rows[i - 1], rows[i]))
                    << static_cast<int>(sort) << " at " << i;
            }
        }
    }
    exact.sort = SortOrder::Error;
    const auto byError = RunDesign(exact).rows;
    EXPECT_EQ(byError[0].error_pct, byError[1].error_pct);
    flat.sort = SortOrder::Error;
    const auto tied = RunDesign(flat).rows;
    EXPECT_EQ(tied[0].margin_v, tied[1].margin_v);
    EXPECT_LT(tied[0].r1_ohm, tied[1].r1_ohm);
}

TEST(DesignEngine, current_order_is_closest_on_a_log_scale_and_top_keeps_the_first) {
    DesignRequest r = Regulator3V3();
    r.sort = SortOrder::Current;
    r.targetCurrent = 100e-6;
    r.top = 4;
    const DesignResult result = RunDesign(r);
    EXPECT_EQ(result.feasibleCount, 328u);
    ASSERT_EQ(result.rows.size(), 4u);
    // Half and double the target are equally far; nothing listed is farther than what follows.
    const auto distance = [](const DesignRow& row) {
        return std::fabs(std::log(row.idiv_a / 100e-6));
    };
    r.top.reset();
    const auto all = RunDesign(r).rows;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(result.rows[i] == all[i]);
    for (std::size_t i = 1; i < all.size(); ++i) ASSERT_LE(distance(all[i - 1]), distance(all[i]));
}

TEST(DesignEngine, filters_bound_current_total_resistance_and_bias_ratio_inclusively) {
    DesignRequest r = Regulator3V3();
    const auto all = RunDesign(r).rows;
    // Bounds placed on listed values keep the pairs that sit on them.
    r.idivMin = all[10].idiv_a;
    r.rtotMax = all[10].rtot_ohm;
    const auto filtered = RunDesign(r).rows;
    EXPECT_TRUE(std::find(filtered.begin(), filtered.end(), all[10]) != filtered.end());
    for (const DesignRow& row : filtered) {
        EXPECT_GE(row.idiv_a, *r.idivMin);
        EXPECT_LE(row.rtot_ohm, *r.rtotMax);
    }

    // The lowest divider current of R2 = 3.3M at 1 % is 0.8 V / (3.3M x 1.01); with a pin
    // current of 2^-23 A the ratio that matches it exactly is that current times 2^23.
    DesignRequest bias;
    bias.vout = 3;
    bias.window = {1, 5};
    bias.vs = {0.8, 0.8, 0.8};
    const double pin = std::ldexp(1.0, -23);
    bias.ipin = {0, -pin, pin};
    bias.series = {ESeries::E24};
    bias.range = OhmRange{1e6, 1e7};
    bias.tol1 = bias.tol2 = 0.01;
    const double lowest = 0.8 / (3.3e6 * (1 + 0.01));
    const auto hasR2 = [](const std::vector<DesignRow>& rows, double r2) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const DesignRow& row) { return row.r2_ohm == r2; });
    };
    bias.biasRatio = std::ldexp(lowest, 23);
    auto rows = RunDesign(bias).rows;
    EXPECT_TRUE(hasR2(rows, 3.3e6));
    EXPECT_FALSE(hasR2(rows, 3.6e6));
    bias.biasRatio = std::nextafter(*bias.biasRatio, 1e9);
    rows = RunDesign(bias).rows;
    EXPECT_FALSE(hasR2(rows, 3.3e6));
    EXPECT_TRUE(hasR2(rows, 3e6));
}

TEST(DesignEngine, no_fitting_pair_gives_the_closest_misses_within_the_filters) {
    DesignRequest r = Regulator3V3();
    r.series = {ESeries::E24};
    r.window = {3.29, 3.31};
    const DesignResult result = RunDesign(r);
    EXPECT_EQ(result.feasibleCount, 0u);
    EXPECT_TRUE(result.rows.empty());
    ASSERT_EQ(result.closestMisses.size(), ClosestMissCount);
    EXPECT_EQ(result.closestMisses[0].r1_ohm, 7500);
    EXPECT_EQ(result.closestMisses[0].r2_ohm, 2400);
    for (const DesignRow& miss : result.closestMisses) EXPECT_LT(miss.margin_v, 0);

    r.idivMax = 100e-6;  // R2 of 8k and above
    for (const DesignRow& miss : RunDesign(r).closestMisses) EXPECT_LE(miss.idiv_a, 100e-6);
    r.idivMax = 1e-9;  // no R2 in the range is that large
    EXPECT_TRUE(RunDesign(r).closestMisses.empty());
}

TEST(DesignEngine, closest_misses_that_tie_are_taken_in_table_order_as_the_walk_takes_them) {
    // 1 milliohm over 100G to 1T: 1 + R1/R2 is 1 to within a few units of its last digit, so
    // many partners give the very same output and tie on every key but table order.
    DesignRequest r;
    r.vout = 9.9e5;
    r.window = {9.8e5, 9.99e5};
    r.vs = {1e6, 1e6, 1e6};
    r.tol1 = r.tol2 = 0;
    r.stock = {{1e-3, std::nullopt, 1}, {2e-3, std::nullopt, 2}};
    for (double ohms : SeriesValues(std::vector{ESeries::E24}, 100e9, 1e12)) {
        r.stock.push_back({ohms, std::nullopt, 0});
    }
    const DesignResult walk = WalkDesign(r);
    ASSERT_EQ(walk.closestMisses.size(), ClosestMissCount);
    // 820G, 910G and 1T tie for the least miss, then 750G, then 620G ties with 680G and comes
    // first in table order.
    EXPECT_EQ(walk.closestMisses[0].r2_ohm, 820e9);
    EXPECT_EQ(walk.closestMisses[0].margin_v, walk.closestMisses[2].margin_v);
    EXPECT_EQ(walk.closestMisses[4].r2_ohm, 620e9);
    EXPECT_TRUE(RunDesign(r).closestMisses == walk.closestMisses);
}

TEST(DesignEngine, stock_values_carry_their_own_tolerance_in_both_places) {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.25, 3.35};
    r.vs = {0.8, 0.8, 0.8};
    r.stock = {{7.5e3, 0.001, 1}, {2.4e3, std::nullopt, 2}, {1e3, std::nullopt, 3}};
    r.tol1 = r.tol2 = 0.05;
    // 7.5k at 0.1 % over 2.4k at 5 %: 3.3 V nominal, but 2.4k's 5 % spoils it.
    EXPECT_EQ(RunDesign(r).feasibleCount, 0u);
    r.stock[1].tolerance = 0.001;
    const auto rows = RunDesign(r).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].r1_ohm, 7.5e3);
    EXPECT_EQ(rows[0].code1, "752");
    // Excluded values are never used.
    r.exclude = {2.4e3};
    EXPECT_EQ(RunDesign(r).valueCount, 2u);
}

TEST(DesignEngine, listings_beyond_the_row_limit_need_top) {
    DesignRequest r = Regulator3V3();
    r.rowLimit = 328;  // exactly the pairs that fit
    EXPECT_EQ(RunDesign(r).rows.size(), 328u);
    r.rowLimit = 327;
    try {
        RunDesign(r);
        ADD_FAILURE();
    } catch (const DesignOptionError& e) {
        EXPECT_STREQ(e.what(),
                     "--top: more than 327 pairs fit; narrow --window or --range, or "
                     "keep the best with --top");
    }
    r.top = 3;
    const DesignResult result = RunDesign(r);
    EXPECT_EQ(result.feasibleCount, 328u);
    EXPECT_EQ(result.rows.size(), 3u);
}

TEST(DesignEngine, series_values_are_the_nearest_doubles_over_an_inclusive_range) {
    const std::vector<ESeries> e192{ESeries::E192};
    EXPECT_EQ(SeriesValues(e192, 10, 10e6).size(), 1153u);
    const std::vector<ESeries> union96{ESeries::E96, ESeries::E24};
    const auto values = SeriesValues(union96, 1e3, 97.6e3);
    EXPECT_EQ(values.size(), 228u);  // the classic search's 1 % table
    EXPECT_EQ(values.front(), 1e3);
    EXPECT_EQ(values.back(), 97.6e3);
    EXPECT_EQ(std::count(values.begin(), values.end(), 1.1e3), 1);
    EXPECT_TRUE(std::binary_search(values.begin(), values.end(), 10.7e3));
    EXPECT_TRUE(std::binary_search(values.begin(), values.end(), 9.1e3));
    // Below one ohm too, each the double nearest its decimal value.
    const std::vector<ESeries> e24{ESeries::E24};
    const auto small = SeriesValues(e24, 0.1, 0.99);
    EXPECT_EQ(small.size(), 24u);
    EXPECT_EQ(small[16], 0.47);
    EXPECT_TRUE(SeriesValues(e24, 1.55e3, 1.59e3).empty());
    EXPECT_EQ(SeriesTolerance(ESeries::E3), 0.4);
    EXPECT_EQ(SeriesTolerance(ESeries::E192), 0.005);
}

TEST(DesignEngine, a_union_defaults_to_the_tolerance_of_its_finest_series) {
    DesignRequest r = Regulator3V3();
    r.tol1.reset();
    r.tol2.reset();
    r.series = {ESeries::E24, ESeries::E96};
    const auto defaulted = RunDesign(r);
    r.tol1 = r.tol2 = 0.01;
    EXPECT_TRUE(RunDesign(r).rows == defaulted.rows);
    r.tol1.reset();
    r.series = {ESeries::E24};
    r.tol2.reset();
    const auto at5 = RunDesign(r);
    r.tol1 = r.tol2 = 0.05;
    EXPECT_TRUE(RunDesign(r).rows == at5.rows);
}

}  // namespace
