// The statistics of pairs of legs: each resistor its own source in the band, the Monte Carlo
// runs, the acceptance listings and a pair's details; single legs give today's numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <stop_token>
#include <string>
#include <tuple>
#include <vector>

#include "design/Acceptance.h"
#include "design/Candidates.h"
#include "design/Design.h"
#include "design/Legs.h"
#include "design/OptionError.h"
#include "design/PairDetails.h"
#include "design/Statistics.h"

using namespace rezmora::design;
using rezmora::ESeries;

namespace {

struct ModelCase {
    const char* name;
    Topology topology;
    Spread vs;
    Spread ipin;
};

const ModelCase Models[] = {
    {"fb, pin current", Topology::Fb, {0.8, 0.788, 0.812}, {10e-9, -50e-9, 80e-9}},
    {"fb, none", Topology::Fb, {0.6, 0.594, 0.606}, {0, 0, 0}},
    {"adj, pin current", Topology::Adj, {1.25, 1.225, 1.27}, {50e-6, 20e-6, 100e-6}},
};

ModelInputs ModelOf(const ModelCase& c) {
    ModelInputs m;
    m.topology = c.topology;
    m.vs = c.vs;
    m.ipin = c.ipin;
    return m;
}

void ExpectSameSummary(const MonteCarloSummary& a, const MonteCarloSummary& b) {
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.stddev, b.stddev);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.high, b.high);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.inWindow, b.inWindow);
    EXPECT_EQ(a.yieldPct, b.yieldPct);
}

void ExpectSameShare(const RssShare& a, const RssShare& b) {
    EXPECT_EQ(a.contributionV, b.contributionV);
    EXPECT_EQ(a.sharePct, b.sharePct);
}

void ExpectSameCorner(const Corner& a, const Corner& b) {
    EXPECT_EQ(a.r1, b.r1);
    EXPECT_EQ(a.r2, b.r2);
    EXPECT_EQ(a.vs, b.vs);
    EXPECT_EQ(a.ipin, b.ipin);
    EXPECT_EQ(a.r1Ohm, b.r1Ohm);
    EXPECT_EQ(a.r2Ohm, b.r2Ohm);
    EXPECT_EQ(a.voutV, b.voutV);
}

// Output near the nominal with every resistor of the legs at its own value, the rest typical.
double VoutOf(const ModelInputs& m, const ResistorLeg& r1, const ResistorLeg& r2) {
    return Vout(m.topology, LegNominal(r1), LegNominal(r2), m.vs.typ, m.ipin.typ);
}

// A leg with one of its resistors replaced.
ResistorLeg With(ResistorLeg leg, int part, double ohms) {
    (part == 0 ? leg.a : leg.b) = ohms;
    return leg;
}

}  // namespace

