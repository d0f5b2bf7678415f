#include "design/Design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "design/Candidates.h"
#include "design/DesignValidation.h"
#include "design/internal/LegDesign.h"
#include "design/internal/ListingOrder.h"
#include "design/internal/PairModel.h"
#include "design/internal/RatioGroups.h"

namespace rezmora::design {

namespace {

// The engine's keeper, which writes its rows out of the pair model.
class HitKeeper : public ListingKeeper<Hit, ListedOrder<Hit>> {
public:
    using ListingKeeper::ListingKeeper;

    std::vector<DesignRow> Rows(const PairModel& pairs) {
        std::vector<std::vector<std::uint32_t>> others;
        const std::vector<Hit> hits = Take(others);
        std::vector<DesignRow> rows;
        rows.reserve(hits.size());
        for (const Hit& hit : hits) rows.push_back(pairs.Row(hit));
        if (Grouped()) AddOtherRatios(pairs, others, rows);
        return rows;
    }
};

HitKeeper ListKeeper(const DesignRequest& request, std::size_t valueCount,
                     const RatioKeys* ratios) {
    return HitKeeper(ListedOrder<Hit>(request.sort), request.top, request.rowLimit, 4 * valueCount,
                     ratios);
}

// One row per ratio holds every ratio of the misses it is given, as many as the listing may.
HitKeeper MissKeeper(const DesignRequest& request, const RatioKeys* ratios) {
    return HitKeeper(ListedOrder<Hit>(SortOrder::Margin), ClosestMissCount,
                     std::max(ClosestMissCount, request.rowLimit), ClosestMissCount, ratios);
}

// The values in the place whose tolerance varies along a pair's partners (R2 under a feedback
// pin, R1 under an adjustable regulator), split by that tolerance: within one part the output
// falls as the value rises, which is what lets the engine bisect.
struct InnerPart {
    std::vector<std::size_t> members;  // ascending value
    std::size_t lastBegin = 0;         // where the previous value's run began and ended: the
    std::size_t lastEnd = 0;           // next value's run lies close by
};

std::vector<InnerPart> InnerParts(const std::vector<Candidate>& values, Topology topology) {
    std::vector<double> tolerances;
    std::vector<InnerPart> parts;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double t = topology == Topology::Fb ? values[i].tolR2 : values[i].tolR1;
        const auto found = std::find(tolerances.begin(), tolerances.end(), t);
        const std::size_t part = static_cast<std::size_t>(found - tolerances.begin());
        if (found == tolerances.end()) {
            tolerances.push_back(t);
            parts.emplace_back();
        }
        parts[part].members.push_back(i);
    }
    return parts;
}

// The engine tries only the best few misses of each run of partners. The first of a ratio among
// them is still its first among all misses: a run holds one pair of each ratio, so a pair that
// five others of its run precede has five ratios before its own. But the ratio's other rows may
// lie outside those few: they are every pair of the ratio that passes the filters, found
// directly.
void CompleteMissRatios(const PairModel& pairs, const RatioKeys& ratios, const Hit& miss,
                        DesignRow& row) {
    row.other_r1_ohm.emplace();
    for (const auto& [i1, i2] : ratios.Siblings(miss.i1, miss.i2)) {
        if (pairs.PassesFilters(i1, i2)) row.other_r1_ohm->push_back(pairs.Value(i1).ohms);
    }
}

DesignResult Finish(const PairModel& pairs, HitKeeper& rows, HitKeeper& misses,
                    std::size_t valueCount, const RatioKeys* ratios) {
    DesignResult result;
    result.feasibleCount = rows.Seen();
    result.ratioCount = rows.Ratios();
    result.rows = rows.Rows(pairs);
    if (result.feasibleCount == 0) {
        std::vector<std::vector<std::uint32_t>> others;
        for (const Hit& miss : misses.Take(others)) {
            result.closestMisses.push_back(pairs.Row(miss));
            if (ratios != nullptr) {
                CompleteMissRatios(pairs, *ratios, miss, result.closestMisses.back());
            }
        }
    }
    result.valueCount = valueCount;
    return result;
}

}  // namespace

