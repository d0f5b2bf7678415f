// The listing of pairs of legs. Tens of millions of pairs of legs of two may fit, so the listing
// counts each run of fitting partners from its ends instead of visiting it, and visits only the
// partners that may still be among the rows kept.

#include "design/internal/LegDesign.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

#include "design/Legs.h"
#include "design/internal/LegPairModel.h"
#include "design/internal/ListingOrder.h"
#include "design/internal/PairModel.h"

namespace rezmora::design {

namespace {

using LegKeeper = BestKeeper<Hit, ListedOrder<Hit>>;

// Whether a row cannot come before `last`, nor can any row after it on its side of a run: along
// each side the order's first continuous key only worsens (the parts and the new values are
// the group's, the latter at their least among the partners walked), so only that key is compared,
// and strictly, since rows that tie on it may still differ on the keys after it.
bool OutOfReach(SortOrder sort, const Hit& last, const Hit& row) {
    switch (sort) {
        case SortOrder::Table: return TableOrder(last, row);
        case SortOrder::Error: return AbsError(last) < AbsError(row);
        case SortOrder::Current: return last.currentDistance < row.currentDistance;
        case SortOrder::New:
            if (last.newValues != row.newValues) return last.newValues < row.newValues;
            [[fallthrough]];
        case SortOrder::Parts:
            if (last.parts != row.parts) return last.parts < row.parts;
            [[fallthrough]];
        case SortOrder::Margin: return last.margin > row.margin;
    }
    return false;
}

// The inner legs that share the parts count, the values new to the board and the tolerances
// in the inner place. Legs whose resistors share one tolerance are the nominal value scaled by
// one factor at each extreme, so every test along them holds on a leading or a trailing run,
// found by bisection; legs of two tolerances are tested one by one, between bounds found from
// the spread of their factors.
struct InnerGroup {
    std::vector<std::uint32_t> members;  // leg indices, ascending
    bool uniform = true;
    double lowFactorMax = 0;   // n x lowFactorMax >= every member's lowest value
    double highFactorMin = 0;  // n x highFactorMin <= every member's highest value
    int parts = 1;
    int newValues = 0;  // of the leg alone
    // Positions of the members that hold each value, for the limit on new values: offsets
    // into positions, one more than there are values.
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> positions;
    std::size_t lastBegin = 0;  // where the previous outer leg's run began and ended
    std::size_t lastEnd = 0;
    std::size_t lastBest = 0;  // and where its best partners lay
    std::size_t lastPeak = 0;  // where its closest misses lay
};

std::vector<InnerGroup> InnerGroups(const LegPairModel& pairs, std::size_t legCount,
                                    std::size_t valueCount) {
    std::map<std::tuple<double, double, int, int, int>, std::size_t> index;
    std::vector<InnerGroup> groups;
    for (std::size_t k = 0; k < legCount; ++k) {
        const LegShape& leg = pairs.Leg(k);
        const double ta = pairs.InnerTolerance(leg.a);
        const double tb = pairs.InnerTolerance(leg.b);
        const bool uniform = ta == tb;
        const int form = uniform ? 0 : static_cast<int>(leg.form);
        const auto key = std::make_tuple(std::min(ta, tb), std::max(ta, tb), form, leg.Parts(),
                                         pairs.NewValues(k));
        auto [it, added] = index.try_emplace(key, groups.size());
        if (added) {
            groups.emplace_back();
            groups.back().uniform = uniform;
            groups.back().parts = leg.Parts();
            groups.back().newValues = pairs.NewValues(k);
            groups.back().lowFactorMax = 1 - ta;
            groups.back().highFactorMin = 1 + ta;
        }
        groups[it->second].members.push_back(static_cast<std::uint32_t>(k));
    }
    for (InnerGroup& g : groups) {
        if (!g.uniform) {
            g.lowFactorMax = 0;
            g.highFactorMin = std::numeric_limits<double>::infinity();
            for (std::uint32_t k : g.members) {
                const double n = pairs.Leg(k).ohms;
                g.lowFactorMax = std::max(g.lowFactorMax, pairs.InnerLow(k) / n);
                g.highFactorMin = std::min(g.highFactorMin, pairs.InnerHigh(k) / n);
            }
            // The quotients are rounded: widen the factors until the products bound every member.
            for (std::uint32_t k : g.members) {
                const double n = pairs.Leg(k).ohms;
                while (n * g.lowFactorMax < pairs.InnerLow(k)) {
                    g.lowFactorMax = std::nextafter(g.lowFactorMax, 2.0);
                }
                while (n * g.highFactorMin > pairs.InnerHigh(k)) {
                    g.highFactorMin = std::nextafter(g.highFactorMin, 0.0);
                }
            }
        }
        // Only a limit on new values or the order by them asks which partners share a value.
        const DesignRequest& r = pairs.Request();
        if (!r.maxNew && r.sort != SortOrder::New) continue;
        g.offsets.assign(valueCount + 1, 0);
        for (std::uint32_t k : g.members) {
            const LegShape& leg = pairs.Leg(k);
            ++g.offsets[leg.a + 1];
            if (leg.b != leg.a) ++g.offsets[leg.b + 1];
        }
        for (std::size_t v = 0; v < valueCount; ++v) g.offsets[v + 1] += g.offsets[v];
        g.positions.resize(g.offsets.back());
        std::vector<std::uint32_t> fill(g.offsets.begin(), g.offsets.end() - 1);
        for (std::size_t p = 0; p < g.members.size(); ++p) {
            const LegShape& leg = pairs.Leg(g.members[p]);
            g.positions[fill[leg.a]++] = static_cast<std::uint32_t>(p);
            if (leg.b != leg.a) g.positions[fill[leg.b]++] = static_cast<std::uint32_t>(p);
        }
    }
    return groups;
}

// The partners of one outer leg (R1 under a feedback pin, R2 under an adjustable regulator) in
// one inner group.
class LegRun {
public:
    LegRun(const LegPairModel& pairs, std::size_t outer, const InnerGroup& group)
        : pairs_(pairs), outer_(outer), group_(group), fb_(pairs.Fb()) {}