// A pair of single legs is the pair itself: the band, every run and the details come out as the
// pair functions give them, to the last bit.
TEST(LegStatistics, single_legs_give_the_pairs_numbers_bit_for_bit) {
    for (const ModelCase& c : Models) {
        SCOPED_TRACE(c.name);
        const ModelInputs m = ModelOf(c);
        const double r1 = 33e3, t1 = 0.01, r2 = 10.2e3, t2 = 0.0137;
        const ResistorLeg l1 = SingleLeg(r1, t1);
        const ResistorLeg l2 = SingleLeg(r2, t2);

        const RssBand pair = RssBandOf(m, r1, t1, r2, t2);
        const RssBand legs = RssBandOf(m, l1, l2);
        EXPECT_EQ(legs.vnom, pair.vnom);
        EXPECT_EQ(legs.lo, pair.lo);
        EXPECT_EQ(legs.hi, pair.hi);
        EXPECT_EQ(legs.minus, pair.minus);
        EXPECT_EQ(legs.plus, pair.plus);
        const RssContributions pc = RssContributionsOf(m, r1, t1, r2, t2);
        const LegRssContributions lc = RssContributionsOf(m, l1, l2);
        EXPECT_EQ(lc.r1a, pc.r1);
        EXPECT_EQ(lc.r2a, pc.r2);
        EXPECT_EQ(lc.r1b, 0);
        EXPECT_EQ(lc.r2b, 0);

        const OutputWindow window{pair.vnom * 0.985, pair.vnom * 1.01};
        for (Distribution dist : {Distribution::Uniform, Distribution::Normal}) {
            MonteCarloOptions o;
            o.samples = 5000;
            o.seed = 11;
            o.distribution = dist;
            o.threads = 2;
            ExpectSameSummary(MonteCarlo(m, l1, l2, o, window),
                              MonteCarlo(m, r1, t1, r2, t2, o, window));
            EXPECT_EQ(CountInWindow(m, l1, l2, o, window),
                      CountInWindow(m, r1, t1, r2, t2, o, window));
            EXPECT_EQ(CountInWindowUnlessOutside(m, l1, l2, o, window, 100),
                      CountInWindowUnlessOutside(m, r1, t1, r2, t2, o, window, 100));
        }

        AnalyzeRequest request;
        request.r1 = r1;
        request.r2 = r2;
        request.model = m;
        request.model.t1 = t1;
        request.model.t2 = t2;
        request.drift1 = 0.001;
        request.vout = pair.vnom * 1.001;
        request.window = window;
        request.monteCarlo.samples = 4000;
        const PairDetails want = RunPairDetails(request);
        const PairDetails got = RunPairDetails(request, {l1, l2});
        ASSERT_TRUE(got.legs);
        const AnalysisResult& a = got.analysis;
        const AnalysisResult& b = want.analysis;
        EXPECT_EQ(std::tie(a.r1Ohm, a.r2Ohm, a.tol1Pct, a.tol2Pct, a.vnomV, a.vminV, a.vmaxV),
                  std::tie(b.r1Ohm, b.r2Ohm, b.tol1Pct, b.tol2Pct, b.vnomV, b.vminV, b.vmaxV));
        EXPECT_EQ(std::tie(a.rssLoV, a.rssHiV, a.meanV, a.stddevV, a.p0135V, a.p99865V),
                  std::tie(b.rssLoV, b.rssHiV, b.meanV, b.stddevV, b.p0135V, b.p99865V));
        EXPECT_EQ(a.yieldPct, b.yieldPct);
        EXPECT_EQ(got.tol1.ownPct, want.tol1.ownPct);
        EXPECT_EQ(got.tol1.driftPct, want.tol1.driftPct);
        ExpectSameCorner(got.corners.lowest, want.corners.lowest);
        ExpectSameCorner(got.corners.highest, want.corners.highest);
        for (auto [g, w] :
             {std::pair{&got.rssMinus, &want.rssMinus}, {&got.rssPlus, &want.rssPlus}}) {
            ExpectSameShare(g->r1, w->r1);
            ExpectSameShare(g->r2, w->r2);
            ExpectSameShare(g->vs, w->vs);
            ExpectSameShare(g->ipin, w->ipin);
            EXPECT_EQ(g->halfWidthV, w->halfWidthV);
        }
        ASSERT_EQ(got.histogram.bins.size(), want.histogram.bins.size());
        for (std::size_t k = 0; k < got.histogram.bins.size(); ++k) {
            EXPECT_EQ(got.histogram.bins[k].count, want.histogram.bins[k].count);
            EXPECT_EQ(got.histogram.bins[k].lo, want.histogram.bins[k].lo);
        }
        EXPECT_EQ(std::tie(got.idivNominalA, got.idivLowestA, got.p1W, got.p2W),
                  std::tie(want.idivNominalA, want.idivLowestA, want.p1W, want.p2W));
        EXPECT_EQ(got.code1, want.code1);
        EXPECT_EQ(got.code2, want.code2);
    }
}

