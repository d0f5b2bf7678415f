#include "design/Design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "design/Candidates.h"
#include "design/DesignOptions.h"

namespace rezmora::design {

namespace {

// The nearest double to digits x 10^exponent: written out as decimal text and converted, so
// that 4.7k and 47 x 100 are the very same double whichever series they come from.
double DecimalValue(unsigned digits, int exponent) {
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double value = 0;
    std::from_chars(text, end, value);
    return value;
}

// Everything about one ordered pair that listing it needs, computed the same way for the engine
// and for the walk so that both compare the very same numbers.
class PairModel {
public:
    PairModel(const DesignRequest& request, const std::vector<Candidate>& values)
        : request_(request), values_(values) {
        model_.topology = request.topology;
        model_.vs = request.vs;
        model_.ipin = request.ipin;
        const double largestPin = std::max(std::fabs(request.ipin.min), std::fabs(request.ipin.max));
        if (request.biasRatio) biasLimit_ = *request.biasRatio * largestPin;
    }

    WorstCase Worst(std::size_t i1, std::size_t i2) const {
        const Candidate& a = values_[i1];
        const Candidate& b = values_[i2];
        return WorstCaseOf(model_, a.ohms, a.tolR1, b.ohms, b.tolR2);
    }

    bool LowOk(const WorstCase& worst) const { return worst.vmin >= request_.window.lo; }
    bool HighOk(const WorstCase& worst) const { return worst.vmax <= request_.window.hi; }
    bool Fits(const WorstCase& worst) const { return LowOk(worst) && HighOk(worst); }

    // The divider current flows through the resistor that holds the reference: R2 under a
    // feedback pin, R1 under an adjustable regulator's reference.
    double Idiv(std::size_t i1, std::size_t i2) const {
        return request_.vs.typ / values_[Inner(i1, i2)].ohms;
    }
    double IdivLowest(std::size_t i1, std::size_t i2) const {
        const std::size_t inner = Inner(i1, i2);
        const Candidate& c = values_[inner];
        const double t = request_.topology == Topology::Fb ? c.tolR2 : c.tolR1;
        return request_.vs.min / (c.ohms * (1 + t));
    }
    double Rtot(std::size_t i1, std::size_t i2) const {
        return values_[i1].ohms + values_[i2].ohms;
    }

    // The filters: each holds on a run at the low or the high end of the partners of one value.
    bool IdivMinOk(std::size_t i1, std::size_t i2) const {
        return !request_.idivMin || Idiv(i1, i2) >= *request_.idivMin;
    }
    bool IdivMaxOk(std::size_t i1, std::size_t i2) const {
        return !request_.idivMax || Idiv(i1, i2) <= *request_.idivMax;
    }
    bool RtotMinOk(std::size_t i1, std::size_t i2) const {
        return !request_.rtotMin || Rtot(i1, i2) >= *request_.rtotMin;
    }
    bool RtotMaxOk(std::size_t i1, std::size_t i2) const {
        return !request_.rtotMax || Rtot(i1, i2) <= *request_.rtotMax;
    }
    bool BiasOk(std::size_t i1, std::size_t i2) const {
        return !request_.biasRatio || IdivLowest(i1, i2) >= biasLimit_;
    }
    bool PassesFilters(std::size_t i1, std::size_t i2) const {
        return IdivMinOk(i1, i2) && IdivMaxOk(i1, i2) && RtotMinOk(i1, i2) &&
               RtotMaxOk(i1, i2) && BiasOk(i1, i2);
    }

    static double Margin(const WorstCase& worst, const OutputWindow& window) {
        return std::min(worst.vmin - window.lo, window.hi - worst.vmax);
    }
    double Margin(const WorstCase& worst) const { return Margin(worst, request_.window); }

