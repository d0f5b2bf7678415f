#pragma once
// One ordered pair of legs as every listing of pairs of legs sees it: its worst case over the
// legs' extremes, nominal output, filters, the values it adds to the board, and its row. The
// worst-case listing and the acceptance listings share it, so that a pair shows the very same
// numbers in each. Internal to the engine.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/Candidates.h"
#include "design/DesignRequest.h"
#include "design/Legs.h"
#include "design/Model.h"
#include "design/internal/PairModel.h"

namespace rezmora::design {

// Everything about one ordered pair of legs that listing it needs, computed the same way for
// the listing and the walk, so that a pair shows the very same numbers in each. Pairs are
// (i1, i2): the legs of R1 and of R2, indices into the ascending legs.
class LegPairModel : public PairTests<LegPairModel> {
public:
    LegPairModel(const DesignRequest& request, const std::vector<Candidate>& values,
                 const std::vector<LegShape>& legs)
        : PairTests(request), values_(values), legs_(legs) {
        model_.topology = request.topology;
        model_.vs = request.vs;
        model_.ipin = request.ipin;

        // By part, not by resistance: the list's finer part of a board value is a new one.
        onBoard_.resize(values.size(), false);
        for (std::size_t v = 0; v < values.size(); ++v) onBoard_[v] = values[v].onBoard;
        // Millions of legs hold their extremes in both places: where every value has one
        // tolerance in both, the places share one copy.
        const bool oneTolerance = std::all_of(
            values.begin(), values.end(), [](const Candidate& c) { return c.tolR1 == c.tolR2; });
        const std::size_t n = legs.size();
        lo1_.resize(n), hi1_.resize(n);
        if (!oneTolerance) lo2Own_.resize(n), hi2Own_.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const LegShape& leg = legs[k];
            const Candidate& a = values[leg.a];
            const Candidate& b = values[leg.b];
            const LegBounds r1 = LegExtremes(leg.form, a.ohms, a.tolR1, b.ohms, b.tolR1);
            lo1_[k] = r1.lo, hi1_[k] = r1.hi;
            if (oneTolerance) continue;
            const LegBounds r2 = LegExtremes(leg.form, a.ohms, a.tolR2, b.ohms, b.tolR2);
            lo2Own_[k] = r2.lo, hi2Own_[k] = r2.hi;
        }
        lo2_ = oneTolerance ? lo1_.data() : lo2Own_.data();
        hi2_ = oneTolerance ? hi1_.data() : hi2Own_.data();
    }
    LegPairModel(const LegPairModel&) = delete;
    LegPairModel& operator=(const LegPairModel&) = delete;

    const DesignRequest& Request() const { return request_; }
    const ModelInputs& Model() const { return model_; }
    const Candidate& Value(std::size_t v) const { return values_[v]; }
    std::size_t Count() const { return legs_.size(); }
    const LegShape& Leg(std::size_t k) const { return legs_[k]; }
    bool Fb() const { return request_.topology == Topology::Fb; }

    // The extremes of a leg in the inner place, whose partners' order the output falls along:
    // R2 under a feedback pin, R1 under an adjustable regulator's reference.
    double InnerLow(std::size_t k) const { return Fb() ? lo2_[k] : lo1_[k]; }
    double InnerHigh(std::size_t k) const { return Fb() ? hi2_[k] : hi1_[k]; }
    // The tolerance of a value in the inner place.
    double InnerTolerance(std::uint32_t v) const {
        return Fb() ? values_[v].tolR2 : values_[v].tolR1;
    }

    WorstCase Worst(std::size_t i1, std::size_t i2) const {
        return WorstCaseOfBounds(model_, lo1_[i1], hi1_[i1], lo2_[i2], hi2_[i2]);
    }

    // The output falls as the inner leg grows, at every corner and in the arithmetic too (each
    // step of Vout is monotonic), so the lowest output takes the inner leg at its highest and the
    // highest output at its lowest: these equal Worst's vmin and vmax to the last bit.
    double LowestWithInner(std::size_t outer, double inner) const {
        return Extreme(outer, inner, true);
    }
    double HighestWithInner(std::size_t outer, double inner) const {
        return Extreme(outer, inner, false);
    }