// Each resistor's contribution is its tolerance times its value times the output's sensitivity
// to it, through its leg; the band's half-widths are the root-sum-square of the contributions,
// and the details' shares of each side add to 100 %.
TEST(LegStatistics, band_of_legs_adds_each_resistors_contribution_in_quadrature) {
    const std::pair<ResistorLeg, ResistorLeg> pairs[] = {
        {{LegForm::Series, 27e3, 0.01, 5.6e3, 0.02}, {LegForm::Parallel, 22e3, 0.005, 47e3, 0.01}},
        {{LegForm::Parallel, 150e3, 0.01, 39e3, 0.01}, {LegForm::Series, 8.2e3, 0.01, 1.5e3, 0.05}},
        {SingleLeg(12e3, 0.01), {LegForm::Parallel, 10e3, 0.01, 10e3, 0.02}},
    };
    for (const ModelCase& c : Models) {
        const ModelInputs m = ModelOf(c);
        for (const auto& [l1, l2] : pairs) {
            SCOPED_TRACE(std::string(c.name) + ", R1 " + LegText({l1.a, l1.b, l1.form}));
            const LegRssContributions got = RssContributionsOf(m, l1, l2);
            // Central differences of the output in each resistor.
            const auto numeric = [&](int leg, int part) {
                const ResistorLeg& l = leg == 0 ? l1 : l2;
                if (l.form == LegForm::Single && part == 1) return 0.0;
                const double r = part == 0 ? l.a : l.b;
                const double t = part == 0 ? l.ta : l.tb;
                const double h = r * 1e-5;
                const auto at = [&](double v) {
                    return leg == 0 ? VoutOf(m, With(l1, part, v), l2)
                                    : VoutOf(m, l1, With(l2, part, v));
                };
                return t * r * std::fabs((at(r + h) - at(r - h)) / (2 * h));
            };
            const double want[4] = {numeric(0, 0), numeric(0, 1), numeric(1, 0), numeric(1, 1)};
            const double have[4] = {got.r1a, got.r1b, got.r2a, got.r2b};
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(have[k], want[k], 1e-6 * want[k] + 1e-15);

            const RssBand band = RssBandOf(m, l1, l2);
            const double resistors =
                got.r1a * got.r1a + got.r1b * got.r1b + got.r2a * got.r2a + got.r2b * got.r2b;
            EXPECT_NEAR(
                band.minus,
                std::sqrt(resistors + got.vsDown * got.vsDown + got.ipinDown * got.ipinDown),
                1e-15);
            EXPECT_NEAR(band.plus,
                        std::sqrt(resistors + got.vsUp * got.vsUp + got.ipinUp * got.ipinUp),
                        1e-15);

            AnalyzeRequest request;
            request.model = m;
            request.window = OutputWindow{band.vnom * 0.97, band.vnom * 1.03};
            request.monteCarlo.samples = 2000;
            const PairDetails d = RunPairDetails(request, {l1, l2});
            for (const RssSide* side : {&d.rssMinus, &d.rssPlus}) {
                EXPECT_NEAR(side->r1.sharePct + side->r1b.sharePct + side->r2.sharePct +
                                side->r2b.sharePct + side->vs.sharePct + side->ipin.sharePct,
                            100, 1e-9);
            }
            EXPECT_EQ(d.rssMinus.halfWidthV, band.minus);
            EXPECT_EQ(d.rssPlus.halfWidthV, band.plus);
            EXPECT_EQ(d.rssMinus.r1b.contributionV, got.r1b);
            // The corners over every resistor reach the legs' extremes exactly, and name each
            // resistor's end: at the lowest output of a feedback pin R1's resistors are low.
            EXPECT_EQ(d.corners.lowest.voutV, d.analysis.vminV);
            EXPECT_EQ(d.corners.highest.voutV, d.analysis.vmaxV);
            const bool fb = m.topology == Topology::Fb;
            EXPECT_EQ(d.corners.lowest.r1, fb ? CornerSide::Low : CornerSide::High);
            if (l1.form != LegForm::Single) {
                EXPECT_EQ(d.corners.lowest.r1b, d.corners.lowest.r1);
            }
            if (l2.form != LegForm::Single) {
                EXPECT_EQ(d.corners.highest.r2b, d.corners.highest.r2);
            }
        }
    }
}

