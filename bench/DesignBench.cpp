// The design engine against the walk over every pair, on E192 from 10 ohms to 10 megohms (1153
// values, 1.33 million ordered pairs) with a -/+3 % window and 0.5 % parts.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "design/Candidates.h"
#include "design/Design.h"

namespace {

using namespace rezmora;
using namespace rezmora::design;

DesignRequest SixDecadesOfE192() {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.3 * 0.97, 3.3 * 1.03};
    r.vs = {0.8, 0.8, 0.8};
    r.series = {ESeries::E192};
    r.range = OhmRange{10, 10e6};
    r.tol1 = r.tol2 = 0.005;
    return r;
}

void BM_DesignEngine(benchmark::State& state) {
    const DesignRequest request = SixDecadesOfE192();
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
    }
}
BENCHMARK(BM_DesignEngine)->Unit(benchmark::kMillisecond);

// The same listing with one row per ratio: every pair still passes through, grouped by its
// ratio on the way.
void BM_DesignDistinctRatios(benchmark::State& state) {
    DesignRequest request = SixDecadesOfE192();
    request.distinctRatios = true;
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
        state.counters["ratios"] = static_cast<double>(result.ratioCount);
    }
}
BENCHMARK(BM_DesignDistinctRatios)->Unit(benchmark::kMillisecond);

void BM_DesignWalk(benchmark::State& state) {
    const DesignRequest request = SixDecadesOfE192();
    for (auto _ : state) {
        const DesignResult result = WalkDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
    }
}
BENCHMARK(BM_DesignWalk)->Unit(benchmark::kMillisecond);

// Legs of two over E96 from 1 kilohm to 1 megohm (289 values, some 84,000 legs a side) at
// 3.3 V -/+3 % from 0.8 V with 1 % parts, the best 20 kept.
DesignRequest LegsOfTwo(double lo, double hi, ESeries series) {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.3 * 0.97, 3.3 * 1.03};
    r.vs = {0.8, 0.8, 0.8};
    r.series = {series};
    r.range = OhmRange{lo, hi};
    r.tol1 = r.tol2 = 0.01;
    r.legs = 2;
    r.top = 20;
    return r;
}

void BM_LegsOfTwo(benchmark::State& state) {
    DesignRequest request = LegsOfTwo(1e3, 1e6, ESeries::E96);
    request.sort = static_cast<SortOrder>(state.range(0));
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
        state.counters["legs"] = static_cast<double>(result.legCount);
    }
}
// Table, error, margin, parts and new values first.
BENCHMARK(BM_LegsOfTwo)
    ->Arg(static_cast<int>(SortOrder::Table))
    ->Arg(static_cast<int>(SortOrder::Error))
    ->Arg(static_cast<int>(SortOrder::Margin))
    ->Arg(static_cast<int>(SortOrder::Parts))
    ->Arg(static_cast<int>(SortOrder::New))
    ->Unit(benchmark::kMillisecond);

// The same legs where nothing fits: a reference of 0.8 V -/+1.5 % leaves no pair inside -/+3 %,
// and the listing turns to the closest misses. With the board's 10k and 4.7k at 5 %, legs that
// hold one of them mix two tolerances, whose partners are not in the order of their extremes.
void BM_LegsOfTwoNothingFits(benchmark::State& state) {
    DesignRequest request = LegsOfTwo(1e3, 1e6, ESeries::E96);
    request.vs = {0.8, 0.788, 0.812};
    if (state.range(0) == 1) request.bom = {{10e3, 0.05}, {4.7e3, 0.05}};
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.closestMisses.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
        state.counters["misses"] = static_cast<double>(result.closestMisses.size());
    }
}
BENCHMARK(BM_LegsOfTwoNothingFits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The engine against the walk over every pair of legs on a set the walk can finish: E24 from
// 1 kilohm to 10 kilohms (25 values, 625 legs a side).
void BM_LegsOfTwoSmall(benchmark::State& state) {
    const DesignRequest request = LegsOfTwo(1e3, 10e3, ESeries::E24);
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
    }
}
BENCHMARK(BM_LegsOfTwoSmall)->Unit(benchmark::kMillisecond);

void BM_LegsOfTwoWalk(benchmark::State& state) {
    const DesignRequest request = LegsOfTwo(1e3, 10e3, ESeries::E24);
    for (auto _ : state) {
        const DesignResult result = WalkDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
    }
}
BENCHMARK(BM_LegsOfTwoWalk)->Unit(benchmark::kMillisecond);

// Legs of two over E192 from 1 kilohm to 1 megohm ranked by new values, keeping the argument's
// count: the partners sharing a value with the outer leg are walked from the run's best point
// like the rest, so a large --top costs about what ranking by margin does.
void BM_LegsOfTwoByNewValues(benchmark::State& state) {
    DesignRequest request = LegsOfTwo(1e3, 1e6, ESeries::E192);
    request.sort = SortOrder::New;
    request.top = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
    }
}
BENCHMARK(BM_LegsOfTwoByNewValues)->Arg(5)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A stock list of 3,000 values at 1 % (about nine million legs a side), the best 5 by margin or
// the best 10,000 by new values; the peak memory is the process's, so run each alone for its
// figure (--benchmark_filter=LegsOfTwoLargeStock/0).
void BM_LegsOfTwoLargeStock(benchmark::State& state) {
    DesignRequest request = LegsOfTwo(1, 1e12, ESeries::E96);
    std::uint64_t seed = 2;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
        request.stock.push_back({std::round(std::pow(10, 3 + 3 * unit)), 0.01, 0});
    }
    request.range.reset();
    request.series.clear();  // the pairs come from the stock list alone
    const bool byNew = state.range(0) == 1;
    request.sort = byNew ? SortOrder::New : SortOrder::Margin;
    request.top = byNew ? 10'000 : 5;
    for (auto _ : state) {
        const DesignResult result = RunDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["legs"] = static_cast<double>(result.legCount);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
    }
}
BENCHMARK(BM_LegsOfTwoLargeStock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The board's values as many as a stock list's: 99,000 of them, each met against the list,
// the stock and the board's values so far by bisection, refused with legs of two as --values
// is and listed alone as quickly.
void BM_LargeBoardValues(benchmark::State& state) {
    DesignRequest request = SixDecadesOfE192();
    std::uint64_t seed = 1;
    std::vector<StockValue> values;
    for (int k = 0; k < 99'000; ++k) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
        values.push_back({std::round(1e3 + unit * 1e6), 0.01, 0});
    }
    request.top = 3;
    if (state.range(0) == 1) {
        request.bom = values;
    } else {
        request.stock = values;
        request.range.reset();
    }
    for (auto _ : state) {
        const std::vector<Candidate> candidates = BuildCandidates(request, false);
        benchmark::DoNotOptimize(candidates.data());
        state.counters["values"] = static_cast<double>(candidates.size());
    }
}
// 0: as --values, 1: as --bom beside E192.
BENCHMARK(BM_LargeBoardValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Each run hands its row buffers back to the system, and the next one faults them in again; on a
// virtual machine those faults cost more than the search itself (about 260 a run at some 14 us
// each). A program runs the search once, so the benchmark keeps freed memory in the process to
// measure the search and not the page faults. REZMORA_BENCH_DEFAULT_MALLOC=1 measures both.
int main(int argc, char** argv) {
    if (std::getenv("REZMORA_BENCH_DEFAULT_MALLOC") == nullptr) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
