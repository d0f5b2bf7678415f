#include "design/Acceptance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "design/Candidates.h"
#include "design/DesignOptions.h"
#include "design/ListingOrder.h"
#include "design/PairModel.h"
#include "design/Parallel.h"
#include "design/Text.h"

namespace rezmora::design {

namespace {

// A yield listing draws at most this many samples in all (about half a minute on two cores):
// a wider search is refused with a hint rather than left running for hours.
constexpr double MaxYieldDraws = 2e9;

// One pair whose nominal output lies in the window and that passes the filters, with what
// accepting it needs besides the engine's numbers.
struct Pair : Hit {
    double missKey = 0;  // Rss: how far the band stays inside the window; Yield: the yield
    double yieldPct = 0;
};

RssBand BandOf(const PairModel& pairs, const Pair& p) {
    const Candidate& r1 = pairs.Value(p.i1);
    const Candidate& r2 = pairs.Value(p.i2);
    return RssBandOf(pairs.Model(), r1.ohms, r1.tolR1, r2.ohms, r2.tolR2);
}

// Every pair with its nominal output inside the window and within the filters, in table order.
// With the other resistor fixed, the nominal output falls (or stays) as the resistor holding
// the reference grows, in the rounded arithmetic too, so each fixed value's partners inside the
// window form one run that two bisections find.
std::vector<Pair> NominalCandidates(const PairModel& pairs, const OutputWindow& window,
                                    std::size_t count, bool fb) {
    std::vector<Pair> found;
    for (std::size_t outer = 0; outer < count; ++outer) {
        const auto nominal = [&](std::size_t k) {
            return fb ? pairs.Nominal(outer, k) : pairs.Nominal(k, outer);
        };
        const std::size_t from =
            FirstFailing(0, count, [&](std::size_t k) { return nominal(k) > window.hi; });
        const std::size_t to =
            FirstFailing(from, count, [&](std::size_t k) { return nominal(k) >= window.lo; });
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i1 = fb ? outer : k;
            const std::size_t i2 = fb ? k : outer;
            const double vnom = nominal(k);
            if (vnom >= window.lo && vnom <= window.hi && pairs.PassesFilters(i1, i2)) {
                Pair p;
                static_cast<Hit&>(p) = pairs.MakeHit(i1, i2, pairs.Worst(i1, i2));
                found.push_back(p);
            }
        }
    }
    // The adjustable topology runs over R2 outside: back to R1, then R2.
    if (!fb) {
        std::sort(found.begin(), found.end(), TableOrder<Pair>);
    }
    return found;
}

// The listing's order: by yield, the highest yield, then |error|, then table order; otherwise
// the design listing's order.
class PairOrder {
public:
    PairOrder(SortOrder sort, bool byYield) : sort_(sort), byYield_(byYield) {}