    std::size_t size() const { return group_.members.size(); }
    std::size_t inner(std::size_t p) const { return group_.members[p]; }
    std::size_t i1(std::size_t p) const { return fb_ ? outer_ : inner(p); }
    std::size_t i2(std::size_t p) const { return fb_ ? inner(p) : outer_; }

    // The end of the partners that pass the filters holding up to some partner and failing
    // beyond it: a larger inner leg lowers the current and raises R1 + R2 and the bias.
    template <typename Check>
    std::size_t FilterEnd(std::size_t end, bool asked, Check check) const {
        if (!asked) return end;
        return FirstFailing(0, end, [&](std::size_t p) { return (pairs_.*check)(i1(p), i2(p)); });
    }
    template <typename Check>
    std::size_t FilterBegin(std::size_t begin, std::size_t end, bool asked, Check check) const {
        if (!asked) return begin;
        return FirstFailing(begin, end,
                            [&](std::size_t p) { return !(pairs_.*check)(i1(p), i2(p)); });
    }

    // The partners within the filters that a leg's value decides (every filter but the one on
    // new values), the bias bounded below by the group's factor where it is not exact.
    std::pair<std::size_t, std::size_t> FilterRange(std::size_t end) const {
        const DesignRequest& r = pairs_.Request();
        end = FilterEnd(end, r.idivMin.has_value(), &LegPairModel::IdivMinOk);
        end = FilterEnd(end, r.rtotMax.has_value(), &LegPairModel::RtotMaxOk);
        if (group_.uniform) {
            end = FilterEnd(end, r.biasRatio.has_value(), &LegPairModel::BiasOk);
        }
        std::size_t begin = FilterBegin(0, end, r.idivMax.has_value(), &LegPairModel::IdivMaxOk);
        begin = FilterBegin(begin, end, r.rtotMin.has_value(), &LegPairModel::RtotMinOk);
        return {begin, end};
    }

