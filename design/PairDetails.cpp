#include "design/PairDetails.h"

#include <cmath>

#include "core/SeriesDigits.h"

namespace rezmora::design {

namespace {

// The two ends of one input and which side each is; both None when the ends are equal.
struct Ends {
    double values[2];
    CornerSide sides[2];
};

Ends EndsOf(double low, double high) {
    if (low == high) return {{low, high}, {CornerSide::None, CornerSide::None}};
    return {{low, high}, {CornerSide::Low, CornerSide::High}};
}

Ends ResistorEnds(double ohms, double t) { return EndsOf(ohms * (1 - t), ohms * (1 + t)); }

RssShare ShareOf(double contribution, double squares) {
    return {contribution, squares > 0 ? contribution * contribution / squares * 100 : 0};
}

// One side of the band from its contributions: the squares added in the order RssBandOf adds
// them (the resistor over the pin first), so that the root is that side's very half-width.
RssSide SideOf(Topology topology, double r1, double r2, double vs, double ipin) {
    const double a = topology == Topology::Fb ? r1 : r2;
    const double b = topology == Topology::Fb ? r2 : r1;
    const double squares = vs * vs + a * a + b * b + ipin * ipin;
    RssSide side;
    side.r1 = ShareOf(r1, squares);
    side.r2 = ShareOf(r2, squares);
    side.vs = ShareOf(vs, squares);
    side.ipin = ShareOf(ipin, squares);
    side.halfWidthV = std::sqrt(squares);
    return side;
}

ToleranceParts PartsOf(double total, double drift) {
    return {(total - drift) * 100, drift * 100, total * 100};
}

// The dissipation of both resistors at a corner: the one across the reference has the
// reference's voltage, the other the rest of the output.
void Dissipation(Topology topology, const Corner& c, double& p1, double& p2) {
    const double rest = c.voutV - c.vsV;
    if (topology == Topology::Fb) {
        p1 = rest * rest / c.r1Ohm;
        p2 = c.vsV * c.vsV / c.r2Ohm;
    } else {
        p1 = c.vsV * c.vsV / c.r1Ohm;
        p2 = rest * rest / c.r2Ohm;
    }
}

}  // namespace

WorstCorners WorstCornersOf(const ModelInputs& model, double r1, double t1, double r2, double t2) {
    const Ends r1s = ResistorEnds(r1, t1);
    const Ends r2s = ResistorEnds(r2, t2);
    const Ends vss = EndsOf(model.vs.min, model.vs.max);
    const Ends is = EndsOf(model.ipin.min, model.ipin.max);

    WorstCorners corners;
    bool first = true;
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            for (int c = 0; c < 2; ++c) {
                for (int d = 0; d < 2; ++d) {
                    Corner corner{r1s.sides[a],  r2s.sides[b],  vss.sides[c],  is.sides[d],
                                  r1s.values[a], r2s.values[b], vss.values[c], is.values[d]};
                    corner.voutV =
                        Vout(model.topology, corner.r1Ohm, corner.r2Ohm, corner.vsV, corner.ipinA);
                    if (first || corner.voutV < corners.lowest.voutV) corners.lowest = corner;
                    if (first || corner.voutV > corners.highest.voutV) corners.highest = corner;
                    first = false;
                }
            }
        }
    }
    return corners;
}

PairDetails RunPairDetails(const AnalyzeRequest& request) {
    const ModelInputs& model = request.model;
    const double r1 = request.r1;
    const double r2 = request.r2;
    const MonteCarloPicture mc =
        MonteCarloWithHistogram(model, r1, model.t1, r2, model.t2, request.monteCarlo,
                                request.window, DefaultHistogramBins);

    PairDetails d;
    d.analysis =
        AnalysisOf(request, WorstCaseOf(model, r1, r2), RssBandOf(model, r1, r2), mc.summary);
    d.histogram = mc.histogram;
    const AnalysisResult& a = d.analysis;
    if (request.vout) d.errorPct = (a.vnomV - *request.vout) / *request.vout * 100;
    d.tol1 = PartsOf(model.t1, request.drift1);
    d.tol2 = PartsOf(model.t2, request.drift2);

    d.corners = WorstCornersOf(model, r1, model.t1, r2, model.t2);
    if (request.window) {
        d.marginLowV = a.vminV - request.window->lo;
        d.marginHighV = request.window->hi - a.vmaxV;
    }

    const RssContributions c = RssContributionsOf(model, r1, model.t1, r2, model.t2);
    d.rssMinus = SideOf(model.topology, c.r1, c.r2, c.vsDown, c.ipinDown);
    d.rssPlus = SideOf(model.topology, c.r1, c.r2, c.vsUp, c.ipinUp);

    const bool fb = model.topology == Topology::Fb;
    const double inner = fb ? r2 : r1;
    const double innerTolerance = fb ? model.t2 : model.t1;
    d.idivNominalA = model.vs.typ / inner;
    d.idivLowestA = model.vs.min / (inner * (1 + innerTolerance));
    Dissipation(model.topology, d.corners.highest, d.p1W, d.p2W);

    d.code1 = MarkingCode(r1);
    d.code2 = MarkingCode(r2);
    return d;
}

const char* ResistorSideName(CornerSide side) {
    switch (side) {
        case CornerSide::Low: return "low";
        case CornerSide::High: return "high";
        case CornerSide::None: break;
    }
    return "none";
}

const char* SpreadSideName(CornerSide side) {
    switch (side) {
        case CornerSide::Low: return "min";
        case CornerSide::High: return "max";
        case CornerSide::None: break;
    }
    return "none";
}

}  // namespace rezmora::design
