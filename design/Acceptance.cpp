#include "design/Acceptance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "design/Candidates.h"
#include "design/DesignValidation.h"
#include "design/Legs.h"
#include "design/Parallel.h"
#include "design/TextFormat.h"
#include "design/WindowEdges.h"
#include "design/internal/CandidateWalk.h"
#include "design/internal/LegStatistics.h"
#include "design/internal/ListingOrder.h"
#include "design/internal/PairModel.h"
#include "design/internal/RatioGroups.h"

namespace rezmora::design {

namespace {

// One pair whose nominal output lies in the window and that passes the filters, with what
// accepting it needs besides the engine's numbers.
struct Pair : Hit {
    double missKey = 0;  // Rss: how far the band stays inside the window; Yield: the yield
    double yieldPct = 0;
};

// The pairs of single values, as LegPairs offers the pairs of legs: the listings below take
// either.
class ValuePairs {
public:
    ValuePairs(const PairModel& pairs, std::size_t count) : pairs_(pairs), count_(count) {}

    const PairModel& Pairs() const { return pairs_; }
    const ModelInputs& Model() const { return pairs_.Model(); }
    Hit MakeHit(std::size_t i1, std::size_t i2) const {
        return pairs_.MakeHit(i1, i2, pairs_.Worst(i1, i2));
    }
    DesignRow Row(const Hit& hit) const { return pairs_.Row(hit); }

