#pragma once
// The details of one chosen pair, for a design review: its tolerances in their parts, the corners
// that bound its worst case and the margins they leave, what each source adds to its RSS band,
// the picture of its Monte Carlo run, its divider current, its resistors' dissipation and their
// marking codes. It runs the pair's analysis (design/Analysis.h) itself, from one draw of the
// samples, so every figure here agrees with `analyze` on the same request.

#include <optional>
#include <ostream>
#include <string>

#include "design/Analysis.h"
#include "design/Histogram.h"
#include "design/Model.h"
#include "design/Statistics.h"

namespace rezmora::design {

// Which end of its spread an input takes at a corner; None when it has no spread (both ends are
// the same value, as the pin current of a feedback pin that draws none).
enum class CornerSide { None, Low, High };

// One of the worst case's 16 corners: the side each input takes, the values it takes there and
// the output they give.
struct Corner {
    CornerSide r1 = CornerSide::None;
    CornerSide r2 = CornerSide::None;
    CornerSide vs = CornerSide::None;
    CornerSide ipin = CornerSide::None;
    double r1Ohm = 0;
    double r2Ohm = 0;
    double vsV = 0;
    double ipinA = 0;
    double voutV = 0;
    // With legs (PairDetails::legs): r1 and r2 are the sides of each leg's first resistor (R1a,
    // R2a), r1Ohm and r2Ohm the legs' values at the corner, and these the second resistors'
    // sides (None in a single leg) and every resistor's value there.
    CornerSide r1b = CornerSide::None;
    CornerSide r2b = CornerSide::None;
    double r1aOhm = 0;
    double r1bOhm = 0;
    double r2aOhm = 0;
    double r2bOhm = 0;
};

// The corners of the lowest and the highest output. They are walked in the order WorstCaseOf
// walks them, the first of equal outputs kept, so their outputs are its vmin and vmax exactly.
struct WorstCorners {
    Corner lowest;
    Corner highest;
};
WorstCorners WorstCornersOf(const ModelInputs& model, double r1, double t1, double r2, double t2);
// The same over every resistor of two legs (up to 64 corners, R1a varying slowest). A leg with
// both resistors on one side takes the value LegExtremes gives, so the outputs are those of
// WorstCaseOfBounds over the legs' extremes exactly.
WorstCorners WorstCornersOf(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2);

// A resistor's tolerance as a percentage and what it is made of.
struct ToleranceParts {
    double ownPct = 0;    // the part's own
    double driftPct = 0;  // its drift over the operating temperatures
    double totalPct = 0;  // what every method uses: own + drift
};

// One source's part in one side of the RSS band: its contribution (its sensitivity times its
// deviation on that side, as the band adds it) and its share of the side's variance.
struct RssShare {
    double contributionV = 0;
    double sharePct = 0;
};

// One side of the band: the root of the sum of the contributions' squares is halfWidthV, and the
// shares add up to 100 % (all 0 when the side has no width).
struct RssSide {
    RssShare r1;   // with legs, R1a's
    RssShare r2;   // with legs, R2a's
    RssShare r1b;  // with legs only: R1b's and R2b's (zero in a single leg)
    RssShare r2b;
    RssShare vs;
    RssShare ipin;
    double halfWidthV = 0;
};

// A pair of legs, each resistor with its own tolerance (as a fraction, the temperature drift
// already in it as in model.t1).
struct PairLegs {
    ResistorLeg r1;
    ResistorLeg r2;
};

struct PairDetails {
    AnalysisResult analysis;  // the numbers `analyze` gives for the same request

    // Set when the details are those of a pair of legs: every per-resistor field below then
    // names R1a (r1, tol1, code1) and R1b (r1b, tol1b, code1b), and so on for R2.
    std::optional<PairLegs> legs;

    std::optional<double> errorPct;  // (vnom - vout) / vout x 100, with a target
    ToleranceParts tol1;
    ToleranceParts tol2;
    ToleranceParts tol1b;  // with legs of two
    ToleranceParts tol2b;

    WorstCorners corners;  // their outputs are analysis.vminV and analysis.vmaxV
    // With a window: how far the worst case stays inside each edge, negative where it leaves.
    std::optional<double> marginLowV;   // vmin - window lo, 0 within the rounding of it
    std::optional<double> marginHighV;  // window hi - vmax

    // The band is not symmetric: the reference's and the pin current's spreads may reach
    // further one way than the other, so each side has its own shares.
    RssSide rssMinus;  // below the nominal output; halfWidthV is analysis.rssMinusV
    RssSide rssPlus;   // above it; analysis.rssPlusV

    // The analysis's Monte Carlo outputs; its figures are analysis.meanV, stddevV, p0135V,
    // p99865V and yieldPct.
    OutputHistogram histogram;

    // The current through the resistor that holds the reference (R2 under a feedback pin, R1
    // under an adjustable regulator's reference), as the design listing's idiv_a counts it:
    // nominal, and lowest with the reference at its minimum and that resistor at its highest.
    double idivNominalA = 0;
    double idivLowestA = 0;
    // Each resistor's dissipation at the highest output's corner, where both are at their most
    // whenever the current through R1 flows from the output to the pin.
    double p1W = 0;
    double p2W = 0;
    // With legs, each resistor's part of its leg's at the same corner: a series leg's current
    // through each, a parallel leg's voltage across each; a single leg's one resistor has all.
    double p1aW = 0;
    double p1bW = 0;
    double p2aW = 0;
    double p2bW = 0;

    std::string code1;  // marking codes, empty where a value has none
    std::string code2;
    std::string code1b;  // with legs of two
    std::string code2b;
};

// Runs the analysis and the details of the request's pair.
PairDetails RunPairDetails(const AnalyzeRequest& request);

// The details of a pair of legs, as for a listed row with parts:
//   RunPairDetails(request, {LegOf(row.parts->r1, t1a, t1b), LegOf(row.parts->r2, t2a, t2b)})
// with each part's tolerance (the drift added, as model.t1 and t2 have it). The request gives
// everything else; its r1, r2, model.t1 and model.t2 give way to the legs: the analysis's
// r1_ohm and r2_ohm are the legs' nominal values and tol1_pct and tol2_pct the coarser
// tolerance of each leg's resistors, while request.drift1 and drift2 remain the drift in each
// R1 and R2 resistor's tolerance. The worst case is over the legs' extremes, the band and the
// Monte Carlo run take every resistor as its own source, and the divider current and the
// dissipation are the legs'. Single legs give what RunPairDetails(request) gives for the same
// values and tolerances.
PairDetails RunPairDetails(const AnalyzeRequest& request, const PairLegs& legs);

// The legs of a row the request listed, each part at the tolerance the listing gave it (its
// stock or board line's own, else tol1 and tol2, the drift added; the board's part where the
// row names a part as the board's, else the list's): what a row with parts hands
// RunPairDetails. Validates the request as a listing does (DesignOptionError).
PairLegs LegsOfRow(const DesignRequest& request, const RowParts& parts);

// Writes the analysis and then the details: Text for reading; Csv and Json as the analysis's
// record with the details' keys after its own, the histogram's bins only in JSON (an array of
// objects: lo_v, hi_v, count, in_window).
void WritePairDetails(std::ostream& out, RowFormat format, const AnalyzeRequest& request,
                      const PairDetails& details);

// "low", "high" for a resistor; "min", "max" for the reference and the pin current; "none".
const char* ResistorSideName(CornerSide side);
const char* SpreadSideName(CornerSide side);

}  // namespace rezmora::design