    DesignRow Row(std::size_t i1, std::size_t i2, const WorstCase& worst) const {
        const Candidate& a = values_[i1];
        const Candidate& b = values_[i2];
        DesignRow row;
        row.r1_ohm = a.ohms;
        row.r2_ohm = b.ohms;
        row.code1 = a.code;
        row.code2 = b.code;
        row.vnom_v = NominalVout(model_, a.ohms, b.ohms);
        row.vmin_v = worst.vmin;
        row.vmax_v = worst.vmax;
        row.error_pct = (row.vnom_v - request_.vout) / request_.vout * 100;
        row.margin_v = Margin(worst);
        row.idiv_a = Idiv(i1, i2);
        row.rtot_ohm = Rtot(i1, i2);
        row.power_w = row.vnom_v * row.vnom_v / row.rtot_ohm;
        return row;
    }

private:
    std::size_t Inner(std::size_t i1, std::size_t i2) const {
        return request_.topology == Topology::Fb ? i2 : i1;
    }

    const DesignRequest& request_;
    const std::vector<Candidate>& values_;
    ModelInputs model_;
    double biasLimit_ = 0;
};

// The total order rows are listed in: the requested key, the next key on a tie, and at last
// the table order, which no two rows share.
class RowOrder {
public:
    RowOrder(SortOrder sort, std::optional<double> targetCurrent)
        : sort_(sort), target_(targetCurrent.value_or(1)) {}

    bool operator()(const DesignRow& a, const DesignRow& b) const {
        switch (sort_) {
            case SortOrder::Table: break;
            case SortOrder::Error:
                if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
                if (a.margin_v != b.margin_v) return a.margin_v > b.margin_v;
                break;
            case SortOrder::Margin:
                if (a.margin_v != b.margin_v) return a.margin_v > b.margin_v;
                if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
                break;
            case SortOrder::Current: {
                const double da = CurrentDistance(a);
                const double db = CurrentDistance(b);
                if (da != db) return da < db;
                if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
                break;
            }
        }
        if (a.r1_ohm != b.r1_ohm) return a.r1_ohm < b.r1_ohm;
        return a.r2_ohm < b.r2_ohm;
    }

private:
    static double AbsError(const DesignRow& row) { return std::fabs(row.error_pct); }
    // Distance on a log scale, so that half and double the target count alike.
    double CurrentDistance(const DesignRow& row) const {
        return std::fabs(std::log(row.idiv_a / target_));
    }

    SortOrder sort_;
    double target_;
};

// Keeps the first `limit` rows of the order as they arrive: a heap of the kept ones with the
// last kept on top, so that memory follows the rows kept rather than the rows seen.
class RowKeeper {
public:
    RowKeeper(RowOrder order, std::optional<std::size_t> limit, std::size_t rowLimit)
        : order_(order),
          limit_(limit.value_or(std::numeric_limits<std::size_t>::max())),
          rowLimit_(rowLimit) {}

    void Add(DesignRow row) {
        ++seen_;
        if (rows_.size() < limit_) {
            if (rows_.size() == rowLimit_) {
                throw DesignOptionError(
                    "--top", "more than " + std::to_string(rowLimit_) +
                                 " pairs fit; narrow --window or --range, or keep the best with "
                                 "--top");
            }
            rows_.push_back(std::move(row));
            std::push_heap(rows_.begin(), rows_.end(), order_);
        } else if (limit_ > 0 && order_(row, rows_.front())) {
            std::pop_heap(rows_.begin(), rows_.end(), order_);
            rows_.back() = std::move(row);
            std::push_heap(rows_.begin(), rows_.end(), order_);
        }
    }

    std::size_t Seen() const { return seen_; }