// The run draws each resistor on its own: its yield agrees with a draw of every resistor by a
// generator of its own, well within the spread of two independent counts.
TEST(LegStatistics, yield_of_legs_agrees_with_a_brute_force_draw) {
    const ModelInputs m = ModelOf(Models[0]);
    const ResistorLeg l1{LegForm::Series, 27e3, 0.02, 5.6e3, 0.05};
    const ResistorLeg l2{LegForm::Parallel, 22e3, 0.01, 47e3, 0.05};
    const double vnom = RssBandOf(m, l1, l2).vnom;
    const OutputWindow window{vnom * 0.985, vnom * 1.015};
    constexpr std::size_t Samples = 200'000;
    MonteCarloOptions o;
    o.samples = Samples;
    o.seed = 5;
    const double yield = MonteCarlo(m, l1, l2, o, window).yieldPct / 100;

    std::mt19937_64 bits(20261217);
    std::uniform_real_distribution<double> unit(-1, 1);
    const auto draw = [&](double r, double t) { return r * (1 + t * unit(bits)); };
    std::size_t inside = 0;
    for (std::size_t k = 0; k < Samples; ++k) {
        const double a1 = draw(l1.a, l1.ta), b1 = draw(l1.b, l1.tb);
        const double a2 = draw(l2.a, l2.ta), b2 = draw(l2.b, l2.tb);
        const double vs = m.vs.min + (m.vs.max - m.vs.min) * (unit(bits) + 1) / 2;
        const double i = m.ipin.min + (m.ipin.max - m.ipin.min) * (unit(bits) + 1) / 2;
        const double v = Vout(m.topology, a1 + b1, a2 * b2 / (a2 + b2), vs, i);
        if (v >= window.lo && v <= window.hi) ++inside;
    }
    const double brute = static_cast<double>(inside) / Samples;
    ASSERT_GT(brute, 0.3);
    ASSERT_LT(brute, 0.97);  // a window that both edges cut into
    const double sigma = std::sqrt(2 * brute * (1 - brute) / Samples);
    EXPECT_NEAR(yield, brute, 5 * sigma);
    // Drawing only each leg as a whole at one tolerance would give another yield: the second
    // resistors' spread is counted.
    const double asOne =
        MonteCarlo(m, SingleLeg(l1.a + l1.b, l1.ta), SingleLeg(LegNominal(l2), l2.ta), o, window)
            .yieldPct /
        100;
    EXPECT_GT(std::fabs(asOne - yield), 10 * sigma);
}

namespace {

DesignRequest LegsRequest() {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.3 * 0.98, 3.3 * 1.02};
    r.vs = {0.8, 0.788, 0.812};
    r.ipin = {10e-9, -50e-9, 80e-9};
    r.series = {ESeries::E6};
    r.range = OhmRange{1e3, 100e3};
    r.tol1 = 0.01;
    r.tol2 = 0.01;
    r.legs = 2;
    return r;
}

using PartsKey = std::tuple<double, double, int, double, double, int>;

PartsKey KeyOf(const RowParts& p) {
    return {p.r1.a_ohm, p.r1.b_ohm.value_or(0), static_cast<int>(p.r1.form),
            p.r2.a_ohm, p.r2.b_ohm.value_or(0), static_cast<int>(p.r2.form)};
}

}  // namespace

