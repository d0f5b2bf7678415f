/*
 * Tests the listing of resistor pairs whose output voltage fits a window, under three ways of
 * judging a pair: by its worst case, by its RSS band or by its yield in random sampling. Small
 * helpers build a request and its options, RunAcceptance produces the listing, and the tests hold
 * it against an independent source: a walk over every pair, the engine's RunDesign, or the
 * statistics functions applied to one pair. Further tests cover the search for a tolerance class,
 * stopping, the bounds on rows and draws, the row writer and the parsing of option texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "design/Acceptance.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/Statistics.h"
#include "design/WindowEdges.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora::design;
using rezmora::ESeries;
using rezmora::testsupport::WorkedModel;
using rezmora::testsupport::WorkedR1;
using rezmora::testsupport::WorkedR2;

namespace {

// The worked 3.3 V regulator with parts from 1k to 100k only, a pin current, in 3.3 V +-3 %.
DesignRequest Regulator(Topology topology = Topology::Fb) {
    DesignRequest r = rezmora::testsupport::Regulator3V3();
    r.window = {3.3 * 0.97, 3.3 * 1.03};
    r.topology = topology;
    // The nominal 10e-9 lies between limits of opposite sign, so the current can push the output
    // either way.
    r.ipin = {10e-9, -50e-9, 80e-9};
    r.range = OhmRange{1e3, 1e5};
    return r;
}

// One pair only: 33k over 10k, the worked example, from a two-value stock list whose other
// pairs (33k/33k, 10k/10k, 10k/33k) lie far from 3.44 V.
DesignRequest WorkedPair(OutputWindow window) {
    DesignRequest r;
    // 0.8 x (1 + 33/10) = 3.44. Equal resistors give 1.6 and 10k over 33k about 1.04, so a window
    // around 3.44 leaves a single candidate and every count in these tests is 0 or 1.
    r.vout = 3.44;
    r.window = window;
    r.vs = {0.8, 0.788, 0.812};
    r.stock = {{WorkedR1, 0.01, 1}, {WorkedR2, 0.01, 2}};
    return r;
}

// The minimum yield matters for the Yield method. Tests that want every candidate listed pass 0
// for it, which turns the yield into a mere column.
AcceptanceOptions Method(AcceptMethod method, double minYield = 99, std::size_t samples = 2000) {
    AcceptanceOptions o;
    o.method = method;
    o.minYieldPct = minYield;
    o.monteCarlo.samples = samples;
    return o;
}

// The neighbouring double, the smallest change a bound can make. Near 3.44 the step is 2^-51,
// about 4.4e-16.
double Up(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }
double Down(double v) { return std::nextafter(v, -std::numeric_limits<double>::infinity()); }
// Bounds just past the rounding of v (WindowEdges.h), where v no longer counts as on them.
double PastUp(double v) { return v + 2 * EdgeTolerance(v); }
// Two tolerances rather than one, so the bound lands beyond the tolerance and not on its edge.
double PastDown(double v) { return v - 2 * EdgeTolerance(v); }

// A set forgets order and merges repeats. Tests that rely on it for completeness therefore also
// compare counts, and those about order compare the row vectors themselves.
std::set<std::pair<double, double>> PairsOf(const std::vector<DesignRow>& rows) {
    std::set<std::pair<double, double>> pairs;
    for (const DesignRow& row : rows) pairs.insert({row.r1_ohm, row.r2_ohm});
    return pairs;
}

}  // namespace

// The candidates of rss and yield come from bisected runs; every pair tried one by one must give
// the same set, in both topologies and with a pin current that tilts the runs.
TEST(Acceptance, rss_lists_exactly_the_pairs_a_walk_over_every_pair_accepts) {
    for (Topology topology : {Topology::Fb, Topology::Adj}) {
        for (double half : {0.01, 0.03, 0.08}) {
            DesignRequest request = Regulator(topology);
            request.vout = topology == Topology::Fb ? 3.3 : 1.7;
            // The window is rebuilt around the new target, since the one from Regulator is centred
            // on 3.3 and would not contain 1.7.
            request.window = {request.vout * (1 - half), request.vout * (1 + half)};
            const AcceptanceResult result = RunAcceptance(request, Method(AcceptMethod::Rss));

            const std::vector<double> values = SeriesValues(request.series, 1e3, 1e5);
            ModelInputs model;
            // The model must repeat the topology, reference and pin current of the request. If one
            // of them differed, the walk would judge other voltages than the listing does.
            model.topology = topology;
            model.vs = request.vs;
            model.ipin = request.ipin;
            std::set<std::pair<double, double>> walked;
            std::size_t nominalInside = 0;
            for (double r1 : values) {
                for (double r2 : values) {
                    const double vnom = NominalVout(model, r1, r2);
                    // Written as a negated range check, so a nominal output that is not a number
                    // would be skipped too.
                    if (!(vnom >= request.window.lo && vnom <= request.window.hi)) continue;
                    ++nominalInside;
                    // The 0.01 stands for the tolerances of the request, so it has to change
                    // together with them. Being a candidate takes only the nominal output; being
                    // accepted takes the whole band.
                    if (RssAccepts(RssBandOf(model, r1, 0.01, r2, 0.01), request.window)) {
                        walked.insert({r1, r2});
                    }
                }
            }
            SCOPED_TRACE(std::to_string(half));
            EXPECT_EQ(result.candidateCount, nominalInside);
            EXPECT_EQ(PairsOf(result.design.rows), walked);
            // Compares the number of accepted pairs as well, because a pair listed twice would
            // vanish in the set.
            EXPECT_EQ(result.design.feasibleCount, walked.size());
            // At +-1 % the window is narrower than the reference's own spread of 0.788 to 0.812,
            // which is +-1.5 %, so an empty listing is legitimate there. The wider windows must
            // list something, or the comparison would prove nothing.
            if (half > 0.01) {
                EXPECT_GT(walked.size(), 0u);
            }
        }
    }
}

// A pair listed by any method shows the columns the engine shows for it.
TEST(Acceptance, a_pair_shows_the_same_row_under_every_method_as_under_the_engine) {
    for (Topology topology : {Topology::Fb, Topology::Adj}) {
        DesignRequest request = Regulator(topology);
        request.vout = topology == Topology::Fb ? 3.3 : 1.7;
        request.window = {request.vout * 0.9, request.vout * 1.1};
        const DesignResult engine = RunDesign(request);
        ASSERT_GT(engine.rows.size(), 0u);
        for (AcceptMethod method : {AcceptMethod::Rss, AcceptMethod::Yield}) {
            // With a minimum yield of 0 the few samples cannot drop a pair, so 64 are enough: only
            // the columns are compared here.
            const AcceptanceResult result = RunAcceptance(request, Method(method, 0, 64));
            for (const DesignRow& row : engine.rows) {
                const auto same = std::find_if(
                    result.design.rows.begin(), result.design.rows.end(), [&](const DesignRow& r) {
                        return r.r1_ohm == row.r1_ohm && r.r2_ohm == row.r2_ohm;
                    });
                // Has to end the test on failure, because the next line dereferences the iterator.
                ASSERT_NE(same, result.design.rows.end());
                EXPECT_EQ(*same, row);
            }
        }
        // Under Worst the whole listing is the engine's own, order included, whereas Rss and Yield
        // may list further pairs around the shared ones.
        EXPECT_EQ(RunAcceptance(request, Method(AcceptMethod::Worst)).design.rows, engine.rows);
    }
}

// Every method lists its pairs in the engine's order: the pairs both list keep the same order
// under every sort key.
TEST(Acceptance, rss_lists_the_pairs_it_shares_with_the_engine_in_the_engines_order) {
    for (SortOrder sort :
         {SortOrder::Table, SortOrder::Error, SortOrder::Margin, SortOrder::Current}) {
        DesignRequest request = Regulator();
        request.window = {3.3 * 0.95, 3.3 * 1.05};
        request.sort = sort;
        // Given for every sort key, though it is there for ranking by current.
        request.targetCurrent = 50e-6;
        const DesignResult engine = RunDesign(request);
        // With a single row every order would be right, so at least two are required.
        ASSERT_GT(engine.rows.size(), 1u);
        const std::set<std::pair<double, double>> listed = PairsOf(engine.rows);
        std::vector<DesignRow> shared;
        for (const DesignRow& row : RunAcceptance(request, Method(AcceptMethod::Rss)).design.rows) {
            // Dropping the extra pairs keeps the relative order of the others. Comparing the
            // remainder with the engine's rows then checks the order and also that no engine pair
            // is missing from the RSS listing.
            if (listed.count({row.r1_ohm, row.r2_ohm}) != 0) shared.push_back(row);
        }
        SCOPED_TRACE(static_cast<int>(sort));
        EXPECT_EQ(shared, engine.rows);
    }
}

TEST(Acceptance, filters_hold_under_rss_as_under_the_engine) {
    DesignRequest request = Regulator();
    // The unfiltered listing is taken first and filtered by hand below, with both limits
    // inclusive. That gives the expected set without relying on the filters under test.
    const AcceptanceResult all = RunAcceptance(request, Method(AcceptMethod::Rss));
    request.idivMin = 100e-6;
    request.rtotMax = 40e3;
    const AcceptanceResult filtered = RunAcceptance(request, Method(AcceptMethod::Rss));
    std::set<std::pair<double, double>> expected;
    for (const DesignRow& row : all.design.rows) {
        if (row.idiv_a >= 100e-6 && row.rtot_ohm <= 40e3) expected.insert({row.r1_ohm, row.r2_ohm});
    }
    // The two checks make sure that the limits keep some pairs and drop others. Otherwise filters
    // that do nothing, or refuse everything, could pass.
    EXPECT_FALSE(expected.empty());
    EXPECT_LT(expected.size(), all.design.rows.size());
    EXPECT_EQ(PairsOf(filtered.design.rows), expected);
}

// Each comparison with the bound exactly on the value, one step beyond it (within the rounding
// of the edge) and just past that rounding.
TEST(Acceptance, rss_accepts_a_window_whose_bound_lies_on_the_band_within_rounding) {
    // WorkedModel and WorkedPair must describe the same circuit, as the window edges are taken
    // from this band. Each case moves one edge and leaves the other on the band, so a failure
    // points to a single comparison.
    const RssBand band = RssBandOf(WorkedModel(), WorkedR1, WorkedR2);
    const struct {
        OutputWindow window;
        bool accepted;
    } cases[] = {{{band.lo, band.hi}, true},
                 {{Up(band.lo), band.hi}, true},
                 {{band.lo, Down(band.hi)}, true},
                 {{PastUp(band.lo), band.hi}, false},
                 {{band.lo, PastDown(band.hi)}, false}};
    for (const auto& c : cases) {
        const AcceptanceResult result =
            RunAcceptance(WorkedPair(c.window), Method(AcceptMethod::Rss));
        EXPECT_EQ(result.design.feasibleCount, c.accepted ? 1u : 0u) << c.window.lo;
        // Stays 1 even for the refused windows: they cut into the band, but the nominal output is
        // still inside, so the pair remains a candidate.
        EXPECT_EQ(result.candidateCount, 1u);
    }
}

TEST(Acceptance, yield_candidates_have_the_nominal_output_inside_the_window_edges_included) {
    const double vnom = NominalVout(WorkedModel(), WorkedR1, WorkedR2);
    const struct {
        OutputWindow window;
        double vout;
        std::size_t candidates;
    } cases[] = {{{vnom, 3.6}, 3.5, 1},         {{Up(vnom), 3.6}, 3.5, 1},
                 {{PastUp(vnom), 3.6}, 3.5, 0}, {{3.3, vnom}, 3.4, 1},
                 {{3.3, Down(vnom)}, 3.4, 1},   {{3.3, PastDown(vnom)}, 3.4, 0}};
    for (const auto& c : cases) {
        DesignRequest request = WorkedPair(c.window);
        // The target moves to the side of the window that is open, 3.5 for windows starting at
        // 3.44 and 3.4 for those ending there, so it stays inside while the edge under test sits
        // on the nominal output.
        request.vout = c.vout;
        // Yield 0 %: the nominal output alone decides.
        const AcceptanceResult result = RunAcceptance(request, Method(AcceptMethod::Yield, 0));
        EXPECT_EQ(result.candidateCount, c.candidates) << c.window.lo << " " << c.window.hi;
        EXPECT_EQ(result.design.feasibleCount, c.candidates);
    }
}

TEST(Acceptance, yield_exactly_on_the_minimum_is_accepted_and_rows_carry_it) {
    const OutputWindow window{3.38, 3.50};
    const AcceptanceOptions base = Method(AcceptMethod::Yield, 0, 2000);
    // Counted outside the listing with the same sampling options. The test works only because
    // equal options draw equal samples, which makes the yield known in advance to the last bit.
    const std::size_t in =
        CountInWindow(WorkedModel(), WorkedR1, 0.01, WorkedR2, 0.01, base.monteCarlo, window);
    // A count strictly between 0 and 2000 keeps the yield between 0 and 100 %, so the next double
    // above it is still a possible minimum. 1900 hits, for instance, would be 95 %.
    ASSERT_GT(in, 0u);
    ASSERT_LT(in, 2000u);
    const double exact = YieldPercent(in, 2000);
    // Unlike the voltage edges, the minimum yield has no rounding allowance: a minimum one double
    // higher already refuses the pair.
    for (const auto& [minimum, accepted] : {std::pair{exact, true}, std::pair{Up(exact), false}}) {
        AcceptanceOptions options = base;
        options.minYieldPct = minimum;
        const AcceptanceResult result = RunAcceptance(WorkedPair(window), options);
        EXPECT_EQ(result.design.feasibleCount, accepted ? 1u : 0u);
        if (accepted) {
            EXPECT_EQ(result.yieldPct, std::vector<double>{exact});
        } else {
            // Not accepted: shown as the closest miss with its yield.
            EXPECT_EQ(result.missYieldPct, std::vector<double>{exact});
            ASSERT_EQ(result.design.closestMisses.size(), 1u);
            EXPECT_EQ(result.design.closestMisses[0].r1_ohm, 33e3);
        }
    }
}

TEST(Acceptance, yields_are_the_same_on_any_number_of_threads_and_equal_each_pairs_own_run) {
    const DesignRequest request = Regulator();
    std::vector<double> first;
    for (unsigned threads : {1u, 2u, 3u}) {
        AcceptanceOptions options = Method(AcceptMethod::Yield, 90, 3000);
        options.monteCarlo.threads = threads;
        const AcceptanceResult result = RunAcceptance(request, options);
        // yieldPct runs parallel to the rows, so entry k belongs to row k. Sorting or cutting the
        // one without the other would break this.
        ASSERT_EQ(result.yieldPct.size(), result.design.rows.size());
        ASSERT_GT(result.yieldPct.size(), 3u);
        // The run on one thread sets the reference for the runs on two and three.
        if (first.empty()) first = result.yieldPct;
        EXPECT_EQ(result.yieldPct, first) << threads;
    }
    AcceptanceOptions options = Method(AcceptMethod::Yield, 90, 3000);
    const AcceptanceResult result = RunAcceptance(request, options);
    ModelInputs model = WorkedModel();
    model.ipin = request.ipin;
    // Index 2 exists because the loop above required more than three rows. The row is counted
    // again on its own, which must give the same yield: the samples of a pair may not depend on
    // its place in the listing or on the pairs drawn before it.
    const DesignRow& row = result.design.rows[2];
    EXPECT_EQ(result.yieldPct[2],
              YieldPercent(CountInWindow(model, row.r1_ohm, 0.01, row.r2_ohm, 0.01,
                                         options.monteCarlo, request.window),
                           3000));
}

// A listing asked to stop, before it starts or from its progress while helper threads are
// drawing, ends with AcceptanceStopped rather than with a listing built from partial counts.
TEST(Acceptance, a_stopped_listing_throws_and_leaves_no_partial_result) {
    for (unsigned threads : {1u, 3u}) {
        std::stop_source early;
        // Requested before the call, so the listing and the class search must both notice a stop
        // that is already set when they begin.
        early.request_stop();
        AcceptanceOptions options = Method(AcceptMethod::Yield, 90, 3000);
        options.monteCarlo.threads = threads;
        options.monteCarlo.stop = early.get_token();
        EXPECT_THROW(RunAcceptance(Regulator(), options), AcceptanceStopped);
        EXPECT_THROW(FindToleranceClass(Regulator(), options), AcceptanceStopped);

        std::stop_source midway;
        options.monteCarlo.stop = midway.get_token();
        std::size_t calls = 0;
        // The stop is requested from inside the progress call, once three steps are reported,
        // while most of the pairs are still open. calls is an ordinary counter without a lock, so
        // progress calls must not overlap even when several threads draw.
        EXPECT_THROW(RunAcceptance(Regulator(), options,
                                   [&](std::size_t done, std::size_t) {
                                       ++calls;
                                       if (done >= 3) midway.request_stop();
                                   }),
                     AcceptanceStopped);
        // This source is stopped from the callback alone, so at least one call must have come
        // before the exception.
        EXPECT_GE(calls, 1u);
    }
    // A token nobody stops changes nothing.
    std::stop_source unused;
    AcceptanceOptions options = Method(AcceptMethod::Yield, 90, 3000);
    const AcceptanceResult plain = RunAcceptance(Regulator(), options);
    options.monteCarlo.stop = unused.get_token();
    const AcceptanceResult withToken = RunAcceptance(Regulator(), options);
    EXPECT_EQ(withToken.design.rows, plain.design.rows);
    EXPECT_EQ(withToken.yieldPct, plain.yieldPct);
}

// Rss and Yield hand back each row's RSS band (the picture draws it), the band of that row's
// own resistors; misses carry theirs too.
TEST(Acceptance, rss_and_yield_rows_carry_their_own_rss_band) {
    const DesignRequest request = Regulator();
    ModelInputs model = WorkedModel();
    // The pin current is copied over because the bands are compared for exact equality; a model
    // without it would give slightly different ends.
    model.ipin = request.ipin;
    for (AcceptMethod method : {AcceptMethod::Rss, AcceptMethod::Yield}) {
        const AcceptanceResult result = RunAcceptance(request, Method(method, 90, 500));
        ASSERT_EQ(result.rss.size(), result.design.rows.size());
        ASSERT_GT(result.rss.size(), 3u);
        // The first and the last row are enough to reveal bands that are shifted against the rows
        // or left in another order.
        for (std::size_t k : {std::size_t{0}, result.rss.size() - 1}) {
            const DesignRow& row = result.design.rows[k];
            const RssBand band = RssBandOf(model, row.r1_ohm, row.r2_ohm);
            EXPECT_EQ(result.rss[k].lo, band.lo);
            EXPECT_EQ(result.rss[k].hi, band.hi);
        }
    }
    DesignRequest narrow = request;
    // About +-0.6 % around 3.3, too narrow for a band to fit, so the result consists of misses.
    narrow.window = {3.28, 3.32};
    const AcceptanceResult misses = RunAcceptance(narrow, Method(AcceptMethod::Rss));
    ASSERT_FALSE(misses.design.closestMisses.empty());
    EXPECT_EQ(misses.missRss.size(), misses.design.closestMisses.size());
    // Under Worst no bands are computed, so the vector is empty and not parallel to the rows. Code
    // that reads it by row index has to check for that.
    EXPECT_TRUE(RunAcceptance(request, Method(AcceptMethod::Worst)).rss.empty());
}

TEST(Acceptance, sort_yield_ranks_by_yield_then_error_then_table_and_top_keeps_the_head) {
    DesignRequest request = Regulator();
    AcceptanceOptions options = Method(AcceptMethod::Yield, 95, 2000);
    options.sortByYield = true;
    const AcceptanceResult all = RunAcceptance(request, options);
    const auto& rows = all.design.rows;
    ASSERT_GT(rows.size(), 6u);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        // Ends the test at the first rise in yield. Among equal yields the size of the error
        // decides, whatever its sign.
        ASSERT_GE(all.yieldPct[k - 1], all.yieldPct[k]);
        if (all.yieldPct[k - 1] == all.yieldPct[k]) {
            EXPECT_LE(std::fabs(rows[k - 1].error_pct), std::fabs(rows[k].error_pct));
        }
    }
    request.top = 4;
    const AcceptanceResult top = RunAcceptance(request, options);
    // The count covers all accepted pairs, not the four shown. Rows and yields must be cut to the
    // same length.
    EXPECT_EQ(top.design.feasibleCount, rows.size());
    EXPECT_EQ(top.design.rows, std::vector<DesignRow>(rows.begin(), rows.begin() + 4));
    EXPECT_EQ(top.yieldPct, std::vector<double>(all.yieldPct.begin(), all.yieldPct.begin() + 4));

    // 2k/1k and 4k/2k scale every sample by a power of two: the same yield and error, so
    // table order decides; 3.9k/2k sits off centre with a lower yield and comes last.
    DesignRequest tied;
    tied.vout = 2.4;
    tied.window = {2.4 * 0.97, 2.4 * 1.03};
    tied.vs = {0.8, 0.79, 0.81};
    tied.tol1 = 0.01;
    tied.tol2 = 0.01;
    // The values stand out of order on purpose of the tie: 4k comes first in the stock, yet 2k
    // over 1k leads the result, so table order goes by value and not by place in the list. The
    // values carry no tolerance of their own, hence tol1 and tol2 above.
    tied.stock = {{4e3, {}, 1}, {1e3, {}, 2}, {2e3, {}, 3}, {3.9e3, {}, 4}};
    // Lets the off-centre pair in whatever its yield. Its nominal output is 0.8 x 2.95 = 2.36,
    // inside the window of 2.328 to 2.472.
    options.minYieldPct = 0;
    const AcceptanceResult ranked = RunAcceptance(tied, options);
    std::vector<std::pair<double, double>> order;
    for (const DesignRow& row : ranked.design.rows) order.push_back({row.r1_ohm, row.r2_ohm});
    const std::vector<std::pair<double, double>> expected = {{2e3, 1e3}, {4e3, 2e3}, {3.9e3, 2e3}};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(ranked.yieldPct.size(), 3u);
    EXPECT_EQ(ranked.yieldPct[0], ranked.yieldPct[1]);
    EXPECT_GT(ranked.yieldPct[1], ranked.yieldPct[2]);
}

TEST(Acceptance, rss_misses_are_the_bands_that_leave_the_window_by_the_least) {
    DesignRequest request = Regulator();
    request.window = {3.3 * 0.99, 3.3 * 1.01};
    const AcceptanceResult result = RunAcceptance(request, Method(AcceptMethod::Rss));
    ASSERT_EQ(result.design.feasibleCount, 0u);
    ASSERT_EQ(result.design.closestMisses.size(), ClosestMissCount);
    ModelInputs model = WorkedModel();
    model.ipin = request.ipin;
    // Room is the distance from the band to the nearer window edge, negative once the band sticks
    // out. For the window 3.267 to 3.333 a band from 3.25 to 3.34 has min(-0.017, -0.007) =
    // -0.017. The best miss is the one with the largest room.
    const auto room = [&](const DesignRow& row) {
        const RssBand band = RssBandOf(model, row.r1_ohm, 0.01, row.r2_ohm, 0.01);
        return std::min(band.lo - request.window.lo, request.window.hi - band.hi);
    };
    // Starts at infinity so that the first row always passes. After the loop it holds the room of
    // the last miss shown, which the check below uses as its threshold.
    double worstShown = std::numeric_limits<double>::infinity();
    for (const DesignRow& row : result.design.closestMisses) {
        EXPECT_LE(room(row), worstShown);
        worstShown = room(row);
    }
    // No candidate left out has more room than the last shown.
    request.window = {3.3 * 0.99, 3.3 * 1.01};
    // A yield minimum of 0 with a single sample is a cheap way to list every candidate, as the
    // nominal output alone then decides.
    AcceptanceOptions loose = Method(AcceptMethod::Yield, 0, 1);
    for (const DesignRow& row : RunAcceptance(request, loose).design.rows) {
        if (PairsOf(result.design.closestMisses).count({row.r1_ohm, row.r2_ohm}) == 0) {
            EXPECT_LE(room(row), worstShown);
        }
    }
}

TEST(Acceptance, temperature_drift_widens_every_tolerance_in_every_method) {
    // 100 ppm from -40 to 85 degrees: 65 degrees from 25, 0.65 % more.
    const double drift = TemperatureDrift(100, {-40, 85});
    EXPECT_EQ(0.01 + drift, WidenedTolerance(0.01, 100, {-40, 85}));
    DesignRequest drifting = Regulator();
    drifting.window = {3.3 * 0.9, 3.3 * 1.1};
    drifting.drift1 = drift;
    drifting.drift2 = drift;
    DesignRequest widened = Regulator();
    widened.window = drifting.window;
    widened.tol1 = 0.01 + drift;
    widened.tol2 = 0.01 + drift;
    for (AcceptMethod method : {AcceptMethod::Worst, AcceptMethod::Rss, AcceptMethod::Yield}) {
        const AcceptanceResult a = RunAcceptance(drifting, Method(method, 99, 500));
        const AcceptanceResult b = RunAcceptance(widened, Method(method, 99, 500));
        // Rows and yields are compared exactly, so the drift has to be added to the tolerance
        // before anything is computed from it, in the same way for all three methods.
        EXPECT_EQ(a.design.rows, b.design.rows);
        EXPECT_EQ(a.yieldPct, b.yieldPct);
        EXPECT_GT(a.design.rows.size(), 0u);
    }
    EXPECT_NE(RunAcceptance(drifting, Method(AcceptMethod::Worst)).design.rows,
              RunAcceptance(Regulator(), Method(AcceptMethod::Worst)).design.rows);

    // A stock value's own tolerance drifts by each place's own coefficient.
    DesignRequest stock = WorkedPair({3.0, 3.9});
    // Different drifts show which one goes where: 0.01 + 0.002 = 0.012 for the first resistor and
    // 0.01 + 0.004 = 0.014 for the second. Swapped drifts would change both ends of the worst
    // case.
    stock.drift1 = 0.002;
    stock.drift2 = 0.004;
    const AcceptanceResult listed = RunAcceptance(stock, Method(AcceptMethod::Worst));
    ASSERT_EQ(listed.design.rows.size(), 1u);
    const WorstCase expected = WorstCaseOf(WorkedModel(), 33e3, 0.012, 10e3, 0.014);
    EXPECT_EQ(listed.design.rows[0].vmin_v, expected.vmin);
    EXPECT_EQ(listed.design.rows[0].vmax_v, expected.vmax);
}

TEST(Acceptance, a_drift_that_widens_a_tolerance_to_100_percent_is_refused_just_below_is_not) {
    DesignRequest request = Regulator();
    // 0.5 + 0.5 is exactly 1, which would let the resistor fall to zero ohms. The error names the
    // drift option, not the tolerance.
    request.tol1 = 0.5;
    request.drift1 = 0.5;
    try {
        RunAcceptance(request, Method(AcceptMethod::Worst));
        FAIL() << "a tolerance of 100 % was accepted";
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.option(), "--tcr1");
    }
    request.drift1 = Down(1.0) - 0.5;  // 0.5 + this is the double just below 1
    EXPECT_NO_THROW(RunAcceptance(request, Method(AcceptMethod::Worst)));
    // Reset to zero, so the negative drift of the second resistor is the only thing left to
    // refuse.
    request.drift1 = 0;
    request.drift2 = -1e-3;
    EXPECT_THROW(RunAcceptance(request, Method(AcceptMethod::Worst)), DesignOptionError);
}

TEST(FindClass, names_the_loosest_class_whose_listing_has_a_pair) {
    DesignRequest request = Regulator();
    // A reference of +-0.5 % leaves more of the +-3 % window to the resistors.
    request.vs = {0.8, 0.796, 0.804};
    const ClassSearch search = FindToleranceClass(request, Method(AcceptMethod::Worst));
    ASSERT_TRUE(search.tolerance);
    // The class before it lists nothing, the class itself what the search returned.
    const double* found =
        std::find(std::begin(ToleranceClasses), std::end(ToleranceClasses), *search.tolerance);
    // The element before the found one is read below, so the class may not be the first in the
    // table.
    ASSERT_NE(found, std::begin(ToleranceClasses));
    EXPECT_EQ(*search.tolerance, 0.01);
    EXPECT_EQ(RunDesign(WithToleranceClass(request, found[-1])).feasibleCount, 0u);
    EXPECT_EQ(search.result.design.rows, RunDesign(WithToleranceClass(request, *found)).rows);

    // A stock list's own tolerances give way to the class.
    DesignRequest stock = WorkedPair({3.3, 3.6});
    // With 20 % on the 33k the output could fall to about 2.85, far below 3.3. At 1 % for both
    // resistors it stays between 3.337 and 3.546 and fits, so the pair is found only if the class
    // replaces this value. At 2 % the low end would be about 3.286, just outside.
    stock.stock[0].tolerance = 0.2;
    const ClassSearch fromStock = FindToleranceClass(stock, Method(AcceptMethod::Worst));
    ASSERT_TRUE(fromStock.tolerance);
    EXPECT_EQ(*fromStock.tolerance, 0.01);
    EXPECT_EQ(fromStock.result.design.rows.size(), 1u);
}

TEST(FindClass, finds_nothing_when_even_the_finest_class_misses_and_keeps_its_misses) {
    DesignRequest request = Regulator();
    // 0.788 / 0.8 = 0.985, so the reference alone uses up the window and nothing remains for the
    // resistors.
    request.window = {3.3 * 0.985, 3.3 * 1.015};  // no wider than the reference's own spread
    std::vector<double> tried;
    const ClassSearch search = FindToleranceClass(request, Method(AcceptMethod::Worst), {},
                                                  [&](double t) { tried.push_back(t); });
    EXPECT_FALSE(search.tolerance);
    // The callback must have seen every class once, in table order, which shows that the search
    // gave up only after the last one.
    EXPECT_EQ(tried, std::vector<double>(std::begin(ToleranceClasses), std::end(ToleranceClasses)));
    EXPECT_FALSE(search.result.design.closestMisses.empty());
}

TEST(FindClass, a_yield_search_that_finds_nothing_shows_the_finest_classs_misses) {
    DesignRequest request = Regulator();
    request.range = OhmRange{1e4, 1e5};
    request.window = {3.3 * 0.99, 3.3 * 1.01};  // narrower than the reference's own spread
    const AcceptanceOptions yield = Method(AcceptMethod::Yield, 99.9, 500);
    const ClassSearch search = FindToleranceClass(request, yield);
    EXPECT_FALSE(search.tolerance);
    // An independent run at the last and finest class. The search must hand back precisely its
    // misses and their yields, not those of a looser class it tried earlier.
    const AcceptanceResult finest =
        RunAcceptance(WithToleranceClass(request, std::end(ToleranceClasses)[-1]), yield);
    ASSERT_FALSE(finest.design.closestMisses.empty());
    EXPECT_EQ(search.result.design.closestMisses, finest.design.closestMisses);
    EXPECT_EQ(search.result.missYieldPct, finest.missYieldPct);
}

// A listing holds at most rowLimit rows in every method: a larger --top is refused once more
// pairs than that are accepted, and a smaller one keeps its head with the count exact.
TEST(Acceptance, every_method_refuses_more_rows_than_the_row_limit_whatever_top_asks) {
    for (const AcceptanceOptions& options : {Method(AcceptMethod::Worst), Method(AcceptMethod::Rss),
                                             Method(AcceptMethod::Yield, 50, 200)}) {
        DesignRequest request = Regulator();
        request.window = {3.3 * 0.92, 3.3 * 1.08};
        const AcceptanceResult all = RunAcceptance(request, options);
        const std::size_t fit = all.design.feasibleCount;
        ASSERT_GT(fit, 10u);
        // One row fewer than the accepted pairs. With 100 pairs the limit is 99, so asking for 110
        // is refused and so is asking for no top at all, while 7 is allowed and still reports 100
        // pairs.
        request.rowLimit = fit - 1;
        request.top = fit + 10;
        EXPECT_THROW(RunAcceptance(request, options), DesignOptionError);
        request.top.reset();
        EXPECT_THROW(RunAcceptance(request, options), DesignOptionError);
        request.top = 7;
        const AcceptanceResult head = RunAcceptance(request, options);
        EXPECT_EQ(head.design.feasibleCount, fit);
        EXPECT_EQ(head.design.rows,
                  std::vector<DesignRow>(all.design.rows.begin(), all.design.rows.begin() + 7));
    }
}

// The draws of every pass (the accepting runs, and the misses' full runs when nothing fits) and
// of every class a search may try count against one bound, checked before the first draw. Where
// a second pass for the misses would not fit, the pairs are counted in full at once instead.
TEST(Acceptance, a_yield_run_is_bounded_over_all_its_passes_and_classes_before_it_draws) {
    const DesignRequest request = Regulator();
    const AcceptanceResult rss = RunAcceptance(request, Method(AcceptMethod::Rss));
    // Candidates depend on the nominal output and not on the method, so the count from the RSS
    // run, which draws nothing, also holds for the yield runs.
    const std::size_t pairs = rss.candidateCount;
    const double candidates = static_cast<double>(pairs);
    // The bound is 2e9 draws. With 221 pairs the sample count that exceeds it further down is
    // about 9.5 million, still below 10 million.
    ASSERT_GT(pairs, 220u);  // so that 10 million samples a pair are more than 2e9 draws

    const auto draws = [&](std::size_t samples, bool findClass) {
        return YieldDrawBound(request, Method(AcceptMethod::Yield, 99, samples), findClass);
    };
    EXPECT_EQ(draws(500, false), 2 * candidates * 500);  // room for the misses' pass
    EXPECT_EQ(draws(500, true), 7 * candidates * 500);   // six classes and those misses
    // One pass then takes about 1.5e9 draws, which fits under the bound of 2e9, but two would take
    // 3e9. The reported figure is therefore a single pass and not twice that.
    const auto onePass = static_cast<std::size_t>(1.5e9 / candidates);
    EXPECT_EQ(draws(onePass, false), candidates * onePass);  // counted in full at once
    EXPECT_EQ(YieldDrawBound(request, Method(AcceptMethod::Rss), true), 0);

    // About 2.1e9 draws even in a single pass, so counting in full at once cannot bring it under
    // the bound either.
    const auto tooMany = static_cast<std::size_t>(2.1e9 / candidates) + 1;
    try {
        RunAcceptance(request, Method(AcceptMethod::Yield, 99, tooMany));
        ADD_FAILURE() << "a run over the bound was not refused";
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.option(), "--accept");
        EXPECT_NE(std::string(e.what()).find("would draw up to"), std::string::npos) << e.what();
        // A window words it from the bound it was refused at.
        EXPECT_EQ(e.fault().problem, OptionProblem::TooMany);
        EXPECT_EQ(e.fault().number, 2e9);
    }
    // A search each of whose classes stays within the bound is refused as a whole.
    const auto perClass = static_cast<std::size_t>(0.5e9 / candidates);
    EXPECT_THROW(FindToleranceClass(request, Method(AcceptMethod::Yield, 99, perClass)),
                 DesignOptionError);
}

TEST(AcceptanceWriter, yield_column_follows_the_engines_columns_in_every_format) {
    DesignRow row;
    row.r1_ohm = 33e3;
    row.r2_ohm = 10e3;
    row.vnom_v = 3.44;
    const std::vector<DesignRow> rows{row};
    const std::vector<double> yields{99.995};
    // A null pointer leaves the yield column out, while a pointer to an empty vector asks for the
    // column with no values. The checks below depend on that difference: without yields the output
    // equals WriteRows, and with an empty vector and no rows the header still ends in yield_pct.
    const auto written = [&](RowFormat format, const std::vector<DesignRow>& r,
                             const std::vector<double>* y) {
        std::ostringstream out;
        WriteAcceptedRows(out, format, r, nullptr, y);
        return out.str();
    };
    std::ostringstream plain;
    WriteRows(plain, RowFormat::Csv, rows);
    EXPECT_EQ(written(RowFormat::Csv, rows, nullptr), plain.str());
    const std::string csv = written(RowFormat::Csv, rows, &yields);
    EXPECT_NE(csv.find("power_w,yield_pct\n"), std::string::npos);
    // The tail is eight characters long: the comma, 99.995 and the line break. The yield is
    // written in short form here, unlike voltages, which get 17 digits.
    EXPECT_EQ(csv.substr(csv.size() - 8), ",99.995\n");
    const std::vector<double> none;
    EXPECT_EQ(written(RowFormat::Csv, {}, &none).substr(0, 7), "r1_ohm,");
    EXPECT_NE(written(RowFormat::Csv, {}, &none).find(",yield_pct\n"), std::string::npos);
    EXPECT_EQ(written(RowFormat::JsonLines, rows, &yields)
                  .substr(written(RowFormat::JsonLines, rows, &yields).size() - 20),
              "\"yield_pct\":99.995}\n");
    // Text rounds to three decimals: 99.9995 is a tie in decimal but not in binary.
    const std::vector<double> tie{99.9995};
    const std::string text = written(RowFormat::Text, rows, &tie);
    EXPECT_NE(text.find(" yield_pct\n"), std::string::npos);
    char expected[32];
    // The expected text comes from the same binary value through printf, so the test does not
    // assume on which side of the tie it is stored. Seven characters match 99.999 and the line
    // break.
    std::snprintf(expected, sizeof expected, "%.3f\n", 99.9995);
    EXPECT_EQ(text.substr(text.size() - 7), expected);
    // One row with no yield is a mismatch. Values are matched to rows by index, so the writer must
    // refuse unequal lengths.
    EXPECT_THROW(written(RowFormat::Text, rows, &none), std::invalid_argument);
}

TEST(AcceptanceWriter, rss_band_columns_come_before_the_yield_in_every_format) {
    DesignRow row;
    row.r1_ohm = 33e3;
    row.r2_ohm = 10e3;
    row.vnom_v = 3.44;
    const std::vector<DesignRow> rows{row};
    RssBand band;
    // 3.25 and 3.625 are exact in binary, so they stay short even when written with 17 digits.
    // That keeps the expected texts below readable.
    band.lo = 3.25;
    band.hi = 3.625;
    std::vector<RssBand> bands{band};
    const std::vector<double> yields{99.5};
    // Captures the bands by reference, so a change to them shows in every later call.
    const auto written = [&](RowFormat format, const std::vector<double>* y) {
        std::ostringstream out;
        WriteAcceptedRows(out, format, rows, &bands, y);
        return out.str();
    };
    const std::string csv = written(RowFormat::Csv, &yields);
    EXPECT_NE(csv.find("power_w,rss_lo_v,rss_hi_v,yield_pct\n"), std::string::npos);
    EXPECT_EQ(csv.substr(csv.size() - 17), ",3.25,3.625,99.5\n");
    EXPECT_NE(written(RowFormat::Csv, nullptr).find("power_w,rss_lo_v,rss_hi_v\n"),
              std::string::npos);
    const std::string json = written(RowFormat::JsonLines, &yields);
    EXPECT_NE(json.find(",\"rss_lo_v\":3.25,\"rss_hi_v\":3.625,\"yield_pct\":99.5}\n"),
              std::string::npos);
    const std::string text = written(RowFormat::Text, nullptr);
    EXPECT_NE(text.find(" rss_lo_v  rss_hi_v\n"), std::string::npos);
    // The band's ends are voltages, exact to 17 digits as the engine's are.
    bands[0].lo = 3.3;
    // 3.3 has no exact binary form, so its 17 digits end in ...98. A writer that shortened the
    // number would print 3.3 and fail here.
    EXPECT_NE(written(RowFormat::Csv, nullptr).find(",3.2999999999999998,3.625\n"),
              std::string::npos);
    // This text was written before the lower end was changed, so it still shows 3.25, padded to
    // five decimals.
    EXPECT_NE(text.find("  3.25000   3.62500\n"), std::string::npos);
    const std::vector<RssBand> noBands;
    // The bands follow the same rule as the yields: one for each row, or none by a null pointer.
    EXPECT_THROW(
        {
            std::ostringstream out;
            WriteAcceptedRows(out, RowFormat::Csv, rows, &noBands, nullptr);
        },
        std::invalid_argument);
}

namespace {

// A complete and valid set of texts. Each case below starts from a fresh copy and spoils it, so
// the refusal can be traced to that edit.
DesignOptionTexts RegulatorTexts() {
    DesignOptionTexts t;
    t.vout = "3.3";
    t.window = "3%";
    t.vsense = "0.8";
    t.vsenseMin = "0.788";
    t.vsenseMax = "0.812";
    t.series = "E96";
    return t;
}

using Edit = std::function<void(DesignOptionTexts&, StatisticsOptionTexts&)>;

// Returns the name of the option that the parser refused, or an empty string if it accepted the
// texts. Only the first refusal is seen, so a case with two faults also tests which check comes
// first.
std::string FailingOption(const Edit& edit) {
    DesignOptionTexts design = RegulatorTexts();
    StatisticsOptionTexts statistics;
    edit(design, statistics);
    try {
        ParseStatisticsOptions(design, statistics);
    } catch (const DesignOptionError& e) {
        return e.option();
    }
    return "";
}

}  // namespace

TEST(StatisticsDesignOptions, each_bad_text_alone_is_refused_naming_its_option) {
    // The sampling cases set yield:99 as well, because without it the same option would be refused
    // for lacking a sampling run and not for its bad value. Of the widening cases, 50 % plus 5000
    // ppm x 125 degrees makes 112.5 %. In the last case two texts are bad, as 3.3 lies outside
    // 4:5, and the window has to be the one reported.
    const struct {
        const char* option;
        Edit edit;
    } cases[] = {
        {"--accept", [](auto&, auto& s) { s.accept = "best"; }},
        {"--accept", [](auto&, auto& s) { s.accept = "yield"; }},
        {"--accept", [](auto&, auto& s) { s.accept = "yield:"; }},
        {"--accept", [](auto&, auto& s) { s.accept = "yield:100.0001"; }},
        {"--accept", [](auto&, auto& s) { s.accept = "yield:-0.5"; }},
        {"--tcr", [](auto&, auto& s) { s.tcr = "-1"; }},
        {"--tcr1", [](auto&, auto& s) { s.tcr1 = "abc"; }},
        {"--tcr2", [](auto&, auto& s) { s.tcr2 = "-0.001"; }},
        {"--temp", [](auto&, auto& s) { s.temp = "85:-40"; }},
        {"--temp", [](auto&, auto& s) { s.temp = "-40"; }},
        {"--samples", [](auto&, auto& s) { s.accept = "yield:99", s.samples = "0"; }},
        {"--samples", [](auto&, auto& s) { s.accept = "yield:99", s.samples = "10000001"; }},
        {"--seed", [](auto&, auto& s) { s.accept = "yield:99", s.seed = "-1"; }},
        {"--dist", [](auto&, auto& s) { s.accept = "yield:99", s.dist = "gauss"; }},
        // Sampling options without sampling, and combinations that cannot hold.
        {"--samples", [](auto&, auto& s) { s.accept = "rss", s.samples = "1000"; }},
        {"--dist", [](auto&, auto& s) { s.dist = "normal"; }},
        {"--sort", [](auto& d, auto& s) { d.sort = "yield", s.accept = "rss"; }},
        {"--sort", [](auto& d, auto&) { d.sort = "yield"; }},
        {"--find-class", [](auto& d, auto& s) { d.tol2 = "1%", s.findClass = true; }},
        // 100 % widening: 25:125 is 100 degrees, 10000 ppm a degree is 100 % on its own.
        {"--tcr", [](auto&, auto& s) { s.tcr = "10000", s.temp = "25:125"; }},
        {"--tcr2", [](auto&, auto& s) { s.tcr2 = "10000", s.temp = "-75:25"; }},
        {"--tcr", [](auto& d, auto& s) { d.tol = "50%", s.tcr = "5000", s.temp = "25:150"; }},
        // The engine's own options come first.
        {"--window", [](auto& d, auto& s) { d.window = "4:5", s.accept = "best"; }},
    };
    for (const auto& c : cases) EXPECT_EQ(FailingOption(c.edit), c.option) << c.option;
}

TEST(StatisticsDesignOptions, texts_at_each_bound_are_taken) {
    const auto parsed = [](const Edit& edit) {
        DesignOptionTexts design = RegulatorTexts();
        StatisticsOptionTexts statistics;
        edit(design, statistics);
        return ParseStatisticsOptions(design, statistics);
    };
    // 100 and 0 are the ends of the allowed range. The method name is read without regard to case,
    // and a percent sign may follow the number.
    EXPECT_EQ(parsed([](auto&, auto& s) { s.accept = "yield:100"; }).acceptance.minYieldPct, 100);
    EXPECT_EQ(parsed([](auto&, auto& s) { s.accept = "YIELD:0%"; }).acceptance.minYieldPct, 0);
    EXPECT_EQ(parsed([](auto&, auto& s) { s.accept = "Rss"; }).acceptance.method,
              AcceptMethod::Rss);
    // 10000000 is the largest sample count allowed and 18446744073709551615 is 2^64 - 1, the
    // largest 64-bit seed. A parser that went through a signed or floating-point type would lose
    // the latter.
    const StatisticsRequest sampled = parsed([](auto& d, auto& s) {
        s.accept = "yield:99.5", s.samples = "10000000", s.seed = "18446744073709551615",
        s.dist = "normal", d.sort = "Yield";
    });
    EXPECT_EQ(sampled.acceptance.method, AcceptMethod::Yield);
    EXPECT_EQ(sampled.acceptance.minYieldPct, 99.5);
    EXPECT_EQ(sampled.acceptance.monteCarlo.samples, MaxSamples);
    EXPECT_EQ(sampled.acceptance.monteCarlo.seed, 18446744073709551615ull);
    EXPECT_EQ(sampled.acceptance.monteCarlo.distribution, Distribution::Normal);
    EXPECT_TRUE(sampled.acceptance.sortByYield);
    // Sorting by yield is a flag on the acceptance side. The engine's own key stays at table
    // order, which also settles ties between equal yields and errors.
    EXPECT_EQ(sampled.design.sort, SortOrder::Table);

    // --tcr stands for both, each of --tcr1 and --tcr2 for its own resistor.
    const StatisticsRequest drift =
        parsed([](auto&, auto& s) { s.tcr = "100", s.tcr2 = "25ppm", s.temp = "-40:85"; });
    // The general coefficient reaches the first resistor, 100 ppm x 65 degrees = 0.0065. The
    // second has its own, which takes precedence: 25 ppm x 65 = 0.001625.
    EXPECT_EQ(drift.design.drift1, TemperatureDrift(100, {-40, 85}));
    EXPECT_EQ(drift.design.drift2, TemperatureDrift(25, {-40, 85}));
    // Without a temperature range a coefficient causes no drift, so the tolerances stay as given.
    EXPECT_EQ(parsed([](auto&, auto& s) { s.tcr = "100"; }).design.drift1, 0);
    EXPECT_TRUE(parsed([](auto&, auto& s) { s.findClass = true; }).findClass);
}
