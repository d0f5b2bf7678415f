#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "design/Analysis.h"
#include "design/DesignOptions.h"
#include "design/Histogram.h"
#include "design/Model.h"
#include "design/PairDetails.h"

using namespace rezmora::design;

namespace {

// The worked divider as `analyze` takes it: 33k over 10k at 1 %, reference 0.788 / 0.8 /
// 0.812 V, in 3.2 to 3.5 V; a case changes what differs.
AnalyzeOptionTexts Worked() {
    AnalyzeOptionTexts t;
    t.r1 = "33k";
    t.r2 = "10k";
    t.model.vsense = "0.8";
    t.model.vsenseMin = "0.788";
    t.model.vsenseMax = "0.812";
    t.model.tol = "1%";
    t.model.vout = "3.3";
    t.model.window = "3.2:3.5";
    t.samples = "5000";
    return t;
}

AnalyzeOptionTexts WithPinCurrent(AnalyzeOptionTexts t) {
    t.model.ipin = "2e-6";
    t.model.ipinMin = "-1e-6";
    t.model.ipinMax = "5e-6";
    return t;
}

// An adjustable regulator: 1.25 V across 240 ohms, 720 ohms below, 50 uA out of its pin.
AnalyzeOptionTexts Adjustable() {
    AnalyzeOptionTexts t;
    t.r1 = "240";
    t.r2 = "720";
    t.model.topology = "adj";
    t.model.vsense = "1.25";
    t.model.vsenseMin = "1.2";
    t.model.vsenseMax = "1.3";
    t.model.ipin = "50e-6";
    t.model.ipinMin = "20e-6";
    t.model.ipinMax = "100e-6";
    t.model.tol1 = "1%";
    t.model.tol2 = "2%";
    t.model.window = "4.5:5.5";
    t.tcr = "100";
    t.temp = "-40:85";
    t.samples = "5000";
    return t;
}

// The sides of one of the 16 corners, found without the details: bit 3 R1, 2 R2, 1 Vs, 0 I,
// each 0 for its low end; an input without spread has no side.
struct WalkedCorner {
    double vout;
    CornerSide r1, r2, vs, ipin;
};

CornerSide SideOfBit(int corner, int bit, bool spread) {
    if (!spread) return CornerSide::None;
    return (corner >> bit) & 1 ? CornerSide::High : CornerSide::Low;
}

// The least and the greatest of the 16 outputs, the first of equal ones kept.
std::pair<WalkedCorner, WalkedCorner> WalkCorners(const AnalyzeRequest& r) {
    const ModelInputs& m = r.model;
    std::optional<WalkedCorner> lowest;
    std::optional<WalkedCorner> highest;
    for (int k = 0; k < 16; ++k) {
        const double r1 = r.r1 * ((k & 8) ? 1 + m.t1 : 1 - m.t1);
        const double r2 = r.r2 * ((k & 4) ? 1 + m.t2 : 1 - m.t2);
        const double vs = (k & 2) ? m.vs.max : m.vs.min;
        const double i = (k & 1) ? m.ipin.max : m.ipin.min;
        const WalkedCorner c{Vout(m.topology, r1, r2, vs, i), SideOfBit(k, 3, m.t1 > 0),
                             SideOfBit(k, 2, m.t2 > 0), SideOfBit(k, 1, m.vs.min < m.vs.max),
                             SideOfBit(k, 0, m.ipin.min < m.ipin.max)};
        if (!lowest || c.vout < lowest->vout) lowest = c;
        if (!highest || c.vout > highest->vout) highest = c;
    }
    return {*lowest, *highest};
}

void ExpectSameCorner(const Corner& got, const WalkedCorner& walked, const char* which) {
    EXPECT_EQ(got.voutV, walked.vout) << which;
    EXPECT_EQ(got.r1, walked.r1) << which;
    EXPECT_EQ(got.r2, walked.r2) << which;
    EXPECT_EQ(got.vs, walked.vs) << which;
    EXPECT_EQ(got.ipin, walked.ipin) << which;
}

void ExpectSidesAddUp(const RssSide& side, double halfWidth, const char* which) {
    const RssShare shares[] = {side.r1, side.r2, side.vs, side.ipin};
    double squares = 0;
    double percent = 0;
    for (const RssShare& s : shares) {
        EXPECT_GE(s.contributionV, 0) << which;
        squares += s.contributionV * s.contributionV;
        percent += s.sharePct;
    }
    EXPECT_DOUBLE_EQ(side.halfWidthV, halfWidth) << which;
    EXPECT_NEAR(std::sqrt(squares), halfWidth, 1e-15 * (1 + halfWidth)) << which;
    EXPECT_NEAR(percent, 100, 1e-9) << which;
}

std::size_t CountOf(const OutputHistogram& h, bool insideOnly) {
    std::size_t n = 0;
    for (const HistogramBin& bin : h.bins) n += !insideOnly || bin.inWindow ? bin.count : 0;
    return n;
}

}  // namespace