    template <typename Each>
    void ForEachCandidate(const OutputWindow& window, Each each) const {
        design::ForEachCandidate(pairs_, window, count_, Model().topology == Topology::Fb, each);
    }

private:
    const PairModel& pairs_;
    std::size_t count_;
};

RssBand BandOf(const ValuePairs& pairs, const Hit& p) {
    const Candidate& r1 = pairs.Pairs().Value(p.i1);
    const Candidate& r2 = pairs.Pairs().Value(p.i2);
    return RssBandOf(pairs.Model(), r1.ohms, r1.tolR1, r2.ohms, r2.tolR2);
}

// Each resistor of a leg is its own source.
RssBand BandOf(const LegPairs& pairs, const Hit& p) {
    return RssBandOf(pairs.Model(), pairs.R1(p.i1), pairs.R2(p.i2));
}

std::optional<std::size_t> InWindowOf(const ValuePairs& pairs, const Hit& p,
                                      const MonteCarloOptions& options, OutputWindow window,
                                      std::size_t maxOutside) {
    const Candidate& r1 = pairs.Pairs().Value(p.i1);
    const Candidate& r2 = pairs.Pairs().Value(p.i2);
    return CountInWindowUnlessOutside(pairs.Model(), r1.ohms, r1.tolR1, r2.ohms, r2.tolR2, options,
                                      window, maxOutside);
}

std::optional<std::size_t> InWindowOf(const LegPairs& pairs, const Hit& p,
                                      const MonteCarloOptions& options, OutputWindow window,
                                      std::size_t maxOutside) {
    return CountInWindowUnlessOutside(pairs.Model(), pairs.R1(p.i1), pairs.R2(p.i2), options,
                                      window, maxOutside);
}

void AddOthers(const ValuePairs& pairs, const std::vector<std::vector<std::uint32_t>>& others,
               std::vector<DesignRow>& rows) {
    AddOtherRatios(pairs.Pairs(), others, rows);
}
// Rows of legs are never grouped by ratio.
void AddOthers(const LegPairs&, const std::vector<std::vector<std::uint32_t>>&,
               std::vector<DesignRow>&) {}

template <typename Pairs>
Pair MakePair(const Pairs& pairs, std::size_t i1, std::size_t i2) {
    Pair p;
    static_cast<Hit&>(p) = pairs.MakeHit(i1, i2);
    return p;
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
struct MissOrder {
    bool operator()(const Pair& a, const Pair& b) const {
        if (a.missKey != b.missKey) return a.missKey > b.missKey;
        if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
        return TableOrder(a, b);
    }
};

using AcceptedKeeper = ListingKeeper<Pair, PairOrder>;
using MissKeeper = ListingKeeper<Pair, MissOrder>;

AcceptedKeeper KeeperFor(const DesignRequest& request, const AcceptanceOptions& options,
                         std::size_t valueCount, const RatioKeys* ratios) {
    return AcceptedKeeper(PairOrder(request.sort, options.sortByYield), request.top,
                          request.rowLimit, 4 * valueCount, ratios);
}

// One row per ratio holds every ratio of the misses, as many as the listing may.
MissKeeper KeeperOfMisses(const DesignRequest& request, const RatioKeys* ratios) {
    return MissKeeper(MissOrder{}, ClosestMissCount, std::max(ClosestMissCount, request.rowLimit),
                      ClosestMissCount, ratios);
}

// The pairs a yield listing counts in one block: enough to keep the threads busy, few enough to
// cost little memory.
constexpr std::size_t YieldBlock = 8192;

// The samples inside the window of every pair of a block, shared out over the threads pair by
// pair. The calling thread works too and reports the progress (a progress call that throws
// stops the listing and is thrown again): before pairs were done in earlier blocks.
// With `stopEarly`, a pair's run stops as soon as too many samples fall outside for the
// minimum: its yield is then left at -1, below every real one.
template <typename Pairs>
void CountYields(const Pairs& pairs, std::vector<Pair>& block, const AcceptanceOptions& options,
                 const OutputWindow& window, bool stopEarly, const AcceptanceProgress& progress,
                 std::size_t before, std::size_t total) {
    const std::size_t samples = options.monteCarlo.samples;
    const std::size_t needed = SamplesNeeded(options.minYieldPct, samples);
    const std::size_t maxOutside = !stopEarly ? samples : needed > samples ? 0 : samples - needed;
    std::atomic<std::size_t> done{0};
    const auto yieldOf = [&](Pair& p) {
        const std::optional<std::size_t> in =
            InWindowOf(pairs, p, options.monteCarlo, window, maxOutside);
        p.yieldPct = in ? YieldPercent(*in, samples) : -1;
        p.missKey = p.yieldPct;
    };
    const std::stop_token& stop = options.monteCarlo.stop;
    ForEachIndex(
        block.size(), options.monteCarlo.threads,
        [&](std::size_t k, bool onCallingThread) {
            yieldOf(block[k]);
            const std::size_t finished = ++done;
            if (onCallingThread && progress) progress(before + finished, total);
        },
        stop);
    if (stop.stop_requested()) throw AcceptanceStopped();
}

// Calls each(pair) for every candidate with its yield counted, block by block.
template <typename Pairs, typename Each>
void ForEachYield(const Pairs& pairs, const DesignRequest& request,
                  const AcceptanceOptions& options, bool stopEarly, std::size_t total,
                  const AcceptanceProgress& progress, Each each) {
    std::vector<Pair> block;
    block.reserve(std::min(total, YieldBlock));
    std::size_t before = 0;
    const auto countBlock = [&] {
        CountYields(pairs, block, options, request.window, stopEarly, progress, before, total);
        for (const Pair& p : block) each(p);
        before += block.size();
        block.clear();
    };
    pairs.ForEachCandidate(request.window, [&](std::size_t i1, std::size_t i2) {
        block.push_back(MakePair(pairs, i1, i2));
        if (block.size() == YieldBlock) countBlock();
    });
    if (!block.empty()) countBlock();
    if (progress) progress(total, total);
}

// Pairs of legs with legs of two or the board's values, else pairs of values.
std::size_t CountCandidates(const DesignRequest& request) {
    const std::vector<Candidate> values = BuildCandidates(request, false);
    std::size_t count = 0;
    const auto counted = [&count](std::size_t, std::size_t) { ++count; };
    if (ListsParts(request)) {
        const std::vector<LegShape> legs = BuildLegs(request, values);
        LegPairs(request, values, legs).ForEachCandidate(request.window, counted);
    } else {
        const PairModel pairs(request, values);
        ValuePairs(pairs, values.size()).ForEachCandidate(request.window, counted);
    }
    return count;
}

// A yield listing draws at most this many samples in all, over every pass and every class (about
// half a minute on two cores): a wider search is refused with a hint rather than left running for
// hours.
constexpr double MaxYieldDraws = 2e9;

// How a yield run counts, and the most samples it then draws. Every class tried but the last
// stops each pair's run once it cannot reach the minimum. So does the last one when there is
// room for a second, full pass over its pairs for the closest misses, should none be accepted;
// otherwise it counts every pair in full at once, which gives the misses' yields without that
// pass. candidates: per class, the last being the one whose misses are shown.
struct YieldPlan {
    bool lastStopsEarly = true;
    double draws = 0;
};

YieldPlan PlanYields(const std::vector<std::size_t>& candidates, std::size_t samples) {
    double pairs = 0;
    for (std::size_t c : candidates) pairs += static_cast<double>(c);
    const double passes = pairs * static_cast<double>(samples);
    const double misses =
        candidates.empty() ? 0
                           : static_cast<double>(candidates.back()) * static_cast<double>(samples);
    if (passes + misses <= MaxYieldDraws) return {true, passes + misses};
    return {false, passes};
}

YieldPlan CheckedPlan(const std::vector<std::size_t>& candidates, std::size_t samples) {
    const YieldPlan plan = PlanYields(candidates, samples);
    if (plan.draws <= MaxYieldDraws) return plan;
    std::size_t most = 0;
    for (std::size_t c : candidates) most = std::max(most, c);
    throw DesignOptionError(
        "--accept",
        "the yields of up to " + std::to_string(most) + " pairs at " + std::to_string(samples) +
            " samples each would draw up to " +
            ToChars(plan.draws, std::chars_format::scientific, 2) + " samples, more than " +
            ToChars(MaxYieldDraws, std::chars_format::scientific, 0) +
            ", and take too long; narrow --window or --range, or lower --samples",
        {.problem = OptionProblem::TooMany, .number = MaxYieldDraws});
}

template <typename Pairs, typename Keeper>
void RowsOf(const Pairs& pairs, Keeper& keeper, bool withYields, std::vector<DesignRow>& rows,
            std::vector<RssBand>& bands, std::vector<double>& yields) {
    std::vector<std::vector<std::uint32_t>> others;
    const std::vector<Pair> kept = keeper.Take(others);
    rows.reserve(kept.size());
    bands.reserve(kept.size());
    for (const Pair& p : kept) {
        rows.push_back(pairs.Row(p));
        bands.push_back(BandOf(pairs, p));
        if (withYields) yields.push_back(p.yieldPct);
    }
    if (keeper.Grouped()) AddOthers(pairs, others, rows);
}

// Lists an Rss or Yield request that is known to be valid and, for Yield, within the draws.
// Without missesWanted a Yield listing with no pair skips the closest misses' full runs; without
// stopEarly it counts every pair in full, the misses' yields with them. Either way the same
// pairs are accepted with the same yields: a run stops early only once it cannot reach the
// minimum.
// How many candidates the band's listing tries between looks at a stop.
constexpr std::size_t StopCheckInterval = 1 << 16;

template <typename Pairs>
void ListPairs(const Pairs& pairs, const DesignRequest& request, const AcceptanceOptions& options,
               const AcceptanceProgress& progress, std::size_t candidateCount, bool missesWanted,
               bool stopEarly, const RatioKeys* grouping, std::size_t expected,
               AcceptanceResult& result) {
    AcceptedKeeper accepted = KeeperFor(request, options, expected, grouping);
    MissKeeper misses = KeeperOfMisses(request, grouping);
    const bool yields = options.method == AcceptMethod::Yield;
    if (!yields) {
        // The band needs no plan: its candidates are counted as they are listed.
        // Tens of millions of pairs of legs may take seconds: a stop is heard every so often.
        result.candidateCount = 0;
        const std::stop_token& stop = options.monteCarlo.stop;
        const WindowEdges edges(request.window);
        pairs.ForEachCandidate(request.window, [&](std::size_t i1, std::size_t i2) {
            if (++result.candidateCount % StopCheckInterval == 0 && stop.stop_requested()) {
                throw AcceptanceStopped();
            }
            Pair p = MakePair(pairs, i1, i2);
            const RssBand band = BandOf(pairs, p);
            p.missKey = edges.Margin(band.lo, band.hi);
            if (RssAccepts(band, request.window)) {
                accepted.Add(p);
            } else {
                misses.Add(p);
            }
        });
    } else {
        ForEachYield(
            pairs, request, options, stopEarly, candidateCount, progress, [&](const Pair& p) {
                if (p.yieldPct >= 0 &&
                    YieldAccepts(p.vnom, p.yieldPct, options.minYieldPct, request.window)) {
                    accepted.Add(p);
                } else if (!stopEarly) {
                    misses.Add(p);
                }
            });
        // The closest misses show their yields: only now are the full runs worth their time.
        if (accepted.Seen() == 0 && missesWanted && stopEarly) {
            ForEachYield(pairs, request, options, false, candidateCount, progress,
                         [&](const Pair& p) { misses.Add(p); });
        }
    }
    result.design.feasibleCount = accepted.Seen();
    result.design.ratioCount = accepted.Ratios();
    RowsOf(pairs, accepted, yields, result.design.rows, result.rss, result.yieldPct);
    if (result.design.feasibleCount == 0) {
        RowsOf(pairs, misses, yields, result.design.closestMisses, result.missRss,
               result.missYieldPct);
    }
}

// Lists an Rss or Yield request that is known to be valid and, for Yield, within the draws.
// Without missesWanted a Yield listing with no pair skips the closest misses' full runs; without
// stopEarly it counts every pair in full, the misses' yields with them. Either way the same
// pairs are accepted with the same yields: a run stops early only once it cannot reach the
// minimum. With parts (ListsParts) the pairs are pairs of legs.
AcceptanceResult RunListing(const DesignRequest& request, const AcceptanceOptions& options,
                            const AcceptanceProgress& progress, std::size_t candidateCount,
                            bool missesWanted, bool stopEarly) {
    AcceptanceResult result;
    const std::vector<Candidate> values = BuildCandidates(request);
    result.design.valueCount = values.size();
    result.candidateCount = candidateCount;
    if (ListsParts(request)) {
        const std::vector<LegShape> legs = BuildLegs(request, values);
        result.design.legCount = legs.size();
        ListPairs(LegPairs(request, values, legs), request, options, progress, candidateCount,
                  missesWanted, stopEarly, nullptr, legs.size(), result);
        return result;
    }
    const PairModel pairs(request, values);
    const std::optional<RatioKeys> ratios = KeysFor(request, values);
    ListPairs(ValuePairs(pairs, values.size()), request, options, progress, candidateCount,
              missesWanted, stopEarly, ratios ? &*ratios : nullptr, values.size(), result);
    return result;
}

}  // namespace

void ValidateAcceptanceOptions(const AcceptanceOptions& options) {
    if (options.method == AcceptMethod::Yield) {
        if (!(options.minYieldPct >= 0 && options.minYieldPct <= 100)) {
            throw DesignOptionError(
                "--accept",
                "a yield of " + std::to_string(options.minYieldPct) + " % is not from 0 to 100 %",
                {.problem = OptionProblem::OutsideRange,
                 .text = ToChars(options.minYieldPct),
                 .low = 0,
                 .high = 100});
        }
        if (options.monteCarlo.samples < 1 || options.monteCarlo.samples > MaxSamples) {
            throw DesignOptionError("--samples",
                                    std::to_string(options.monteCarlo.samples) +
                                        " is not from 1 to " + std::to_string(MaxSamples),
                                    {.problem = OptionProblem::OutsideRange,
                                     .text = std::to_string(options.monteCarlo.samples),
                                     .low = 1,
                                     .high = static_cast<double>(MaxSamples)});
        }
    }
    if (options.sortByYield && options.method != AcceptMethod::Yield) {
        optiontext::FailSortByYield();
    }
}

double YieldDrawBound(const DesignRequest& request, const AcceptanceOptions& options,
                      bool findClass) {
    if (options.method != AcceptMethod::Yield) return 0;
    ValidateDesignRequest(request);
    std::vector<std::size_t> candidates;
    if (findClass) {
        for (double tolerance : ToleranceClasses) {
            candidates.push_back(CountCandidates(WithToleranceClass(request, tolerance)));
        }
    } else {
        candidates.push_back(CountCandidates(request));
    }
    return PlanYields(candidates, options.monteCarlo.samples).draws;
}

AcceptanceResult RunAcceptance(const DesignRequest& request, const AcceptanceOptions& options,
                               const AcceptanceProgress& progress) {
    ValidateAcceptanceOptions(options);
    if (options.method == AcceptMethod::Worst) {
        AcceptanceResult result;
        result.design = RunDesign(request);
        return result;
    }
    ValidateDesignRequest(request);
    std::size_t candidates = 0;
    bool stopEarly = true;
    if (options.method == AcceptMethod::Yield) {
        candidates = CountCandidates(request);
        stopEarly = CheckedPlan({candidates}, options.monteCarlo.samples).lastStopsEarly;
    }
    return RunListing(request, options, progress, candidates, true, stopEarly);
}

DesignRequest WithToleranceClass(const DesignRequest& request, double tolerance) {
    DesignRequest r = request;
    r.tol1 = tolerance;
    r.tol2 = tolerance;
    for (StockValue& v : r.stock) v.tolerance.reset();
    for (StockValue& v : r.bom) v.tolerance.reset();
    return r;
}

ClassSearch FindToleranceClass(const DesignRequest& request, const AcceptanceOptions& options,
                               const AcceptanceProgress& progress,
                               const std::function<void(double tolerance)>& onClass) {
    ClassSearch search;
    if (options.method == AcceptMethod::Worst) {
        for (double tolerance : ToleranceClasses) {
            if (options.monteCarlo.stop.stop_requested()) throw AcceptanceStopped();
            if (onClass) onClass(tolerance);
            search.result =
                RunAcceptance(WithToleranceClass(request, tolerance), options, progress);
            if (search.result.design.feasibleCount > 0) {
                search.tolerance = tolerance;
                return search;
            }
        }
        return search;
    }
    // Every class is checked and its candidates counted before the first is listed, so that
    // the whole search, not each class, stays within the draws.
    ValidateAcceptanceOptions(options);
    std::vector<DesignRequest> classes;
    std::vector<std::size_t> candidates;
    for (double tolerance : ToleranceClasses) {
        classes.push_back(WithToleranceClass(request, tolerance));
        ValidateDesignRequest(classes.back());
        const bool yields = options.method == AcceptMethod::Yield;
        candidates.push_back(yields ? CountCandidates(classes.back()) : 0);
    }
    bool lastStopsEarly = true;
    if (options.method == AcceptMethod::Yield) {
        lastStopsEarly = CheckedPlan(candidates, options.monteCarlo.samples).lastStopsEarly;
    }
    for (std::size_t c = 0; c < classes.size(); ++c) {
        if (options.monteCarlo.stop.stop_requested()) throw AcceptanceStopped();
        if (onClass) onClass(ToleranceClasses[c]);
        // Only the finest class's misses are shown.
        const bool last = c + 1 == classes.size();
        search.result =
            RunListing(classes[c], options, progress, candidates[c], last, !last || lastStopsEarly);
        if (search.result.design.feasibleCount > 0) {
            search.tolerance = ToleranceClasses[c];
            return search;
        }
    }
    return search;
}

// ---- Writing -------------------------------------------------------------------------------

namespace {

// Appends what a listing adds to a row, each value after a comma: CSV's cells, or JSON's
// members. The band's ends are voltages; the yield is a plain number.
void AppendExtras(std::string& line, bool json, const RssBand* band, const double* yieldPct) {
    const auto add = [&](const char* name, double value, void (*exact)(std::string&, double)) {
        line += ',';
        if (!json) {
            exact(line, value);
            return;
        }
        line += '"';
        line += name;
        line += "\":";
        AppendJsonNumber(line, value, exact);
    };
    if (band != nullptr) {
        add("rss_lo_v", band->lo, AppendVolts);
        add("rss_hi_v", band->hi, AppendVolts);
    }
    if (yieldPct != nullptr) add("yield_pct", *yieldPct, AppendShortest);
}

// The engine's table, each line with the extra values as more columns.
void WriteTableWithExtras(std::ostream& out, const std::vector<DesignRow>& rows,
                          const std::vector<RssBand>* rss, const std::vector<double>* yields,
                          const std::vector<const char*>& names) {
    std::ostringstream table;
    WriteRows(table, RowFormat::Text, rows);
    std::istringstream lines(table.str());
    std::string line;
    const auto cell = [](std::string text) {
        constexpr std::size_t Width = 9;
        if (text.size() < Width) text.insert(0, Width - text.size(), ' ');
        return ' ' + text;
    };
    const auto fixed = [](double value, int decimals) {
        return ToChars(value, std::chars_format::fixed, decimals);
    };
    for (std::size_t k = 0; std::getline(lines, line); ++k) {
        out << line;
        if (k == 0) {
            for (const char* name : names) out << cell(name);
        } else {
            if (rss != nullptr)
                out << cell(fixed((*rss)[k - 1].lo, 5)) << cell(fixed((*rss)[k - 1].hi, 5));
            if (yields != nullptr) out << cell(fixed((*yields)[k - 1], 3));
        }
        out << '\n';
    }
}

}  // namespace

std::string AcceptedJsonLine(const DesignRow& row, const RssBand* band, const double* yieldPct) {
    std::string line = JsonLine(row);
    line.pop_back();
    AppendExtras(line, true, band, yieldPct);
    return line + '}';
}

void WriteAcceptedRows(std::ostream& out, RowFormat format, const std::vector<DesignRow>& rows,
                       const std::vector<RssBand>* rss, const std::vector<double>* yields) {
    if (rss == nullptr && yields == nullptr) {
        WriteRows(out, format, rows);
        return;
    }
    if ((rss != nullptr && rss->size() != rows.size()) ||
        (yields != nullptr && yields->size() != rows.size())) {
        throw std::invalid_argument("WriteAcceptedRows: one band and one yield per row are needed");
    }
    const auto band = [&](std::size_t k) { return rss != nullptr ? &(*rss)[k] : nullptr; };
    const auto yield = [&](std::size_t k) { return yields != nullptr ? &(*yields)[k] : nullptr; };
    const auto json = [&](std::size_t k) { return AcceptedJsonLine(rows[k], band(k), yield(k)); };
    // The extra columns in order: the RSS band, then the yield last.
    std::vector<const char*> names;
    if (rss != nullptr) names.insert(names.end(), {"rss_lo_v", "rss_hi_v"});
    if (yields != nullptr) names.push_back("yield_pct");
    switch (format) {
        case RowFormat::Csv: {
            const bool parts = !rows.empty() && rows.front().parts;
            out << ListingCsvHeader(parts, rss != nullptr, yields != nullptr, false) << '\n';
            std::string line;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                line = CsvLine(rows[k]);
                AppendExtras(line, false, band(k), yield(k));
                out << line << '\n';
            }
            return;
        }
        case RowFormat::Json:
            WriteJsonArray(out, rows.size(), "", json);
            out << '\n';
            return;
        case RowFormat::JsonLines:
            for (std::size_t k = 0; k < rows.size(); ++k) out << json(k) << '\n';
            return;
        case RowFormat::Text: break;
    }
    WriteTableWithExtras(out, rows, rss, yields, names);
}

std::string ListingCsvHeader(bool parts, bool bands, bool yields, bool ratioColumns) {
    std::string header = CsvHeader(parts);
    if (bands) header += ",rss_lo_v,rss_hi_v";
    if (yields) header += ",yield_pct";
    if (ratioColumns) {
        for (std::string_view name : RatioColumnNames) (header += ',') += name;
    }
    return header;
}

void WriteListedRows(std::ostream& out, RowFormat format, const std::vector<DesignRow>& rows,
                     const std::vector<RssBand>* rss, const std::vector<double>* yields,
                     bool ratioColumns) {
    if (!ratioColumns) {
        WriteAcceptedRows(out, format, rows, rss, yields);
        return;
    }
    std::ostringstream table;
    WriteAcceptedRows(table, format, rows, rss, yields);
    WriteRatioColumns(out, format, rows, table.str());
}

}  // namespace rezmora::design
