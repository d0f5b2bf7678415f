#include "design/PairDetails.h"

#include <algorithm>
#include <cmath>

#include "core/SeriesDigits.h"
#include "design/Candidates.h"
#include "design/DesignValidation.h"
#include "design/Legs.h"
#include "design/WindowEdges.h"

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
// them (the leg over the pin first, each leg's first resistor before its second), so that the
// root is that side's very half-width. A single leg's second resistor adds an exact zero.
RssSide SideOf(Topology topology, double r1, double r1b, double r2, double r2b, double vs,
               double ipin) {
    const bool fb = topology == Topology::Fb;
    const double resistors[4] = {fb ? r1 : r2, fb ? r1b : r2b, fb ? r2 : r1, fb ? r2b : r1b};
    double squares = vs * vs;
    for (double r : resistors) squares += r * r;
    squares += ipin * ipin;
    RssSide side;
    side.r1 = ShareOf(r1, squares);
    side.r2 = ShareOf(r2, squares);
    side.r1b = ShareOf(r1b, squares);
    side.r2b = ShareOf(r2b, squares);
    side.vs = ShareOf(vs, squares);
    side.ipin = ShareOf(ipin, squares);
    side.halfWidthV = std::sqrt(squares);
    return side;
}

// The coarser tolerance of a leg's resistors, the leg's in the analysis's record.
double CoarserTolerance(const ResistorLeg& leg) {
    return leg.form == LegForm::Single ? leg.ta : std::max(leg.ta, leg.tb);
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

// A leg's dissipation p at value `leg` shared by its resistors a and b: in series in
// proportion to their values (one current), in parallel in inverse proportion (one voltage).
void SplitDissipation(LegForm form, double p, double leg, double a, double b, double& pa,
                      double& pb) {
    switch (form) {
        case LegForm::Single:
            pa = p;
            pb = 0;
            return;
        case LegForm::Series:
            pa = p * (a / leg);
            pb = p * (b / leg);
            return;
        case LegForm::Parallel:
            pa = p * (leg / a);
            pb = p * (leg / b);
            return;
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

WorstCorners WorstCornersOf(const ModelInputs& model, const ResistorLeg& r1,
                            const ResistorLeg& r2) {
    const bool two1 = r1.form != LegForm::Single;
    const bool two2 = r2.form != LegForm::Single;
    const Ends r1a = ResistorEnds(r1.a, r1.ta);
    const Ends r1b = ResistorEnds(r1.b, r1.tb);
    const Ends r2a = ResistorEnds(r2.a, r2.ta);
    const Ends r2b = ResistorEnds(r2.b, r2.tb);
    const Ends vss = EndsOf(model.vs.min, model.vs.max);
    const Ends is = EndsOf(model.ipin.min, model.ipin.max);
    const LegBounds bounds1 = LegExtremes(r1.form, r1.a, r1.ta, r1.b, r1.tb);
    const LegBounds bounds2 = LegExtremes(r2.form, r2.a, r2.ta, r2.b, r2.tb);
    // A leg's value with its resistors at ends a and b: both on one side is the leg's extreme.
    const auto legAt = [](const ResistorLeg& leg, const LegBounds& bounds, const Ends& ea,
                          const Ends& eb, int a, int b) {
        if (leg.form == LegForm::Single || a == b) return a == 0 ? bounds.lo : bounds.hi;
        return LegOhms(leg.form, ea.values[a], eb.values[b]);
    };

    WorstCorners corners;
    bool first = true;
    for (int a1 = 0; a1 < 2; ++a1) {
        for (int b1 = 0; b1 < (two1 ? 2 : 1); ++b1) {
            for (int a2 = 0; a2 < 2; ++a2) {
                for (int b2 = 0; b2 < (two2 ? 2 : 1); ++b2) {
                    for (int c = 0; c < 2; ++c) {
                        for (int d = 0; d < 2; ++d) {
                            Corner corner;
                            corner.r1 = r1a.sides[a1];
                            corner.r2 = r2a.sides[a2];
                            corner.vs = vss.sides[c];
                            corner.ipin = is.sides[d];
                            corner.r1Ohm = legAt(r1, bounds1, r1a, r1b, a1, two1 ? b1 : a1);
                            corner.r2Ohm = legAt(r2, bounds2, r2a, r2b, a2, two2 ? b2 : a2);
                            corner.vsV = vss.values[c];
                            corner.ipinA = is.values[d];
                            corner.r1aOhm = r1a.values[a1];
                            corner.r2aOhm = r2a.values[a2];
                            if (two1) {
                                corner.r1b = r1b.sides[b1];
                                corner.r1bOhm = r1b.values[b1];
                            }
                            if (two2) {
                                corner.r2b = r2b.sides[b2];
                                corner.r2bOhm = r2b.values[b2];
                            }
                            corner.voutV = Vout(model.topology, corner.r1Ohm, corner.r2Ohm,
                                                corner.vsV, corner.ipinA);
                            if (first || corner.voutV < corners.lowest.voutV) {
                                corners.lowest = corner;
                            }
                            if (first || corner.voutV > corners.highest.voutV) {
                                corners.highest = corner;
                            }
                            first = false;
                        }
                    }
                }
            }
        }
    }
    return corners;
}

PairDetails RunPairDetails(const AnalyzeRequest& request, const PairLegs& legs) {
    AnalyzeRequest r = request;
    r.r1 = LegNominal(legs.r1);
    r.r2 = LegNominal(legs.r2);
    r.model.t1 = CoarserTolerance(legs.r1);
    r.model.t2 = CoarserTolerance(legs.r2);
    const ModelInputs& model = r.model;
    const MonteCarloPicture mc = MonteCarloWithHistogram(model, legs.r1, legs.r2, r.monteCarlo,
                                                         r.window, DefaultHistogramBins);
    const LegBounds b1 = LegExtremes(legs.r1.form, legs.r1.a, legs.r1.ta, legs.r1.b, legs.r1.tb);
    const LegBounds b2 = LegExtremes(legs.r2.form, legs.r2.a, legs.r2.ta, legs.r2.b, legs.r2.tb);

    PairDetails d;
    d.legs = legs;
    d.analysis = AnalysisOf(r, WorstCaseOfBounds(model, b1.lo, b1.hi, b2.lo, b2.hi),
                            RssBandOf(model, legs.r1, legs.r2), mc.summary);
    d.histogram = mc.histogram;
    const AnalysisResult& a = d.analysis;
    if (r.vout) d.errorPct = (a.vnomV - *r.vout) / *r.vout * 100;
    const bool two1 = legs.r1.form != LegForm::Single;
    const bool two2 = legs.r2.form != LegForm::Single;
    d.tol1 = PartsOf(legs.r1.ta, r.drift1);
    d.tol2 = PartsOf(legs.r2.ta, r.drift2);
    if (two1) d.tol1b = PartsOf(legs.r1.tb, r.drift1);
    if (two2) d.tol2b = PartsOf(legs.r2.tb, r.drift2);

    d.corners = WorstCornersOf(model, legs.r1, legs.r2);
    if (r.window) {
        const WindowEdges edges(*r.window);
        d.marginLowV = edges.LowRoom(a.vminV);
        d.marginHighV = edges.HighRoom(a.vmaxV);
    }

    const LegRssContributions c = RssContributionsOf(model, legs.r1, legs.r2);
    d.rssMinus = SideOf(model.topology, c.r1a, c.r1b, c.r2a, c.r2b, c.vsDown, c.ipinDown);
    d.rssPlus = SideOf(model.topology, c.r1a, c.r1b, c.r2a, c.r2b, c.vsUp, c.ipinUp);

    const bool fb = model.topology == Topology::Fb;
    d.idivNominalA = model.vs.typ / (fb ? r.r2 : r.r1);
    d.idivLowestA = model.vs.min / (fb ? b2.hi : b1.hi);
    Dissipation(model.topology, d.corners.highest, d.p1W, d.p2W);
    const Corner& h = d.corners.highest;
    SplitDissipation(legs.r1.form, d.p1W, h.r1Ohm, h.r1aOhm, h.r1bOhm, d.p1aW, d.p1bW);
    SplitDissipation(legs.r2.form, d.p2W, h.r2Ohm, h.r2aOhm, h.r2bOhm, d.p2aW, d.p2bW);

    d.code1 = MarkingCode(legs.r1.a);
    d.code2 = MarkingCode(legs.r2.a);
    if (two1) d.code1b = MarkingCode(legs.r1.b);
    if (two2) d.code2b = MarkingCode(legs.r2.b);
    return d;
}

PairLegs LegsOfRow(const DesignRequest& request, const RowParts& parts) {
    ValidateDesignRequest(request);
    const std::vector<Candidate> values = BuildCandidates(request, false);
    // The listed value nearest each part, the part itself read back from a row; of its two
    // parts where the board's is coarser than the list's, the one the row names.
    const auto nearest = [&](double ohms, bool onBoard) -> const Candidate* {
        const Candidate* best = nullptr;
        for (const Candidate& c : values) {
            if (best == nullptr || std::fabs(c.ohms - ohms) < std::fabs(best->ohms - ohms)) {
                best = &c;
            }
        }
        for (const Candidate& c : values) {
            if (best != nullptr && c.onBoard == onBoard && SameOhms(c.ohms, best->ohms)) {
                return &c;
            }
        }
        return best;
    };
    const auto tolerance = [&](std::optional<double> ohms, bool onBoard, bool asR1) {
        const Candidate* c = ohms ? nearest(*ohms, onBoard) : nullptr;
        return c == nullptr ? 0.0 : asR1 ? c->tolR1 : c->tolR2;
    };
    const LegParts& r1 = parts.r1;
    const LegParts& r2 = parts.r2;
    return {LegOf(r1, tolerance(r1.a_ohm, r1.a_on_board, true),
                  tolerance(r1.b_ohm, r1.b_on_board, true)),
            LegOf(r2, tolerance(r2.a_ohm, r2.a_on_board, false),
                  tolerance(r2.b_ohm, r2.b_on_board, false))};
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
        const WindowEdges edges(*request.window);
        d.marginLowV = edges.LowRoom(a.vminV);
        d.marginHighV = edges.HighRoom(a.vmaxV);
    }

    const RssContributions c = RssContributionsOf(model, r1, model.t1, r2, model.t2);
    d.rssMinus = SideOf(model.topology, c.r1, 0, c.r2, 0, c.vsDown, c.ipinDown);
    d.rssPlus = SideOf(model.topology, c.r1, 0, c.r2, 0, c.vsUp, c.ipinUp);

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