namespace {

// The partners of one value in the outer place that share one inner part: R2s of an R1 for a
// feedback pin, R1s of an R2 for an adjustable regulator, ascending.
class PartnerRun {
public:
    PartnerRun(const PairModel& pairs, bool fb, std::size_t outer,
               const std::vector<std::size_t>& members)
        : pairs_(pairs), fb_(fb), outer_(outer), members_(members) {}

    std::size_t size() const { return members_.size(); }
    std::size_t i1(std::size_t k) const { return fb_ ? outer_ : members_[k]; }
    std::size_t i2(std::size_t k) const { return fb_ ? members_[k] : outer_; }
    WorstCase worst(std::size_t k) const { return pairs_.Worst(i1(k), i2(k)); }
    Hit hit(std::size_t k, const WorstCase& w) const { return pairs_.MakeHit(i1(k), i2(k), w); }

    // The end of the partners that pass the filters which hold up to some partner and fail
    // beyond it (a larger inner value lowers the current and raises R1 + R2 and the bias).
    template <typename Check>
    std::size_t filterEnd(std::size_t end, bool asked, Check check) const {
        if (!asked) return end;
        return FirstFailing(0, end, [&](std::size_t k) { return (pairs_.*check)(i1(k), i2(k)); });
    }
    // The beginning of those that pass the filters which fail up to some partner and hold
    // beyond it.
    template <typename Check>
    std::size_t filterBegin(std::size_t begin, std::size_t end, bool asked, Check check) const {
        if (!asked) return begin;
        return FirstFailing(begin, end,
                            [&](std::size_t k) { return !(pairs_.*check)(i1(k), i2(k)); });
    }

private:
    const PairModel& pairs_;
    bool fb_;
    std::size_t outer_;
    const std::vector<std::size_t>& members_;
};

// The partners that fit form one run; the searches find its ends, and every pair at and just
// beyond them is checked again with the full test, so nothing the walk would list is lost or
// added. The run's ends are kept in the part: the next outer value's run lies close by.
void ListFittingRun(const DesignRequest& request, const PairModel& pairs, const PartnerRun& run,
                    InnerPart& part, HitKeeper& rows) {
    std::size_t end = FirstFailingNear(0, run.size(), part.lastEnd,
                                       [&](std::size_t k) { return pairs.LowOk(run.worst(k)); });
    end = run.filterEnd(end, request.idivMin.has_value(), &PairModel::IdivMinOk);
    end = run.filterEnd(end, request.rtotMax.has_value(), &PairModel::RtotMaxOk);
    end = run.filterEnd(end, request.biasRatio.has_value(), &PairModel::BiasOk);
    std::size_t begin = FirstFailingNear(
        0, end, part.lastBegin, [&](std::size_t k) { return !pairs.HighOk(run.worst(k)); });
    begin = run.filterBegin(begin, end, request.idivMax.has_value(), &PairModel::IdivMaxOk);
    begin = run.filterBegin(begin, end, request.rtotMin.has_value(), &PairModel::RtotMinOk);
    part.lastBegin = begin;
    part.lastEnd = end;

    const std::size_t from = begin > 0 ? begin - 1 : 0;
    const std::size_t to = std::min(run.size(), end + 1);
    for (std::size_t k = from; k < to; ++k) {
        const WorstCase w = run.worst(k);
        if (pairs.Fits(w) && pairs.PassesFilters(run.i1(k), run.i2(k))) rows.Add(run.hit(k, w));
    }
}

// Along one run of partners within the filters, vmin - lo falls and hi - vmax rises, so their
// minimum, the margin, climbs to where they cross and falls after it: the best misses of the
// run lie around the crossing, and ties with the last taken are taken too.
void ListClosestMisses(const DesignRequest& request, const PairModel& pairs, const PartnerRun& run,
                       HitKeeper& misses) {
    std::size_t end = run.filterEnd(run.size(), true, &PairModel::IdivMinOk);
    end = run.filterEnd(end, true, &PairModel::RtotMaxOk);
    end = run.filterEnd(end, true, &PairModel::BiasOk);
    std::size_t begin = run.filterBegin(0, end, true, &PairModel::IdivMaxOk);
    begin = run.filterBegin(begin, end, true, &PairModel::RtotMinOk);
    if (begin >= end) return;

    const auto margin = [&](std::size_t k) { return pairs.Margin(run.worst(k)); };
    const std::size_t cross = FirstFailing(begin, end, [&](std::size_t k) {
        const WorstCase w = run.worst(k);
        return w.vmin - request.window.lo > request.window.hi - w.vmax;
    });
    std::size_t from = cross >= begin + ClosestMissCount ? cross - ClosestMissCount : begin;
    std::size_t to = std::min(end, cross + ClosestMissCount);
    while (from > begin && margin(from - 1) == margin(from)) --from;
    while (to < end && margin(to) == margin(to - 1)) ++to;
    for (std::size_t k = from; k < to; ++k) misses.Add(run.hit(k, run.worst(k)));
}

}  // namespace

