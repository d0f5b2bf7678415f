#include "design/Design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "design/Candidates.h"
#include "design/DesignOptions.h"
#include "design/Legs.h"
#include "design/ListingOrder.h"
#include "design/PairModel.h"
#include "design/RatioGroups.h"

namespace rezmora::design {

namespace {

// Powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest double to digits x 10^exponent, so that 4.7k and 47 x 100 are the very same
// double whichever series they come from. One product or quotient of exact operands is
// correctly rounded; beyond the exact powers the decimal text is converted instead.
double DecimalValue(unsigned digits, int exponent) {
    if (exponent >= 0 && exponent <= 22) return digits * ExactPowersOfTen[exponent];
    if (exponent < 0 && exponent >= -22) return digits / ExactPowersOfTen[-exponent];
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double value = 0;
    std::from_chars(text, end, value);
    return value;
}

// Every value that has a marking code, with its code, ascending: looked up once per process
// instead of asking MarkingCode about each value of every listing.
struct CodedValue {
    double ohms;
    std::string code;
};

const std::vector<CodedValue>& CodedValues() {
    static const std::vector<CodedValue> table = [] {
        std::vector<CodedValue> coded;
        const ESeries series[] = {ESeries::E24, ESeries::E96};
        for (double ohms : SeriesValues(series, 1, 10e6)) {
            std::string code = MarkingCode(ohms);
            if (!code.empty()) coded.push_back({ohms, std::move(code)});
        }
        return coded;
    }();
    return table;
}

// MarkingCode(ohms), which accepts a value within a billionth of a coded one.
std::string CodeOf(double ohms) {
    const auto& coded = CodedValues();
    const auto above = std::lower_bound(coded.begin(), coded.end(), ohms,
                                        [](const CodedValue& c, double v) { return c.ohms < v; });
    for (auto it : {above, above == coded.begin() ? coded.end() : above - 1}) {
        if (it != coded.end() && std::fabs(ohms - it->ohms) <= 1e-9 * it->ohms) return it->code;
    }
    return {};
}

// The total order pairs are listed in, as a functor the keeper can hold.
class HitOrder {
public:
    explicit HitOrder(SortOrder sort) : sort_(sort) {}

