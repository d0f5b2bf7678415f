#pragma once
// One ordered pair of candidate values as every listing of the design engine sees it: its worst
// case, nominal output, filters and row. Internal to the engine.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "design/Candidates.h"
#include "design/DesignRequest.h"
#include "design/Model.h"
#include "design/WindowEdges.h"

namespace rezmora::design {

// A pair that passed, with what ordering it needs: small and free of strings, so that a long
// listing costs little until its rows are written out.
struct Hit {
    std::uint32_t i1 = 0;  // indices into the values, which ascend: index order is value order
    std::uint32_t i2 = 0;
    WorstCase worst;
    double vnom = 0;
    double errorPct = 0;
    double margin = 0;
    double currentDistance = 0;  // only for SortOrder::Current
    // With legs of two or the board's values: resistors in all and values new to the board.
    std::uint8_t parts = 2;
    std::uint8_t newValues = 0;
};

// The tests every listing puts a pair through and the keys it ranks a pair by, for a model of
// pairs (of values, or of legs) that gives each pair's Idiv, IdivLowest, Rtot and Nominal.
template <typename Derived>
class PairTests {
public:
    // The window's edges with their rounding tolerance (WindowEdges.h): every listing tests
    // and ranks by these, never by the bounds themselves.
    const WindowEdges& Edges() const { return edges_; }
    bool LowOk(const WorstCase& worst) const { return edges_.LowOk(worst.vmin); }
    bool HighOk(const WorstCase& worst) const { return edges_.HighOk(worst.vmax); }
    bool Fits(const WorstCase& worst) const { return LowOk(worst) && HighOk(worst); }

    double Margin(const WorstCase& worst) const { return edges_.Margin(worst.vmin, worst.vmax); }

    // The filters: each holds on a run at the low or the high end of the partners of one value.
    bool IdivMinOk(std::size_t i1, std::size_t i2) const {
        return !request_.idivMin || Self().Idiv(i1, i2) >= *request_.idivMin;
    }
    bool IdivMaxOk(std::size_t i1, std::size_t i2) const {
        return !request_.idivMax || Self().Idiv(i1, i2) <= *request_.idivMax;
    }
    bool RtotMinOk(std::size_t i1, std::size_t i2) const {
        return !request_.rtotMin || Self().Rtot(i1, i2) >= *request_.rtotMin;
    }
    bool RtotMaxOk(std::size_t i1, std::size_t i2) const {
        return !request_.rtotMax || Self().Rtot(i1, i2) <= *request_.rtotMax;
    }
    bool BiasOk(std::size_t i1, std::size_t i2) const {
        return !request_.biasRatio || Self().IdivLowest(i1, i2) >= biasLimit_;
    }
    bool PassesValueFilters(std::size_t i1, std::size_t i2) const {
        return IdivMinOk(i1, i2) && IdivMaxOk(i1, i2) && RtotMinOk(i1, i2) && RtotMaxOk(i1, i2) &&
               BiasOk(i1, i2);
    }

protected:
    explicit PairTests(const DesignRequest& request) : request_(request), edges_(request.window) {
        const double largestPin =
            std::max(std::fabs(request.ipin.min), std::fabs(request.ipin.max));
        if (request.biasRatio) biasLimit_ = *request.biasRatio * largestPin;
    }

    // A pair's keys for every order but the parts' ones.
    Hit KeysOf(std::size_t i1, std::size_t i2, const WorstCase& worst) const {
        Hit hit;
        hit.i1 = static_cast<std::uint32_t>(i1);
        hit.i2 = static_cast<std::uint32_t>(i2);
        hit.worst = worst;
        hit.vnom = Self().Nominal(i1, i2);
        hit.errorPct = (hit.vnom - request_.vout) / request_.vout * 100;
        hit.margin = Margin(worst);
        // Distance on a log scale, so that half and double the target count alike.
        if (request_.sort == SortOrder::Current) {
            hit.currentDistance =
                std::fabs(std::log(Self().Idiv(i1, i2) / *request_.targetCurrent));
        }
        return hit;
    }

    // A pair's row from its hit, with the resistances and codes its model names it by.
    DesignRow RowOf(const Hit& hit, double r1, double r2, std::string code1,
                    std::string code2) const {
        DesignRow row;
        row.r1_ohm = r1;
        row.r2_ohm = r2;
        row.code1 = std::move(code1);
        row.code2 = std::move(code2);
        row.vnom_v = hit.vnom;
        row.vmin_v = hit.worst.vmin;
        row.vmax_v = hit.worst.vmax;
        row.error_pct = hit.errorPct;
        row.margin_v = hit.margin;
        row.idiv_a = Self().Idiv(hit.i1, hit.i2);
        row.rtot_ohm = Self().Rtot(hit.i1, hit.i2);
        row.power_w = row.vnom_v * row.vnom_v / row.rtot_ohm;
        return row;
    }

    const DesignRequest& request_;

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    WindowEdges edges_;
    double biasLimit_ = 0;
};

// Everything about one ordered pair that listing it needs, computed the same way for the engine,
// the walk and the acceptance listings, so that a pair shows the very same numbers in each.
class PairModel : public PairTests<PairModel> {
public:
    PairModel(const DesignRequest& request, const std::vector<Candidate>& values)
        : PairTests(request), values_(values) {
        model_.topology = request.topology;
        model_.vs = request.vs;
        model_.ipin = request.ipin;
    }

    const ModelInputs& Model() const { return model_; }
    const Candidate& Value(std::size_t i) const { return values_[i]; }

    double Nominal(std::size_t i1, std::size_t i2) const {
        return NominalVout(model_, values_[i1].ohms, values_[i2].ohms);
    }

    WorstCase Worst(std::size_t i1, std::size_t i2) const {
        const Candidate& a = values_[i1];
        const Candidate& b = values_[i2];
        return WorstCaseOf(model_, a.ohms, a.tolR1, b.ohms, b.tolR2);
    }

    // The divider current flows through the resistor that holds the reference: R2 under a
    // feedback pin, R1 under an adjustable regulator's reference.
    double Idiv(std::size_t i1, std::size_t i2) const {
        return request_.vs.typ / values_[Inner(i1, i2)].ohms;
    }
    double IdivLowest(std::size_t i1, std::size_t i2) const {
        const Candidate& c = values_[Inner(i1, i2)];
        const double t = request_.topology == Topology::Fb ? c.tolR2 : c.tolR1;
        return request_.vs.min / (c.ohms * (1 + t));
    }
    double Rtot(std::size_t i1, std::size_t i2) const {
        return values_[i1].ohms + values_[i2].ohms;
    }

    bool PassesFilters(std::size_t i1, std::size_t i2) const { return PassesValueFilters(i1, i2); }

    Hit MakeHit(std::size_t i1, std::size_t i2, const WorstCase& worst) const {
        return KeysOf(i1, i2, worst);
    }

    DesignRow Row(const Hit& hit) const {
        const Candidate& a = values_[hit.i1];
        const Candidate& b = values_[hit.i2];
        return RowOf(hit, a.ohms, b.ohms, a.code, b.code);
    }

private:
    std::size_t Inner(std::size_t i1, std::size_t i2) const {
        return request_.topology == Topology::Fb ? i2 : i1;
    }

    const std::vector<Candidate>& values_;
    ModelInputs model_;
};

}  // namespace rezmora::design