// Every figure the details share with the analysis is the analysis's own, the corners are the
// ones a walk of the 16 finds, the RSS shares rebuild the band and the histogram holds the very
// samples the yield counted, whatever the topology and pin current.
TEST(PairDetails, agree_with_the_analysis_a_walk_of_the_corners_and_the_band) {
    struct Case {
        const char* what;
        AnalyzeOptionTexts texts;
    };
    AnalyzeOptionTexts odd = Worked();
    odd.r1 = "33.2k";
    odd.r2 = "10.5k";
    AnalyzeOptionTexts normal = WithPinCurrent(Worked());
    normal.dist = "normal";
    normal.tcr1 = "50";
    normal.temp = "0:70";
    const std::vector<Case> cases = {
        {"fb, no pin current", Worked()},
        {"fb with pin current", WithPinCurrent(Worked())},
        {"fb, normal parts drifting", normal},
        {"adj with pin current", Adjustable()},
        {"33.2k over 10.5k, off the E24 series", odd},
    };
    for (const Case& c : cases) {
        const AnalyzeRequest request = ParseAnalyzeOptions(c.texts);
        const PairDetails d = RunPairDetails(request);
        const AnalysisResult a = RunAnalysis(request);
        const AnalysisResult& got = d.analysis;
        EXPECT_EQ(got.vnomV, a.vnomV) << c.what;
        EXPECT_EQ(got.vminV, a.vminV) << c.what;
        EXPECT_EQ(got.vmaxV, a.vmaxV) << c.what;
        EXPECT_EQ(got.rssLoV, a.rssLoV) << c.what;
        EXPECT_EQ(got.rssHiV, a.rssHiV) << c.what;
        EXPECT_EQ(got.meanV, a.meanV) << c.what;
        EXPECT_EQ(got.stddevV, a.stddevV) << c.what;
        EXPECT_EQ(got.p0135V, a.p0135V) << c.what;
        EXPECT_EQ(got.p99865V, a.p99865V) << c.what;
        EXPECT_EQ(got.inWindow, a.inWindow) << c.what;
        EXPECT_EQ(got.acceptWorst, a.acceptWorst) << c.what;

        const auto [lowest, highest] = WalkCorners(request);
        ExpectSameCorner(d.corners.lowest, lowest, c.what);
        ExpectSameCorner(d.corners.highest, highest, c.what);
        EXPECT_EQ(d.corners.lowest.voutV, a.vminV) << c.what;
        EXPECT_EQ(d.corners.highest.voutV, a.vmaxV) << c.what;
        EXPECT_EQ(*d.marginLowV, a.vminV - request.window->lo) << c.what;
        EXPECT_EQ(*d.marginHighV, request.window->hi - a.vmaxV) << c.what;

        ExpectSidesAddUp(d.rssMinus, a.rssMinusV, c.what);
        ExpectSidesAddUp(d.rssPlus, a.rssPlusV, c.what);

        EXPECT_EQ(CountOf(d.histogram, false), a.samples) << c.what;
        EXPECT_EQ(CountOf(d.histogram, true), *a.inWindow) << c.what;
        EXPECT_LE(d.histogram.bins.size(), DefaultHistogramBins + 3) << c.what;
        EXPECT_GE(d.histogram.bins.front().lo, a.vminV) << c.what;
        EXPECT_LE(d.histogram.bins.back().hi, a.vmaxV) << c.what;
    }
}