    const LegPairModel& pairs_;
    std::size_t outer_;
    const InnerGroup& group_;
    bool fb_;
};

// Offers the partners of a run that may still be kept, walking out from `from` on each side as
// long as the order's keys leave them in reach of the last row kept. Returns how many it
// offered; every offered pair fits or (for misses) passes the filters.
// Partners adding fewer than skipBelow values were offered already and are passed over.
std::size_t OfferAround(const LegRun& run, std::size_t begin, std::size_t end, std::size_t from,
                        SortOrder sort, int leastNew, int skipBelow, LegKeeper& keeper) {
    const LegPairModel& pairs = run.pairs_;
    std::size_t offered = 0;
    const auto offer = [&](std::size_t p) {
        const std::size_t i1 = run.i1(p);
        const std::size_t i2 = run.i2(p);
        if (pairs.NewValues(i1, i2) < skipBelow) return true;
        const Hit hit = pairs.MakeHit(i1, i2, pairs.Worst(i1, i2));
        if (const Hit* last = keeper.LastKept()) {
            Hit reach = hit;
            reach.newValues = static_cast<std::uint8_t>(leastNew);
            if (OutOfReach(sort, *last, reach)) return false;
        }
        if (pairs.NewOk(i1, i2)) {
            keeper.Add(hit);
            ++offered;
        }
        return true;
    };
    for (std::size_t p = from; p < end; ++p) {
        if (!offer(p)) break;
    }
    for (std::size_t p = from; p > begin; --p) {
        if (!offer(p - 1)) break;
    }
    return offered;
}

// Where along a run the order's best partners lie: its keys worsen on either side of it. The
// search gallops out from a guess: the previous outer leg's best point lies close by.
std::size_t BestPoint(const LegRun& run, std::size_t begin, std::size_t end, SortOrder sort,
                      std::size_t guess) {
    const LegPairModel& pairs = run.pairs_;
    const DesignRequest& r = pairs.Request();
    switch (sort) {
        case SortOrder::Table: return begin;
        case SortOrder::Error:
            return FirstFailingNear(begin, end, guess, [&](std::size_t p) {
                return pairs.Nominal(run.i1(p), run.i2(p)) > r.vout;
            });
        case SortOrder::Current:
            return FirstFailingNear(begin, end, guess, [&](std::size_t p) {
                return pairs.Idiv(run.i1(p), run.i2(p)) > *r.targetCurrent;
            });
        case SortOrder::Margin:
        case SortOrder::New:
        case SortOrder::Parts: break;
    }
    return FirstFailingNear(begin, end, guess, [&](std::size_t p) {
        const WorstCase w = pairs.Worst(run.i1(p), run.i2(p));
        return w.vmin - r.window.lo > r.window.hi - w.vmax;
    });
}

// Which partners of a run the limit on new values lets through: all, none, or, where it depends
// on the values the two legs share, those sharing enough of the outer leg's new values.
enum class NewLimit { All, None, Sharers };

NewLimit NewLimitOf(const LegRun& run) {
    const auto& maxNew = run.pairs_.Request().maxNew;
    if (!maxNew) return NewLimit::All;
    const int outerNew = run.pairs_.NewValues(run.outer_);
    const int innerNew = run.group_.newValues;
    if (outerNew + innerNew <= *maxNew) return NewLimit::All;
    if (std::max(outerNew, innerNew) > *maxNew) return NewLimit::None;
    return NewLimit::Sharers;
}

// Calls walk(first, last, metBefore) for each of the outer leg's values new to the board with
// [first, last) the positions in [begin, end) of the partners holding it, ascending, and
// metBefore(p) telling a partner that holds both values, which belongs to the first list.
template <typename Walk>
void ForEachSharerList(const LegRun& run, std::size_t begin, std::size_t end, Walk walk) {
    const LegPairModel& pairs = run.pairs_;
    const LegShape& outer = pairs.Leg(run.outer_);
    const std::uint32_t outerValues[2] = {outer.a, outer.b};
    for (int k = 0; k < 2; ++k) {
        const std::uint32_t v = outerValues[k];
        if (pairs.OnBoard(v) || (k == 1 && outer.b == outer.a)) continue;
        const auto first = run.group_.positions.begin() + run.group_.offsets[v];
        const auto last = run.group_.positions.begin() + run.group_.offsets[v + 1];
        const auto metBefore = [&, k](std::size_t p) {
            const LegShape& inner = pairs.Leg(run.inner(p));
            return k == 1 && !pairs.OnBoard(outer.a) && (inner.a == outer.a || inner.b == outer.a);
        };
        walk(std::lower_bound(first, last, begin), std::lower_bound(first, last, end), metBefore);
    }
}

// Calls each(p) for every partner p in [begin, end) that holds one of the outer leg's new
// values and passes the limit, each once: the few partners NewLimit::Sharers lets through.
template <typename Each>
void ForEachSharer(const LegRun& run, std::size_t begin, std::size_t end, Each each) {
    ForEachSharerList(run, begin, end, [&](auto first, auto last, const auto& metBefore) {
        for (auto it = first; it != last; ++it) {
            if (metBefore(*it)) continue;
            if (run.pairs_.NewOk(run.i1(*it), run.i2(*it))) each(*it);
        }
    });
}

void ListRun(const LegRun& run, InnerGroup& group, LegKeeper& rows) {
    const LegPairModel& pairs = run.pairs_;
    const DesignRequest& r = pairs.Request();
    const WindowEdges& edges = pairs.Edges();
    const std::size_t outer = run.outer_;
    if (!group.uniform) {
        // Only the partners that are not sure to fail are tried, one by one.
        const double highFactor = group.highFactorMin;
        const double lowFactor = group.lowFactorMax;
        std::size_t end = FirstFailing(0, run.size(), [&](std::size_t p) {
            return edges.LowOk(
                pairs.LowestWithInner(outer, pairs.Leg(run.inner(p)).ohms * highFactor));
        });
        auto [begin, filteredEnd] = run.FilterRange(end);
        begin = FirstFailing(begin, filteredEnd, [&](std::size_t p) {
            return !edges.HighOk(
                pairs.HighestWithInner(outer, pairs.Leg(run.inner(p)).ohms * lowFactor));
        });
        const auto tryPartner = [&](std::size_t p) {
            const WorstCase w = pairs.Worst(run.i1(p), run.i2(p));
            if (pairs.Fits(w) && pairs.PassesFilters(run.i1(p), run.i2(p))) {
                rows.Add(pairs.MakeHit(run.i1(p), run.i2(p), w));
            }
        };
        switch (NewLimitOf(run)) {
            case NewLimit::None: break;
            case NewLimit::Sharers: ForEachSharer(run, begin, filteredEnd, tryPartner); break;
            case NewLimit::All:
                for (std::size_t p = begin; p < filteredEnd; ++p) tryPartner(p);
                break;
        }
        return;
    }
    const std::size_t lowEnd = FirstFailingNear(0, run.size(), group.lastEnd, [&](std::size_t p) {
        return edges.LowOk(pairs.LowestWithInner(outer, pairs.InnerHigh(run.inner(p))));
    });
    // Plain names rather than a structured binding: the lambdas below capture the end.
    const std::pair<std::size_t, std::size_t> filtered = run.FilterRange(lowEnd);
    const std::size_t filterBegin = filtered.first;
    const std::size_t end = filtered.second;
    std::size_t begin = FirstFailingNear(filterBegin, end, group.lastBegin, [&](std::size_t p) {
        return !edges.HighOk(pairs.HighestWithInner(outer, pairs.InnerLow(run.inner(p))));
    });
    group.lastBegin = begin;
    group.lastEnd = lowEnd;
    if (begin >= end) return;

    const NewLimit limit = NewLimitOf(run);
    if (limit == NewLimit::None) return;
    if (limit == NewLimit::Sharers) {
        // Few enough to offer them all, whatever the order.
        ForEachSharer(run, begin, end, [&](std::size_t p) {
            rows.Add(pairs.MakeHit(run.i1(p), run.i2(p), pairs.Worst(run.i1(p), run.i2(p))));
        });
        return;
    }
    const std::size_t fitting = end - begin;
    std::size_t offered = 0;
    if (r.top) {
        int leastNew = std::max(pairs.NewValues(outer), group.newValues);
        const bool byMargin =
            r.sort == SortOrder::Margin || r.sort == SortOrder::New || r.sort == SortOrder::Parts;
        // The best a run can offer: its parts, its least new values, and a margin no partner
        // exceeds, as the lowest output falls and the highest rises along the run. A run that
        // cannot reach the last row kept is counted and left.
        const auto outOfReach = [&] {
            const Hit* last = rows.LastKept();
            if (!last || !byMargin) return false;
            Hit best = *last;
            best.parts = static_cast<std::uint8_t>(pairs.Leg(outer).Parts() + group.parts);
            best.newValues = static_cast<std::uint8_t>(leastNew);
            const WorstCase first = pairs.Worst(run.i1(begin), run.i2(begin));
            const WorstCase final = pairs.Worst(run.i1(end - 1), run.i2(end - 1));
            best.margin = edges.Margin(first.vmin, final.vmax);
            return OutOfReach(r.sort, *last, best);
        };
        if (outOfReach()) {
            rows.CountUnoffered(fitting);
            return;
        }
        // Ranked by new values, the few partners that share a new value with the outer leg add
        // fewer than the rest and would keep every partner of the run in reach: they are
        // offered first, and the walk counts the rest at the values they all add.
        const int apart = pairs.NewValues(outer) + group.newValues;
        const bool sharersFirst = r.sort == SortOrder::New && leastNew < apart;
        if (sharersFirst) {
            // Each value's sharers lie along the run in its order, so their margins too rise
            // to the run's best point and fall after it: walked out from there, each side ends
            // at the first sharer out of reach.
            group.lastBest = BestPoint(run, begin, end, r.sort, group.lastBest);
            const auto offer = [&](std::size_t p) {
                const Hit hit =
                    pairs.MakeHit(run.i1(p), run.i2(p), pairs.Worst(run.i1(p), run.i2(p)));
                if (const Hit* last = rows.LastKept()) {
                    Hit reach = hit;
                    reach.newValues = static_cast<std::uint8_t>(leastNew);
                    if (OutOfReach(r.sort, *last, reach)) return false;
                }
                rows.Add(hit);
                ++offered;
                return true;
            };
            ForEachSharerList(run, begin, end, [&](auto first, auto last, const auto& metBefore) {
                const auto middle = std::lower_bound(first, last, group.lastBest);
                for (auto it = middle; it != last; ++it) {
                    if (!metBefore(*it) && !offer(*it)) break;
                }
                for (auto it = middle; it != first; --it) {
                    if (!metBefore(*(it - 1)) && !offer(*(it - 1))) break;
                }
            });
            leastNew = apart;
            if (outOfReach()) {
                rows.CountUnoffered(fitting - offered);
                return;
            }
        }
        group.lastBest = BestPoint(run, begin, end, r.sort, group.lastBest);
        offered += OfferAround(run, begin, end, group.lastBest, r.sort, leastNew,
                               sharersFirst ? apart : 0, rows);
    } else {
        for (std::size_t p = begin; p < end; ++p) {
            if (!pairs.NewOk(run.i1(p), run.i2(p))) continue;
            rows.Add(pairs.MakeHit(run.i1(p), run.i2(p), pairs.Worst(run.i1(p), run.i2(p))));
            ++offered;
        }
    }
    rows.CountUnoffered(fitting - offered);
}

// The closest misses of a run: the partners within the filters leaving the window by the least.
// Along a run the room below the window's top grows and the room above its bottom shrinks, so
// the margin, the smaller of the two, rises to a peak and falls after it. The search walks out
// from the peak on each side and stops at the first partner whose margin falls short of the
// last miss kept, as misses rank by margin first. Where a leg mixes two tolerances its partners
// are not in the order of their extremes; the group's factors then bound every member's
// extremes, and the margin of those bounds, which no member exceeds, rises and falls likewise.
void ListRunMisses(const LegRun& run, InnerGroup& group, LegKeeper& misses) {
    const LegPairModel& pairs = run.pairs_;
    const DesignRequest& r = pairs.Request();
    const NewLimit limit = NewLimitOf(run);
    if (limit == NewLimit::None) return;
    const auto [begin, end] = run.FilterRange(run.size());
    if (begin >= end) return;

    // The room a partner leaves above the window's bottom and below its top, at most.
    const auto room = [&](std::size_t p) -> std::pair<double, double> {
        if (group.uniform) {
            const WorstCase w = pairs.Worst(run.i1(p), run.i2(p));
            return {w.vmin - r.window.lo, r.window.hi - w.vmax};
        }
        const double n = pairs.Leg(run.inner(p)).ohms;
        return {pairs.LowestWithInner(run.outer_, n * group.highFactorMin) - r.window.lo,
                r.window.hi - pairs.HighestWithInner(run.outer_, n * group.lowFactorMax)};
    };
    const std::size_t peak = FirstFailingNear(begin, end, group.lastPeak, [&](std::size_t p) {
        const auto [low, high] = room(p);
        return low > high;
    });
    group.lastPeak = peak;
    const auto inReach = [&](std::size_t p) {
        const Hit* last = misses.LastKept();
        if (last == nullptr) return true;
        const auto [low, high] = room(p);
        return !(last->margin > std::min(low, high));
    };
    const auto offer = [&](std::size_t p) {
        if (!pairs.PassesFilters(run.i1(p), run.i2(p))) return;
        misses.Add(pairs.MakeHit(run.i1(p), run.i2(p), pairs.Worst(run.i1(p), run.i2(p))));
    };

    if (limit == NewLimit::All) {
        for (std::size_t p = peak; p < end && inReach(p); ++p) offer(p);
        for (std::size_t p = peak; p > begin && inReach(p - 1); --p) offer(p - 1);
        return;
    }
    ForEachSharerList(run, begin, end, [&](auto first, auto last, const auto& metBefore) {
        const auto middle = std::lower_bound(first, last, peak);
        for (auto it = middle; it != last && inReach(*it); ++it) {
            if (!metBefore(*it)) offer(*it);
        }
        for (auto it = middle; it != first && inReach(*(it - 1)); --it) {
            if (!metBefore(*(it - 1))) offer(*(it - 1));
        }
    });
}

}  // namespace

DesignResult ListLegPairs(const DesignRequest& request, bool walk) {
    const auto interruptedNow = [&] { return request.interrupt && request.interrupt(); };
    // Building millions of legs takes seconds: an interrupt that comes meanwhile ends the
    // listing before any pair is tried, rather than after every leg is built.
    const auto stoppedEarly = [](std::size_t valueCount) {
        DesignResult result;
        result.valueCount = valueCount;
        result.interrupted = true;
        return result;
    };
    const std::vector<Candidate> values = BuildCandidates(request);
    const std::vector<LegShape> legs = BuildLegs(request, values);
    if (interruptedNow()) return stoppedEarly(values.size());
    const LegPairModel pairs(request, values, legs);

    LegKeeper rows(ListedOrder<Hit>(request.sort), request.top, request.rowLimit, 4 * legs.size());
    LegKeeper misses(ListedOrder<Hit>(SortOrder::Margin), ClosestMissCount,
                     std::max(ClosestMissCount, request.rowLimit), ClosestMissCount);
    bool interrupted = false;
    if (walk) {
        for (std::size_t i1 = 0; i1 < legs.size(); ++i1) {
            for (std::size_t i2 = 0; i2 < legs.size(); ++i2) {
                if (!pairs.PassesFilters(i1, i2)) continue;
                const WorstCase w = pairs.Worst(i1, i2);
                if (pairs.Fits(w)) {
                    rows.Add(pairs.MakeHit(i1, i2, w));
                } else if (rows.Seen() == 0) {
                    misses.Add(pairs.MakeHit(i1, i2, w));
                }
            }
        }
    } else {
        std::vector<InnerGroup> groups = InnerGroups(pairs, legs.size(), values.size());
        for (std::size_t outer = 0; outer < legs.size(); ++outer) {
            if (interruptedNow()) {
                interrupted = true;
                break;
            }
            for (InnerGroup& group : groups) ListRun(LegRun(pairs, outer, group), group, rows);
        }
        if (rows.Seen() == 0 && !interrupted) {
            for (std::size_t outer = 0; outer < legs.size(); ++outer) {
                // Closest misses cut short are not the closest: none are given.
                if (interruptedNow()) {
                    interrupted = true;
                    break;
                }
                for (InnerGroup& group : groups) {
                    ListRunMisses(LegRun(pairs, outer, group), group, misses);
                }
            }
        }
    }

    DesignResult result;
    result.feasibleCount = rows.Seen();
    for (const Hit& hit : rows.Take()) result.rows.push_back(pairs.Row(hit));
    if (result.feasibleCount == 0 && !interrupted) {
        for (const Hit& miss : misses.Take()) result.closestMisses.push_back(pairs.Row(miss));
    }
    result.valueCount = values.size();
    result.legCount = legs.size();
    result.interrupted = interrupted;
    return result;
}

}  // namespace rezmora::design