    bool operator()(const Hit& a, const Hit& b) const { return ListedBefore(sort_, a, b); }

private:
    SortOrder sort_;
};

// The engine's keeper, which writes its rows out of the pair model.
class HitKeeper : public ListingKeeper<Hit, HitOrder> {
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
    return HitKeeper(HitOrder(request.sort), request.top, request.rowLimit, 4 * valueCount, ratios);
}

// One row per ratio holds every ratio of the misses it is given, as many as the listing may.
HitKeeper MissKeeper(const DesignRequest& request, const RatioKeys* ratios) {
    return HitKeeper(HitOrder(SortOrder::Margin), ClosestMissCount,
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

// Where the board's parts stand among values of equal resistance: first, so that a pair of the
// board's parts comes before the same pair of the list's.
bool CandidateBefore(const Candidate& a, const Candidate& b) {
    if (a.ohms != b.ohms) return a.ohms < b.ohms;
    return a.onBoard && !b.onBoard;
}

// The board's values join the values a design draws from, whatever the range: they are on the
// board already, each at its own tolerance, else its stock line's, else the design's. A board
// part as fine as the list's part of its value in both places takes its place; a coarser one
// cannot serve where the list's is asked for, so that part stays too, as a new value.
void AddBoardValues(const DesignRequest& request, std::vector<Candidate>& values) {
    if (request.bom.empty()) return;
    const double seriesTolerance = request.stock.empty() ? DefaultTolerance(request.series) : 0;
    const auto listed = static_cast<std::ptrdiff_t>(values.size());
    // A board of a hundred thousand values meets each of them against the list, the stock and
    // the board's values so far: each by bisection, in order of value, never by a walk.
    std::vector<double> excluded = request.exclude;
    std::sort(excluded.begin(), excluded.end());
    // The stock's lines with a tolerance, by value and then by line: the first line of a value
    // names its tolerance.
    std::vector<std::pair<double, std::size_t>> stockTolerances;
    for (std::size_t k = 0; k < request.stock.size(); ++k) {
        if (request.stock[k].tolerance) stockTolerances.emplace_back(request.stock[k].ohms, k);
    }
    std::sort(stockTolerances.begin(), stockTolerances.end());
    // The list's values ascend; the board's lines are ranked by value beside them, each with
    // the value of the part it placed (the list's, where it took a list part's place), NaN
    // where it placed none.
    const std::vector<StockValue>& bom = request.bom;
    std::vector<std::size_t> byOhms(bom.size());
    for (std::size_t k = 0; k < bom.size(); ++k) byOhms[k] = k;
    std::stable_sort(byOhms.begin(), byOhms.end(),
                     [&](std::size_t a, std::size_t b) { return bom[a].ohms < bom[b].ohms; });
    std::vector<std::size_t> rank(bom.size());
    for (std::size_t r = 0; r < bom.size(); ++r) rank[byOhms[r]] = r;
    std::vector<double> placed(bom.size(), std::numeric_limits<double>::quiet_NaN());
    const auto near = [](auto first, auto last, double ohms, auto key) {
        return std::lower_bound(first, last, ohms * (1 - 2e-9),
                                [&](const auto& e, double v) { return key(e) < v; });
    };
    for (std::size_t line = 0; line < bom.size(); ++line) {
        const StockValue& board = bom[line];
        if (std::binary_search(excluded.begin(), excluded.end(), board.ohms)) continue;
        const auto same = [&](const Candidate& c) { return SameOhms(c.ohms, board.ohms); };
        // A value the board lists twice is one part: an earlier line placed it.
        const auto placedBefore = [&](std::size_t r) {
            const std::size_t other = byOhms[r];
            return other < line && !std::isnan(placed[other]) &&
                   SameOhms(placed[other], board.ohms);
        };
        bool twice = false;
        for (std::size_t r = rank[line];
             r-- > 0 && bom[byOhms[r]].ohms >= board.ohms * (1 - 3e-9);) {
            twice = twice || placedBefore(r);
        }
        for (std::size_t r = rank[line] + 1;
             r < bom.size() && bom[byOhms[r]].ohms <= board.ohms * (1 + 3e-9); ++r) {
            twice = twice || placedBefore(r);
        }
        if (twice) continue;
        // A value of the stock list that the range left out is still the part the list names.
        std::optional<double> own = board.tolerance;
        if (!own) {
            std::size_t firstLine = request.stock.size();
            for (auto it = near(stockTolerances.begin(), stockTolerances.end(), board.ohms,
                                [](const auto& e) { return e.first; });
                 it != stockTolerances.end() && it->first <= board.ohms * (1 + 2e-9); ++it) {
                if (SameOhms(it->first, board.ohms)) firstLine = std::min(firstLine, it->second);
            }
            if (firstLine < request.stock.size()) own = request.stock[firstLine].tolerance;
        }
        const double t1 = own.value_or(request.tol1.value_or(seriesTolerance));
        const double t2 = own.value_or(request.tol2.value_or(seriesTolerance));
        const Candidate part{board.ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2,
                             true};
        auto list = near(values.begin(), values.begin() + listed, board.ohms,
                         [](const Candidate& c) { return c.ohms; });
        while (list != values.begin() + listed && list->ohms <= board.ohms * (1 + 2e-9) &&
               !same(*list)) {
            ++list;
        }
        if (list != values.begin() + listed && !same(*list)) list = values.begin() + listed;
        if (list != values.begin() + listed && t1 <= list->ownR1 && t2 <= list->ownR2) {
            const double ohms = list->ohms;  // the list's value, as its rows name it
            *list = part;
            list->ohms = ohms;
            placed[line] = ohms;
        } else {
            values.push_back(part);
            placed[line] = board.ohms;
        }
    }
    std::sort(values.begin(), values.end(), CandidateBefore);
}

}  // namespace

bool SameOhms(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

double SeriesTolerance(ESeries series) {
    switch (series) {
        case ESeries::E3: return 0.40;
        case ESeries::E6: return 0.20;
        case ESeries::E12: return 0.10;
        case ESeries::E24: return 0.05;
        case ESeries::E48: return 0.02;
        case ESeries::E96: return 0.01;
        case ESeries::E192: return 0.005;
    }
    return 0;
}

double DefaultTolerance(const std::vector<ESeries>& series) {
    double finest = 1;
    for (ESeries s : series) finest = std::min(finest, SeriesTolerance(s));
    return finest;
}

std::vector<double> SeriesValues(std::span<const ESeries> series, double lo, double hi) {
    std::vector<double> values;
    if (!(lo > 0) || !(hi >= lo) || !std::isfinite(hi)) return values;
    // Every decade the range touches, and one on either side for the rounding of log10.
    const int first = static_cast<int>(std::floor(std::log10(lo))) - 1;
    const int last = static_cast<int>(std::floor(std::log10(hi))) + 1;
    for (ESeries s : series) {
        const int digitPlaces = SeriesDigitScale(s) == 10 ? 1 : 2;
        for (int decade = first; decade <= last; ++decade) {
            for (std::uint16_t digits : SeriesDigits(s)) {
                const double value = DecimalValue(digits, decade - digitPlaces);
                if (value >= lo && value <= hi) values.push_back(value);
            }
        }
    }
    // One series comes out ascending already; a union is merged.
    if (series.size() > 1) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    }
    return values;
}

std::vector<Candidate> BuildCandidates(const DesignRequest& request, bool withCodes) {
    std::vector<Candidate> values;
    const auto excluded = [&](double ohms) {
        return std::find(request.exclude.begin(), request.exclude.end(), ohms) !=
               request.exclude.end();
    };
    if (request.stock.empty()) {
        const OhmRange range = request.range.value_or(DefaultRange);
        const double tolerance = DefaultTolerance(request.series);
        for (double ohms : SeriesValues(request.series, range.lo, range.hi)) {
            if (excluded(ohms)) continue;
            const double t1 = request.tol1.value_or(tolerance);
            const double t2 = request.tol2.value_or(tolerance);
            values.push_back({ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2, false});
        }
    } else {
        for (const StockValue& stock : request.stock) {
            if (excluded(stock.ohms)) continue;
            if (request.range &&
                !(stock.ohms >= request.range->lo && stock.ohms <= request.range->hi)) {
                continue;
            }
            const double t1 = stock.tolerance ? *stock.tolerance : request.tol1.value_or(0);
            const double t2 = stock.tolerance ? *stock.tolerance : request.tol2.value_or(0);
            values.push_back(
                {stock.ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2, false});
        }
        std::sort(values.begin(), values.end(),
                  [](const Candidate& a, const Candidate& b) { return a.ohms < b.ohms; });
        values.erase(
            std::unique(values.begin(), values.end(),
                        [](const Candidate& a, const Candidate& b) { return a.ohms == b.ohms; }),
            values.end());
    }
    AddBoardValues(request, values);
    if (withCodes) {
        for (Candidate& c : values) c.code = CodeOf(c.ohms);
    }
    return values;
}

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