// The RSS listing of legs accepts what a walk over every pair of legs accepts: nominal output
// in the window, within the filters and the limit on new values, the band of every resistor
// inside. Its rows are the worst-case listing's rows for the same pairs, in the asked order.
TEST(LegAcceptance, rss_lists_what_a_walk_over_every_pair_of_legs_accepts) {
    for (Topology topology : {Topology::Fb, Topology::Adj}) {
        DesignRequest r = LegsRequest();
        r.topology = topology;
        if (topology == Topology::Adj) {
            r.vs = {1.25, 1.245, 1.255};
            r.ipin = {50e-6, 45e-6, 55e-6};
        }
        r.window = {3.3 * 0.97, 3.3 * 1.03};  // room for the worst case of some
        if (topology == Topology::Fb) r.vs = {0.8, 0.796, 0.804};
        r.bom = {{10e3, std::nullopt, 1}, {4.7e3, std::nullopt, 2}};
        r.maxNew = 2;
        r.rtotMax = 150e3;
        r.sort = SortOrder::New;
        SCOPED_TRACE(topology == Topology::Fb ? "fb" : "adj");

        const std::vector<Candidate> values = BuildCandidates(r);
        const std::vector<LegShape> legs = BuildLegs(r, values);
        ModelInputs m;
        m.topology = r.topology;
        m.vs = r.vs;
        m.ipin = r.ipin;
        const auto legOf = [&](const LegShape& s, bool asR1) {
            const Candidate& a = values[s.a];
            const Candidate& b = values[s.b];
            return ResistorLeg{s.form, a.ohms, asR1 ? a.tolR1 : a.tolR2, b.ohms,
                               asR1 ? b.tolR1 : b.tolR2};
        };
        const auto onBoard = [&](std::uint32_t v) {
            return std::any_of(r.bom.begin(), r.bom.end(), [&](const StockValue& s) {
                return SameOhms(s.ohms, values[v].ohms);
            });
        };
        std::map<PartsKey, RssBand> walked;
        std::size_t candidates = 0;
        for (const LegShape& x : legs) {
            for (const LegShape& y : legs) {
                const double vnom = NominalVout(m, x.ohms, y.ohms);
                if (vnom < r.window.lo || vnom > r.window.hi || x.ohms + y.ohms > *r.rtotMax) {
                    continue;
                }
                std::vector<std::uint32_t> fresh;
                for (std::uint32_t v : {x.a, x.b, y.a, y.b}) {
                    if (!onBoard(v) && std::find(fresh.begin(), fresh.end(), v) == fresh.end())
                        fresh.push_back(v);
                }
                if (static_cast<int>(fresh.size()) > *r.maxNew) continue;
                ++candidates;
                const RssBand band = RssBandOf(m, legOf(x, true), legOf(y, false));
                if (RssAccepts(band, r.window)) {
                    walked[KeyOf({PartsOf(x, values), PartsOf(y, values), 0, 0})] = band;
                }
            }
        }
        ASSERT_GT(walked.size(), 10u);

        const AcceptanceResult listed = RunAcceptance(r, [] {
            AcceptanceOptions o;
            o.method = AcceptMethod::Rss;
            return o;
        }());
        EXPECT_EQ(listed.candidateCount, candidates);
        EXPECT_EQ(listed.design.feasibleCount, walked.size());
        ASSERT_EQ(listed.design.rows.size(), walked.size());
        std::map<PartsKey, DesignRow> rows;
        for (std::size_t k = 0; k < listed.design.rows.size(); ++k) {
            const DesignRow& row = listed.design.rows[k];
            ASSERT_TRUE(row.parts);
            const auto it = walked.find(KeyOf(*row.parts));
            ASSERT_NE(it, walked.end());
            EXPECT_EQ(listed.rss[k].lo, it->second.lo);
            EXPECT_EQ(listed.rss[k].hi, it->second.hi);
            rows[KeyOf(*row.parts)] = row;
            if (k > 0) {
                const RowParts& before = *listed.design.rows[k - 1].parts;
                EXPECT_LE(std::tie(before.new_values, before.parts),
                          std::tie(row.parts->new_values, row.parts->parts));
            }
        }
        // Keeping the best few keeps the listing's first rows, counting every accepted pair.
        DesignRequest top = r;
        top.top = 7;
        AcceptanceOptions rss;
        rss.method = AcceptMethod::Rss;
        const AcceptanceResult best = RunAcceptance(top, rss);
        EXPECT_EQ(best.design.feasibleCount, walked.size());
        ASSERT_EQ(best.design.rows.size(), 7u);
        for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(best.design.rows[k], listed.design.rows[k]);
        // The worst case accepts fewer pairs, each shown with the very same row.
        DesignRequest worstCase = r;
        const DesignResult worst = RunDesign(worstCase);
        ASSERT_GT(worst.rows.size(), 0u);
        for (const DesignRow& row : worst.rows) {
            const auto it = rows.find(KeyOf(*row.parts));
            ASSERT_NE(it, rows.end());
            EXPECT_EQ(it->second, row);
        }
    }
}

