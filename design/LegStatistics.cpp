// The numbers of a pair of legs follow ListLegPairs's own model to the last bit, so that a pair
// accepted by a band or a yield shows the row the worst-case listing shows for it.

#include "design/LegStatistics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rezmora::design {

namespace {

std::string Codes(const LegShape& leg, const std::vector<Candidate>& values) {
    const std::string& a = values[leg.a].code;
    if (leg.form == LegForm::Single) return a;
    const std::string& b = values[leg.b].code;
    if (a.empty() || b.empty()) return {};
    return a + (leg.form == LegForm::Series ? " + " : " \u2225 ") + b;
}

}  // namespace

LegPairs::LegPairs(const DesignRequest& request, const std::vector<Candidate>& values,
                   const std::vector<LegShape>& legs)
    : request_(request), values_(values), legs_(legs) {
    model_.topology = request.topology;
    model_.vs = request.vs;
    model_.ipin = request.ipin;
    const double largestPin = std::max(std::fabs(request.ipin.min), std::fabs(request.ipin.max));
    if (request.biasRatio) biasLimit_ = *request.biasRatio * largestPin;

    onBoard_.resize(values.size(), false);
    for (std::size_t v = 0; v < values.size(); ++v) {
        for (const StockValue& board : request.bom) {
            if (SameOhms(values[v].ohms, board.ohms)) onBoard_[v] = true;
        }
    }
    const std::size_t n = legs.size();
    lo1_.resize(n), hi1_.resize(n), lo2_.resize(n), hi2_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const LegShape& leg = legs[k];
        const Candidate& a = values[leg.a];
        const Candidate& b = values[leg.b];
        const LegBounds r1 = LegExtremes(leg.form, a.ohms, a.tolR1, b.ohms, b.tolR1);
        const LegBounds r2 = LegExtremes(leg.form, a.ohms, a.tolR2, b.ohms, b.tolR2);
        lo1_[k] = r1.lo, hi1_[k] = r1.hi, lo2_[k] = r2.lo, hi2_[k] = r2.hi;
    }
}

double LegPairs::Idiv(std::size_t i1, std::size_t i2) const {
    return request_.vs.typ / legs_[model_.topology == Topology::Fb ? i2 : i1].ohms;
}

double LegPairs::Rtot(std::size_t i1, std::size_t i2) const {
    return legs_[i1].ohms + legs_[i2].ohms;
}

int LegPairs::NewValues(std::size_t i1, std::size_t i2) const {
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

bool LegPairs::PassesFilters(std::size_t i1, std::size_t i2) const {
    const DesignRequest& r = request_;
    if (r.idivMin && Idiv(i1, i2) < *r.idivMin) return false;
    if (r.idivMax && Idiv(i1, i2) > *r.idivMax) return false;
    if (r.rtotMin && Rtot(i1, i2) < *r.rtotMin) return false;
    if (r.rtotMax && Rtot(i1, i2) > *r.rtotMax) return false;
    if (r.biasRatio) {
        const double highest = model_.topology == Topology::Fb ? hi2_[i2] : hi1_[i1];
        if (!(r.vs.min / highest >= biasLimit_)) return false;
    }
    return !r.maxNew || NewValues(i1, i2) <= *r.maxNew;
}

Hit LegPairs::MakeHit(std::size_t i1, std::size_t i2) const {
    const WorstCase worst = WorstCaseOfBounds(model_, lo1_[i1], hi1_[i1], lo2_[i2], hi2_[i2]);
    Hit hit;
    hit.i1 = static_cast<std::uint32_t>(i1);
    hit.i2 = static_cast<std::uint32_t>(i2);
    hit.worst = worst;
    hit.vnom = Nominal(i1, i2);
    hit.errorPct = (hit.vnom - request_.vout) / request_.vout * 100;
    hit.margin = std::min(worst.vmin - request_.window.lo, request_.window.hi - worst.vmax);
    if (request_.sort == SortOrder::Current) {
        hit.currentDistance = std::fabs(std::log(Idiv(i1, i2) / *request_.targetCurrent));
    }
    hit.parts = static_cast<std::uint8_t>(legs_[i1].Parts() + legs_[i2].Parts());
    hit.newValues = static_cast<std::uint8_t>(NewValues(i1, i2));
    return hit;
}

DesignRow LegPairs::Row(const Hit& hit) const {
    const LegShape& x = legs_[hit.i1];
    const LegShape& y = legs_[hit.i2];
    DesignRow row;
    row.r1_ohm = x.ohms;
    row.r2_ohm = y.ohms;
    row.code1 = Codes(x, values_);
    row.code2 = Codes(y, values_);
    row.vnom_v = hit.vnom;
    row.vmin_v = hit.worst.vmin;
    row.vmax_v = hit.worst.vmax;
    row.error_pct = hit.errorPct;
    row.margin_v = hit.margin;
    row.idiv_a = Idiv(hit.i1, hit.i2);
    row.rtot_ohm = Rtot(hit.i1, hit.i2);
    row.power_w = row.vnom_v * row.vnom_v / row.rtot_ohm;
    RowParts parts;
    parts.r1 = PartsOf(x, values_);
    parts.r2 = PartsOf(y, values_);
    parts.parts = hit.parts;
    parts.new_values = hit.newValues;
    row.parts = parts;
    return row;
}

ResistorLeg LegPairs::LegAs(const LegShape& leg, bool asR1) const {
    const Candidate& a = values_[leg.a];
    const Candidate& b = values_[leg.b];
    if (leg.form == LegForm::Single) return SingleLeg(a.ohms, asR1 ? a.tolR1 : a.tolR2);
    return {leg.form, a.ohms, asR1 ? a.tolR1 : a.tolR2, b.ohms, asR1 ? b.tolR1 : b.tolR2};
}

ResistorLeg LegPairs::R1(std::size_t i1) const { return LegAs(legs_[i1], true); }
ResistorLeg LegPairs::R2(std::size_t i2) const { return LegAs(legs_[i2], false); }

}  // namespace rezmora::design