    bool operator()(const Pair& a, const Pair& b) const {
        if (!byYield_) return ListedBefore(sort_, a, b);
        if (a.yieldPct != b.yieldPct) return a.yieldPct > b.yieldPct;
        if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
        return TableOrder(a, b);
    }

private:
    SortOrder sort_;
    bool byYield_;
};

// The closest misses: the greatest miss key (the band's room, or the yield), then |error|, then
// table order.
bool MissOrder(const Pair& a, const Pair& b) {
    if (a.missKey != b.missKey) return a.missKey > b.missKey;
    if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
    return TableOrder(a, b);
}

// The samples inside the window of every pair, shared out over the threads pair by pair. The
// calling thread works too and reports the progress (a progress call that throws stops the
// listing and is thrown again).
// With `stopEarly`, a pair's run stops as soon as too many samples fall outside for the
// minimum: its yield is then left at -1, below every real one.
void CountYields(const PairModel& pairs, std::vector<Pair>& found, const AcceptanceOptions& options,
                 const OutputWindow& window, bool stopEarly, const AcceptanceProgress& progress) {
    const ModelInputs& model = pairs.Model();
    const std::size_t total = found.size();
    const std::size_t samples = options.monteCarlo.samples;
    const std::size_t needed = SamplesNeeded(options.minYieldPct, samples);
    const std::size_t maxOutside = !stopEarly ? samples : needed > samples ? 0 : samples - needed;
    std::atomic<std::size_t> done{0};
    const auto yieldOf = [&](Pair& p) {
        const std::optional<std::size_t> in = CountInWindowUnlessOutside(
            model, pairs.Value(p.i1).ohms, pairs.Value(p.i1).tolR1, pairs.Value(p.i2).ohms,
            pairs.Value(p.i2).tolR2, options.monteCarlo, window, maxOutside);
        p.yieldPct = in ? YieldPercent(*in, samples) : -1;
        p.missKey = p.yieldPct;
    };
    const std::stop_token& stop = options.monteCarlo.stop;
    ForEachIndex(
        total, options.monteCarlo.threads,
        [&](std::size_t k, bool onCallingThread) {
            yieldOf(found[k]);
            const std::size_t finished = ++done;
            if (onCallingThread && progress) progress(finished, total);
        },
        stop);
    if (stop.stop_requested()) throw AcceptanceStopped();
    if (progress) progress(total, total);
}

// The pairs whose RSS band stays inside the window; every pair keeps how far its band does.
std::vector<Pair> RssAccepted(const PairModel& pairs, std::vector<Pair>& found,
                              const OutputWindow& window) {
    std::vector<Pair> accepted;
    for (Pair& p : found) {
        const RssBand band = BandOf(pairs, p);
        p.missKey = std::min(band.lo - window.lo, window.hi - band.hi);
        if (RssAccepts(band, window)) accepted.push_back(p);
    }
    return accepted;
}

// The pairs whose yield reaches the minimum; every pair keeps its yield.
std::vector<Pair> YieldAccepted(const PairModel& pairs, std::vector<Pair>& found,
                                const AcceptanceOptions& options, const OutputWindow& window,
                                const AcceptanceProgress& progress) {
    const double draws =
        static_cast<double>(found.size()) * static_cast<double>(options.monteCarlo.samples);
    if (draws > MaxYieldDraws) {
        throw DesignOptionError("--accept", "the yields of " + std::to_string(found.size()) +
                                                " pairs at " +
                                                std::to_string(options.monteCarlo.samples) +
                                                " samples each would take too long; narrow "
                                                "--window or --range, or lower --samples");
    }
    CountYields(pairs, found, options, window, true, progress);
    std::vector<Pair> accepted;
    for (const Pair& p : found) {
        if (p.yieldPct >= 0 && YieldAccepts(p.vnom, p.yieldPct, options.minYieldPct, window)) {
            accepted.push_back(p);
        }
    }
    // The closest misses show their yields: only now are the full runs worth their time.
    if (accepted.empty()) CountYields(pairs, found, options, window, false, progress);
    return accepted;
}

// The rows of the accepted pairs in the listing's order with top applied or, when none is
// accepted, the closest misses.
void ListPairs(const PairModel& pairs, const DesignRequest& request,
               const AcceptanceOptions& options, std::vector<Pair>& accepted,
               std::vector<Pair>& found, AcceptanceResult& result) {
    const bool withYields = options.method == AcceptMethod::Yield;
    const std::size_t shown = std::min(accepted.size(), request.top.value_or(accepted.size()));
    const PairOrder order(request.sort, options.sortByYield);
    std::partial_sort(accepted.begin(), accepted.begin() + static_cast<std::ptrdiff_t>(shown),
                      accepted.end(), order);
    for (std::size_t k = 0; k < shown; ++k) {
        result.design.rows.push_back(pairs.Row(accepted[k]));
        result.rss.push_back(BandOf(pairs, accepted[k]));
        if (withYields) result.yieldPct.push_back(accepted[k].yieldPct);
    }
    if (!accepted.empty()) return;
    const std::size_t misses = std::min(found.size(), ClosestMissCount);
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(misses),
                      found.end(), MissOrder);
    for (std::size_t k = 0; k < misses; ++k) {
        result.design.closestMisses.push_back(pairs.Row(found[k]));
        result.missRss.push_back(BandOf(pairs, found[k]));
        if (withYields) result.missYieldPct.push_back(found[k].yieldPct);
    }
}

}  // namespace

