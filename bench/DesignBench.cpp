// The design engine against the walk over every pair, on E192 from 10 ohms to 10 megohms (1153
// values, 1.33 million ordered pairs) with a -/+3 % window and 0.5 % parts.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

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