// The worked divider in full: which corner bounds each side, what dominates the band (the
// reference's 1.5 % outweighs both 1 % resistors together) and the current and power figures.
TEST(PairDetails, worked_divider_names_its_corners_shares_current_and_dissipation) {
    AnalyzeOptionTexts t = Worked();
    t.model.tol = "0.5%";
    t.tcr = "100";
    t.temp = "-35:85";  // 60 degrees either way: 0.6 % of drift
    const PairDetails d = RunPairDetails(ParseAnalyzeOptions(t));

    EXPECT_NEAR(d.tol1.ownPct, 0.5, 1e-12);
    EXPECT_NEAR(d.tol1.driftPct, 0.6, 1e-12);
    EXPECT_NEAR(d.tol2.totalPct, 1.1, 1e-12);
    EXPECT_NEAR(*d.errorPct, (3.44 - 3.3) / 3.3 * 100, 1e-9);

    const Corner& lo = d.corners.lowest;
    const Corner& hi = d.corners.highest;
    EXPECT_EQ(lo.r1, CornerSide::Low);
    EXPECT_EQ(lo.r2, CornerSide::High);
    EXPECT_EQ(lo.vs, CornerSide::Low);
    EXPECT_EQ(hi.r1, CornerSide::High);
    EXPECT_EQ(hi.r2, CornerSide::Low);
    EXPECT_EQ(hi.vs, CornerSide::High);
    EXPECT_EQ(lo.ipin, CornerSide::None);  // the pin draws no current
    EXPECT_EQ(hi.ipin, CornerSide::None);
    EXPECT_NEAR(hi.voutV, 0.812 * (1 + 33e3 * 1.011 / (10e3 * 0.989)), 1e-12);

    // cVs = 0.012 x 4.3, cR1 = cR2 = 0.011 x 0.8 x 3.3.
    const double cVs = 0.012 * 4.3;
    const double cR = 0.011 * 0.8 * 3.3;
    const double squares = cVs * cVs + 2 * cR * cR;
    for (const RssSide* side : {&d.rssMinus, &d.rssPlus}) {
        EXPECT_NEAR(side->vs.contributionV, cVs, 1e-12);
        EXPECT_NEAR(side->r1.contributionV, cR, 1e-12);
        EXPECT_NEAR(side->vs.sharePct, 100 * cVs * cVs / squares, 1e-9);
        EXPECT_NEAR(side->r2.sharePct, 100 * cR * cR / squares, 1e-9);
        EXPECT_EQ(side->ipin.sharePct, 0);
    }

    EXPECT_NEAR(d.idivNominalA, 80e-6, 1e-15);
    EXPECT_NEAR(d.idivLowestA, 0.788 / (10e3 * 1.011), 1e-15);
    EXPECT_NEAR(d.p2W, hi.vsV * hi.vsV / hi.r2Ohm, 1e-15);
    EXPECT_NEAR(d.p1W, (hi.voutV - 0.812) * (hi.voutV - 0.812) / hi.r1Ohm, 1e-15);
    EXPECT_EQ(d.code1, "333");
    EXPECT_EQ(d.code2, "103");
}

// Under an adjustable regulator the reference sits across R1: the current is R1's, R1 takes the
// reference's voltage and R2 the rest; the band's reference and pin parts differ on each side.
TEST(PairDetails, adjustable_regulator_takes_its_current_and_power_from_r1) {
    const AnalyzeRequest request = ParseAnalyzeOptions(Adjustable());
    const PairDetails d = RunPairDetails(request);
    const Corner& hi = d.corners.highest;
    EXPECT_EQ(hi.r1, CornerSide::Low);
    EXPECT_EQ(hi.r2, CornerSide::High);
    EXPECT_EQ(hi.ipin, CornerSide::High);
    EXPECT_EQ(d.corners.lowest.ipin, CornerSide::Low);
    EXPECT_NEAR(d.idivNominalA, 1.25 / 240, 1e-15);
    EXPECT_NEAR(d.idivLowestA, 1.2 / (240 * (1 + request.model.t1)), 1e-15);
    EXPECT_NEAR(d.p1W, 1.3 * 1.3 / hi.r1Ohm, 1e-15);
    EXPECT_NEAR(d.p2W, (hi.voutV - 1.3) * (hi.voutV - 1.3) / hi.r2Ohm, 1e-15);
    // Vs reaches 0.05 V down and up: equal; I reaches 30 uA down and 50 uA up through 720 ohms.
    EXPECT_NEAR(d.rssMinus.ipin.contributionV, 30e-6 * 720, 1e-12);
    EXPECT_NEAR(d.rssPlus.ipin.contributionV, 50e-6 * 720, 1e-12);
    EXPECT_LT(d.rssMinus.ipin.sharePct, d.rssPlus.ipin.sharePct);
    EXPECT_EQ(d.code1, "241");
    EXPECT_EQ(d.code2, "");  // 720 is in neither coded series
}

// A pair off every series has no marking codes; without a window nothing is in it.
TEST(PairDetails, values_off_the_series_have_no_codes_and_no_window_leaves_no_margins) {
    AnalyzeOptionTexts t = Worked();
    t.r1 = "33.3k";
    t.r2 = "10.1k";
    t.model.window.reset();
    t.model.vout.reset();
    const PairDetails d = RunPairDetails(ParseAnalyzeOptions(t));
    EXPECT_EQ(d.code1, "");
    EXPECT_EQ(d.code2, "");
    EXPECT_FALSE(d.errorPct);
    EXPECT_FALSE(d.marginLowV);
    EXPECT_EQ(CountOf(d.histogram, false), 5000u);
    EXPECT_EQ(CountOf(d.histogram, true), 0u);
    EXPECT_GE(d.histogram.bins.size(), DefaultHistogramBins);
}