// Yields of legs are each pair's own seeded run of every resistor; a board with single legs
// only lists the pairs, bands and yields the plain listing lists.
TEST(LegAcceptance, yields_of_legs_and_single_legs_on_a_board) {
    DesignRequest r = LegsRequest();
    r.series = {ESeries::E3};
    AcceptanceOptions o;
    o.method = AcceptMethod::Yield;
    o.minYieldPct = 95;
    o.monteCarlo.samples = 1000;
    const AcceptanceResult listed = RunAcceptance(r, o);
    ASSERT_GT(listed.design.rows.size(), 0u);
    const std::vector<Candidate> values = BuildCandidates(r);
    ModelInputs m;
    m.vs = r.vs;
    m.ipin = r.ipin;
    const auto legOf = [](const LegParts& p, double t) { return LegOf(p, t, t); };
    for (std::size_t k = 0; k < listed.design.rows.size(); ++k) {
        const RowParts& p = *listed.design.rows[k].parts;
        const std::size_t in =
            CountInWindow(m, legOf(p.r1, 0.01), legOf(p.r2, 0.01), o.monteCarlo, r.window);
        EXPECT_EQ(listed.yieldPct[k], YieldPercent(in, o.monteCarlo.samples));
        EXPECT_GE(listed.yieldPct[k], 95);
    }

    DesignRequest plain = LegsRequest();
    plain.legs = 1;
    DesignRequest board = plain;
    board.maxNew = 4;  // lists parts, keeps every pair
    for (AcceptMethod method : {AcceptMethod::Rss, AcceptMethod::Yield}) {
        o.method = method;
        const AcceptanceResult want = RunAcceptance(plain, o);
        const AcceptanceResult got = RunAcceptance(board, o);
        ASSERT_EQ(got.design.rows.size(), want.design.rows.size());
        EXPECT_EQ(got.candidateCount, want.candidateCount);
        for (std::size_t k = 0; k < got.design.rows.size(); ++k) {
            DesignRow row = got.design.rows[k];
            ASSERT_TRUE(row.parts);
            EXPECT_EQ(row.parts->parts, 2);
            row.parts.reset();
            EXPECT_EQ(row, want.design.rows[k]);
            EXPECT_EQ(got.rss[k].lo, want.rss[k].lo);
            EXPECT_EQ(got.rss[k].hi, want.rss[k].hi);
        }
        EXPECT_EQ(got.yieldPct, want.yieldPct);
    }
}

// A listing of many pairs of legs by their band hears a stop.
TEST(LegAcceptance, rss_listing_of_legs_stops_when_asked) {
    DesignRequest r = LegsRequest();
    r.series = {ESeries::E24};
    r.range = OhmRange{1e3, 1e6};
    AcceptanceOptions o;
    o.method = AcceptMethod::Rss;
    std::stop_source source;
    o.monteCarlo.stop = source.get_token();
    source.request_stop();
    EXPECT_THROW(RunAcceptance(r, o), AcceptanceStopped);
}