AcceptanceResult RunAcceptance(const DesignRequest& request, const AcceptanceOptions& options,
                               const AcceptanceProgress& progress) {
    ValidateAcceptanceOptions(options);
    AcceptanceResult result;
    if (options.method == AcceptMethod::Worst) {
        result.design = RunDesign(request);
        return result;
    }
    ValidateDesignRequest(request);
    const std::vector<Candidate> values = BuildCandidates(request);
    const PairModel pairs(request, values);
    std::vector<Pair> found =
        NominalCandidates(pairs, request.window, values.size(), request.topology == Topology::Fb);
    result.candidateCount = found.size();
    result.design.valueCount = values.size();

    std::vector<Pair> accepted =
        options.method == AcceptMethod::Rss
            ? RssAccepted(pairs, found, request.window)
            : YieldAccepted(pairs, found, options, request.window, progress);
    result.design.feasibleCount = accepted.size();
    if (!request.top && accepted.size() > request.rowLimit) {
        throw DesignOptionError("--top", "more than " + std::to_string(request.rowLimit) +
                                             " pairs fit; narrow --window or --range, or keep "
                                             "the best with --top");
    }
    ListPairs(pairs, request, options, accepted, found, result);
    return result;
}

DesignRequest WithToleranceClass(const DesignRequest& request, double tolerance) {
    DesignRequest r = request;
    r.tol1 = tolerance;
    r.tol2 = tolerance;
    for (StockValue& v : r.stock) v.tolerance.reset();
    return r;
}

ClassSearch FindToleranceClass(const DesignRequest& request, const AcceptanceOptions& options,
                               const AcceptanceProgress& progress,
                               const std::function<void(double tolerance)>& onClass) {
    ClassSearch search;
    for (double tolerance : ToleranceClasses) {
        if (options.monteCarlo.stop.stop_requested()) throw AcceptanceStopped();
        if (onClass) onClass(tolerance);
        search.result = RunAcceptance(WithToleranceClass(request, tolerance), options, progress);
        if (search.result.design.feasibleCount > 0) {
            search.tolerance = tolerance;
            return search;
        }
    }
    return search;
}

// ---- Writing -------------------------------------------------------------------------------

void WriteAcceptedRows(std::ostream& out, RowFormat format, const std::vector<DesignRow>& rows,
                       const std::vector<double>* yields) {
    if (yields == nullptr) {
        WriteRows(out, format, rows);
        return;
    }
    if (yields->size() != rows.size()) {
        throw std::invalid_argument("WriteAcceptedRows: one yield per row is needed");
    }
    switch (format) {
        case RowFormat::Csv: {
            std::ostringstream header;
            WriteRows(header, RowFormat::Csv, {});
            std::string line = header.str();
            line.pop_back();
            out << line << ",yield_pct\n";
            for (std::size_t k = 0; k < rows.size(); ++k) {
                out << CsvLine(rows[k]) << ',' << ToChars((*yields)[k], std::chars_format::general)
                    << '\n';
            }
            return;
        }
        case RowFormat::Json:
            for (std::size_t k = 0; k < rows.size(); ++k) {
                std::string line = JsonLine(rows[k]);
                line.pop_back();
                out << line
                    << ",\"yield_pct\":" << ToChars((*yields)[k], std::chars_format::general)
                    << "}\n";
            }
            return;
        case RowFormat::Text: break;
    }
    // The engine's table, each line with the yield as one more column.
    std::ostringstream table;
    WriteRows(table, RowFormat::Text, rows);
    std::istringstream lines(table.str());
    std::string line;
    constexpr std::size_t Width = 9;
    for (std::size_t k = 0; std::getline(lines, line); ++k) {
        std::string cell =
            k == 0 ? "yield_pct" : ToChars((*yields)[k - 1], std::chars_format::fixed, 3);
        if (cell.size() < Width) cell.insert(0, Width - cell.size(), ' ');
        out << line << ' ' << cell << '\n';
    }
}

}  // namespace rezmora::design