    double Nominal(std::size_t i1, std::size_t i2) const {
        return NominalVout(model_, legs_[i1].ohms, legs_[i2].ohms);
    }

    double Idiv(std::size_t i1, std::size_t i2) const {
        return request_.vs.typ / legs_[Fb() ? i2 : i1].ohms;
    }
    double IdivLowest(std::size_t i1, std::size_t i2) const {
        return request_.vs.min / (Fb() ? hi2_[i2] : hi1_[i1]);
    }
    double Rtot(std::size_t i1, std::size_t i2) const { return legs_[i1].ohms + legs_[i2].ohms; }

    bool NewOk(std::size_t i1, std::size_t i2) const {
        return !request_.maxNew || NewValues(i1, i2) <= *request_.maxNew;
    }
    bool PassesFilters(std::size_t i1, std::size_t i2) const {
        return PassesValueFilters(i1, i2) && NewOk(i1, i2);
    }

    // Distinct values of a leg, or of a pair, that the board lacks.
    int NewValues(std::size_t leg) const {
        const LegShape& l = legs_[leg];
        return static_cast<int>(!onBoard_[l.a]) + static_cast<int>(l.b != l.a && !onBoard_[l.b]);
    }
    int NewValues(std::size_t i1, std::size_t i2) const {
        const LegShape& x = legs_[i1];
        const LegShape& y = legs_[i2];
        const std::uint32_t v[4] = {x.a, x.b, y.a, y.b};
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            if (onBoard_[v[k]] || std::find(v, v + k, v[k]) != v + k) continue;
            ++count;
        }
        return count;
    }
    bool OnBoard(std::uint32_t v) const { return onBoard_[v]; }

    Hit MakeHit(std::size_t i1, std::size_t i2, const WorstCase& worst) const {
        Hit hit = KeysOf(i1, i2, worst);
        hit.parts = static_cast<std::uint8_t>(legs_[i1].Parts() + legs_[i2].Parts());
        hit.newValues = static_cast<std::uint8_t>(NewValues(i1, i2));
        return hit;
    }

    DesignRow Row(const Hit& hit) const {
        const LegShape& x = legs_[hit.i1];
        const LegShape& y = legs_[hit.i2];
        DesignRow row = RowOf(hit, x.ohms, y.ohms, Codes(x), Codes(y));
        RowParts parts;
        parts.r1 = PartsOf(x, values_);
        parts.r2 = PartsOf(y, values_);
        parts.parts = hit.parts;
        parts.new_values = hit.newValues;
        row.parts = parts;
        return row;
    }

private:
    double Extreme(std::size_t outer, double inner, bool lowest) const {
        const double outerLo = Fb() ? lo1_[outer] : lo2_[outer];
        const double outerHi = Fb() ? hi1_[outer] : hi2_[outer];
        double extreme = 0;
        bool first = true;
        for (double o : {outerLo, outerHi}) {
            for (double vs : {model_.vs.min, model_.vs.max}) {
                for (double i : {model_.ipin.min, model_.ipin.max}) {
                    const double v = Fb() ? Vout(Topology::Fb, o, inner, vs, i)
                                          : Vout(Topology::Adj, inner, o, vs, i);
                    if (first || (lowest ? v < extreme : v > extreme)) extreme = v;
                    first = false;
                }
            }
        }
        return extreme;
    }

    std::string Codes(const LegShape& leg) const {
        const std::string& a = values_[leg.a].code;
        if (leg.form == LegForm::Single) return a;
        const std::string& b = values_[leg.b].code;
        if (a.empty() || b.empty()) return {};
        return a + (leg.form == LegForm::Series ? " + " : " \u2225 ") + b;
    }

    const std::vector<Candidate>& values_;
    const std::vector<LegShape>& legs_;
    ModelInputs model_;
    std::vector<bool> onBoard_;
    std::vector<double> lo1_, hi1_, lo2Own_, hi2Own_;
    const double* lo2_ = nullptr;  // lo2Own_, or lo1_ where the places share one tolerance
    const double* hi2_ = nullptr;
};

}  // namespace rezmora::design