// A yield listing counts its draws over the pairs of legs, and a wide one is refused before it
// draws.
TEST(LegAcceptance, yield_over_many_pairs_of_legs_is_refused) {
    DesignRequest r = LegsRequest();
    r.series = {ESeries::E24};
    r.range = OhmRange{1e3, 1e6};
    AcceptanceOptions o;
    o.method = AcceptMethod::Yield;
    o.monteCarlo.samples = 100'000;
    EXPECT_GT(YieldDrawBound(r, o, false), 2e9);
    try {
        RunAcceptance(r, o);
        FAIL() << "not refused";
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.option(), "--accept");
    }
}

// The details' text and record name every resistor of the legs.
TEST(LegStatistics, details_name_each_resistor) {
    AnalyzeRequest request;
    request.model = ModelOf(Models[0]);
    request.window = OutputWindow{3.2, 3.4};
    request.monteCarlo.samples = 1000;
    const PairLegs legs{{LegForm::Series, 22e3, 0.01, 2.2e3, 0.01}, SingleLeg(10e3, 0.01)};
    const PairDetails d = RunPairDetails(request, legs);
    std::ostringstream text;
    WritePairDetails(text, RowFormat::Text, request, d);
    EXPECT_NE(text.str().find("legs          R1 22k + 2.2k, R2 10k"), std::string::npos);
    EXPECT_NE(text.str().find("at R1a low 21.78k, R1b low 2.178k, R2 high 10.1k"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("marking       R1a 223, R1b 222, R2 103"), std::string::npos);
    // A series leg's resistors share one current: its dissipation in proportion to their values.
    EXPECT_NEAR(d.p1aW + d.p1bW, d.p1W, 1e-15);
    EXPECT_NEAR(d.p1aW / d.p1bW, d.corners.highest.r1aOhm / d.corners.highest.r1bOhm, 1e-12);
    EXPECT_EQ(d.p2aW, d.p2W);
    std::ostringstream json;
    WritePairDetails(json, RowFormat::Json, request, d);
    for (const char* key :
         {"\"r1_form\":\"series\"", "\"vmin_r1b\":\"low\"", "\"vmin_r2b\":\"none\"",
          "\"rss_plus_r1b_pct\":", "\"code1b\":\"222\""}) {
        EXPECT_NE(json.str().find(key), std::string::npos) << key;
    }
}

// A listed row's parts come back at the tolerances the listing gave them: each stock line's own,
// the drift added, and the board's part where the row names the board's.
TEST(LegStatistics, legs_of_a_row_take_each_parts_own_tolerance) {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.2, 3.4};
    r.vs = {0.8, 0.8, 0.8};
    r.stock = {{4.7e3, 0.02, 1}, {10e3, 0.01, 2}, {22e3, 0.05, 3}};
    r.drift1 = 0.001;
    r.legs = 2;
    RowParts parts;
    parts.r1 = {22e3, 4.7e3, LegForm::Series};
    parts.r2 = {10e3, std::nullopt, LegForm::Single};
    const PairLegs legs = LegsOfRow(r, parts);
    EXPECT_EQ(legs.r1.form, LegForm::Series);
    EXPECT_EQ(legs.r1.a, 22e3);
    EXPECT_DOUBLE_EQ(legs.r1.ta, 0.051);
    EXPECT_DOUBLE_EQ(legs.r1.tb, 0.021);
    EXPECT_EQ(legs.r2.form, LegForm::Single);
    EXPECT_DOUBLE_EQ(legs.r2.ta, 0.01);

    // The board's 5 % 10k beside the list's 1 % one: each part as the row names it.
    r.bom = {{10e3, 0.05, 1}};
    parts.r1 = {4.7e3, 10e3, LegForm::Series, false, true};
    parts.r2 = {10e3, std::nullopt, LegForm::Single, false};
    const PairLegs board = LegsOfRow(r, parts);
    EXPECT_DOUBLE_EQ(board.r1.ta, 0.021);
    EXPECT_DOUBLE_EQ(board.r1.tb, 0.051);
    EXPECT_DOUBLE_EQ(board.r2.ta, 0.01);
    parts.r2.a_on_board = true;
    EXPECT_DOUBLE_EQ(LegsOfRow(r, parts).r2.ta, 0.05);
}