    std::vector<DesignRow> Take() {
        std::sort_heap(rows_.begin(), rows_.end(), order_);
        return std::move(rows_);
    }

private:
    RowOrder order_;
    std::size_t limit_;
    std::size_t rowLimit_;
    std::size_t seen_ = 0;
    std::vector<DesignRow> rows_;
};

RowKeeper MissKeeper() {
    return RowKeeper(RowOrder(SortOrder::Margin, std::nullopt), ClosestMissCount, ClosestMissCount);
}

RowKeeper ListKeeper(const DesignRequest& request) {
    return RowKeeper(RowOrder(request.sort, request.targetCurrent), request.top, request.rowLimit);
}

// The values in the place whose tolerance varies along a pair's partners (R2 under a feedback
// pin, R1 under an adjustable regulator), split by that tolerance: within one part the output
// falls as the value rises, which is what lets the engine bisect.
struct InnerPart {
    std::vector<std::size_t> members;  // ascending value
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

// The first index in [lo, hi) where holds(index) is false, for a test that holds on a leading
// run and fails after it.
template <typename Test>
std::size_t FirstFailing(std::size_t lo, std::size_t hi, Test holds) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (holds(mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

DesignResult Finish(RowKeeper& rows, RowKeeper& misses, std::size_t valueCount) {
    DesignResult result;
    result.feasibleCount = rows.Seen();
    result.rows = rows.Take();
    if (result.feasibleCount == 0) result.closestMisses = misses.Take();
    result.valueCount = valueCount;
    return result;
}

}  // namespace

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
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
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
            values.push_back({ohms, request.tol1.value_or(tolerance),
                              request.tol2.value_or(tolerance), {}});
        }
    } else {
        for (const StockValue& stock : request.stock) {
            if (excluded(stock.ohms)) continue;
            if (request.range && !(stock.ohms >= request.range->lo && stock.ohms <= request.range->hi)) {
                continue;
            }
            values.push_back({stock.ohms, stock.tolerance ? *stock.tolerance : request.tol1.value_or(0),
                              stock.tolerance ? *stock.tolerance : request.tol2.value_or(0), {}});
        }
        std::sort(values.begin(), values.end(),
                  [](const Candidate& a, const Candidate& b) { return a.ohms < b.ohms; });
        values.erase(std::unique(values.begin(), values.end(),
                                 [](const Candidate& a, const Candidate& b) {
                                     return a.ohms == b.ohms;
                                 }),
                     values.end());
    }
    if (withCodes) {
        for (Candidate& c : values) c.code = MarkingCode(c.ohms);
    }
    return values;
}

DesignResult RunDesign(const DesignRequest& request) {
    ValidateDesignRequest(request);
    const std::vector<Candidate> values = BuildCandidates(request);
    const PairModel pairs(request, values);
    const bool fb = request.topology == Topology::Fb;
    const std::vector<InnerPart> parts = InnerParts(values, request.topology);

    RowKeeper rows = ListKeeper(request);
    // For each value in the outer place, the partners that fit form one run of its inner part;
    // the bisections find the run's ends, and every pair at and just beyond them is checked
    // again with the full test, so nothing the walk would list is lost or added.
    for (std::size_t outer = 0; outer < values.size(); ++outer) {
        for (const InnerPart& part : parts) {
            const std::vector<std::size_t>& members = part.members;
            const auto i1 = [&](std::size_t k) { return fb ? outer : members[k]; };
            const auto i2 = [&](std::size_t k) { return fb ? members[k] : outer; };
            const auto worst = [&](std::size_t k) { return pairs.Worst(i1(k), i2(k)); };

            // Tests that hold up to some partner and fail beyond it.
            std::size_t end = FirstFailing(0, members.size(),
                                           [&](std::size_t k) { return pairs.LowOk(worst(k)); });
            end = FirstFailing(0, end, [&](std::size_t k) { return pairs.IdivMinOk(i1(k), i2(k)); });
            end = FirstFailing(0, end, [&](std::size_t k) { return pairs.RtotMaxOk(i1(k), i2(k)); });
            end = FirstFailing(0, end, [&](std::size_t k) { return pairs.BiasOk(i1(k), i2(k)); });
            // Tests that fail up to some partner and hold beyond it.
            std::size_t begin = FirstFailing(
                0, end, [&](std::size_t k) { return !pairs.HighOk(worst(k)); });
            begin = FirstFailing(begin, end,
                                 [&](std::size_t k) { return !pairs.IdivMaxOk(i1(k), i2(k)); });
            begin = FirstFailing(begin, end,
                                 [&](std::size_t k) { return !pairs.RtotMinOk(i1(k), i2(k)); });

            const std::size_t from = begin > 0 ? begin - 1 : 0;
            const std::size_t to = std::min(members.size(), end + 1);
            for (std::size_t k = from; k < to; ++k) {
                const WorstCase w = worst(k);
                if (pairs.Fits(w) && pairs.PassesFilters(i1(k), i2(k))) {
                    rows.Add(pairs.Row(i1(k), i2(k), w));
                }
            }
        }
    }

    RowKeeper misses = MissKeeper();
    if (rows.Seen() == 0) {
        // Along one run of partners within the filters, vmin - lo falls and hi - vmax rises, so
        // their minimum, the margin, climbs to where they cross and falls after it: the best
        // misses of the run lie around the crossing, and ties with the last taken are taken too.
        for (std::size_t outer = 0; outer < values.size(); ++outer) {
            for (const InnerPart& part : parts) {
                const std::vector<std::size_t>& members = part.members;
                const auto i1 = [&](std::size_t k) { return fb ? outer : members[k]; };
                const auto i2 = [&](std::size_t k) { return fb ? members[k] : outer; };
                const auto worst = [&](std::size_t k) { return pairs.Worst(i1(k), i2(k)); };
                const auto margin = [&](std::size_t k) { return pairs.Margin(worst(k)); };

                std::size_t end = members.size();
                end = FirstFailing(0, end,
                                   [&](std::size_t k) { return pairs.IdivMinOk(i1(k), i2(k)); });
                end = FirstFailing(0, end,
                                   [&](std::size_t k) { return pairs.RtotMaxOk(i1(k), i2(k)); });
                end = FirstFailing(0, end, [&](std::size_t k) { return pairs.BiasOk(i1(k), i2(k)); });
                std::size_t begin = FirstFailing(
                    0, end, [&](std::size_t k) { return !pairs.IdivMaxOk(i1(k), i2(k)); });
                begin = FirstFailing(
                    begin, end, [&](std::size_t k) { return !pairs.RtotMinOk(i1(k), i2(k)); });
                if (begin >= end) continue;

                const std::size_t cross = FirstFailing(begin, end, [&](std::size_t k) {
                    const WorstCase w = worst(k);
                    return w.vmin - request.window.lo > request.window.hi - w.vmax;
                });
                std::size_t from = cross >= begin + ClosestMissCount ? cross - ClosestMissCount : begin;
                std::size_t to = std::min(end, cross + ClosestMissCount);
                while (from > begin && margin(from - 1) == margin(from)) --from;
                while (to < end && margin(to) == margin(to - 1)) ++to;
                for (std::size_t k = from; k < to; ++k) {
                    misses.Add(pairs.Row(i1(k), i2(k), worst(k)));
                }
            }
        }
    }
    return Finish(rows, misses, values.size());
}

DesignResult WalkDesign(const DesignRequest& request) {
    ValidateDesignRequest(request);
    const std::vector<Candidate> values = BuildCandidates(request);
    const PairModel pairs(request, values);

    RowKeeper rows = ListKeeper(request);
    RowKeeper misses = MissKeeper();
    for (std::size_t i1 = 0; i1 < values.size(); ++i1) {
        for (std::size_t i2 = 0; i2 < values.size(); ++i2) {
            if (!pairs.PassesFilters(i1, i2)) continue;
            const WorstCase w = pairs.Worst(i1, i2);
            if (pairs.Fits(w)) {
                rows.Add(pairs.Row(i1, i2, w));
            } else if (rows.Seen() == 0) {
                misses.Add(pairs.Row(i1, i2, w));
            }
        }
    }
    return Finish(rows, misses, values.size());
}

}  // namespace rezmora::design