DesignResult RunDesign(const DesignRequest& request) {
    ValidateDesignRequest(request);
    if (ListsParts(request)) return ListLegPairs(request, false);
    const std::vector<Candidate> values = BuildCandidates(request);
    const PairModel pairs(request, values);
    const bool fb = request.topology == Topology::Fb;
    std::vector<InnerPart> parts = InnerParts(values, request.topology);

    const std::optional<RatioKeys> ratios = KeysFor(request, values);
    const RatioKeys* grouping = ratios ? &*ratios : nullptr;
    HitKeeper rows = ListKeeper(request, values.size(), grouping);
    bool interrupted = false;
    for (std::size_t outer = 0; outer < values.size(); ++outer) {
        if (request.interrupt && request.interrupt()) {
            interrupted = true;
            break;
        }
        for (InnerPart& part : parts) {
            ListFittingRun(request, pairs, PartnerRun(pairs, fb, outer, part.members), part, rows);
        }
    }
    HitKeeper misses = MissKeeper(request, grouping);
    if (rows.Seen() == 0 && !interrupted) {
        for (std::size_t outer = 0; outer < values.size(); ++outer) {
            // Closest misses cut short are not the closest: none are given.
            if (request.interrupt && request.interrupt()) {
                interrupted = true;
                break;
            }
            for (const InnerPart& part : parts) {
                ListClosestMisses(request, pairs, PartnerRun(pairs, fb, outer, part.members),
                                  misses);
            }
        }
    }
    HitKeeper none = MissKeeper(request, grouping);
    DesignResult result = Finish(pairs, rows, interrupted ? none : misses, values.size(), grouping);
    result.interrupted = interrupted;
    return result;
}

DesignResult WalkDesign(const DesignRequest& request) {
    ValidateDesignRequest(request);
    if (ListsParts(request)) return ListLegPairs(request, true);
    const std::vector<Candidate> values = BuildCandidates(request);
    const PairModel pairs(request, values);

    const std::optional<RatioKeys> ratios = KeysFor(request, values);
    const RatioKeys* grouping = ratios ? &*ratios : nullptr;
    HitKeeper rows = ListKeeper(request, values.size(), grouping);
    HitKeeper misses = MissKeeper(request, grouping);
    for (std::size_t i1 = 0; i1 < values.size(); ++i1) {
        for (std::size_t i2 = 0; i2 < values.size(); ++i2) {
            if (!pairs.PassesFilters(i1, i2)) continue;
            const WorstCase w = pairs.Worst(i1, i2);
            if (pairs.Fits(w)) {
                rows.Add(pairs.MakeHit(i1, i2, w));
            } else if (rows.Seen() == 0) {
                misses.Add(pairs.MakeHit(i1, i2, w));
            }
        }
    }
    return Finish(pairs, rows, misses, values.size(), grouping);
}

}  // namespace rezmora::design
