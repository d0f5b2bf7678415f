// A Monte Carlo run is what `rezmora-calc analyze` spends its time on, and yield acceptance
// repeats the per-pair count for every candidate pair of a listing, so both are measured here.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstddef>

#include "design/Acceptance.h"
#include "design/Model.h"
#include "design/Statistics.h"

namespace {

using namespace rezmora::design;

ModelInputs Example() {
    ModelInputs model;
    model.vs = {0.8, 0.788, 0.812};
    model.ipin = {10e-9, -50e-9, 80e-9};
    model.t1 = 0.01;
    model.t2 = 0.01;
    return model;
}

// One pair's full summary: sampling on the given threads (0: every core), then the mean,
// spread, percentiles and yield.
void BM_MonteCarloSummary(benchmark::State& state, Distribution distribution) {
    const ModelInputs model = Example();
    MonteCarloOptions options;
    options.distribution = distribution;
    options.threads = static_cast<unsigned>(state.range(0));
    options.samples = static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        const MonteCarloSummary summary =
            MonteCarlo(model, 33e3, 10e3, options, OutputWindow{3.2, 3.5});
        benchmark::DoNotOptimize(summary.yieldPct);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK_CAPTURE(BM_MonteCarloSummary, uniform, Distribution::Uniform)
    ->ArgsProduct({{1, 0}, {20'000, 1'000'000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MonteCarloSummary, normal, Distribution::Normal)
    ->ArgsProduct({{1, 0}, {20'000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The yield of one candidate pair at the default sample count, on one thread.
void BM_CountInWindow(benchmark::State& state, Distribution distribution) {
    const ModelInputs model = Example();
    MonteCarloOptions options;
    options.distribution = distribution;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CountInWindow(model, 33e3, 0.01, 10e3, 0.01, options, OutputWindow{3.2, 3.5}));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(options.samples));
}
BENCHMARK_CAPTURE(BM_CountInWindow, uniform, Distribution::Uniform)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CountInWindow, normal, Distribution::Normal)->Unit(benchmark::kMicrosecond);

void BM_RssBand(benchmark::State& state) {
    const ModelInputs model = Example();
    double r2 = 10e3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r2);
        benchmark::DoNotOptimize(RssBandOf(model, 33e3, r2).hi);
    }
}
BENCHMARK(BM_RssBand);

// Yield acceptance over E96 from 1k to 1M in 3.3 V +-3 % at 20,000 samples a pair, on every
// core: the listing `design --accept yield:99` runs. The goal is below a second.
void BM_YieldAcceptance(benchmark::State& state) {
    DesignRequest request;
    request.vout = 3.3;
    request.window = {3.3 * 0.97, 3.3 * 1.03};
    request.vs = {0.8, 0.788, 0.812};
    request.series = {rezmora::ESeries::E96};
    request.range = OhmRange{1e3, 1e6};
    request.tol1 = 0.01;
    request.tol2 = 0.01;
    AcceptanceOptions options;
    options.method = AcceptMethod::Yield;
    options.minYieldPct = 99;
    options.monteCarlo.threads = static_cast<unsigned>(state.range(0));
    std::size_t candidates = 0;
    for (auto _ : state) {
        const AcceptanceResult result = RunAcceptance(request, options);
        candidates = result.candidateCount;
        benchmark::DoNotOptimize(result.design.feasibleCount);
    }
    state.counters["pairs"] = static_cast<double>(candidates);
}
BENCHMARK(BM_YieldAcceptance)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The RSS listing's widest case: E192 over fifteen decades (2881 values) for 10 V from a 0.8 V
// reference in 1 V to 1 MV, some 3 million pairs accepted of which the best ten are kept
// (`rezmora-calc design --vout 10 --window 1:1M --vsense 0.8 --series E192 --range 1m:1000G
// --tol 0.5% --top 10 --accept rss`). The time and the process's peak memory (maxrss_kb, which
// follows the kept rows, not the candidates) are what the listing is held to: under a second
// and 50 MB.
void BM_RssListingKeepsTheBest(benchmark::State& state) {
    DesignRequest request;
    request.vout = 10;
    request.window = {1, 1e6};
    request.vs = {0.8, 0.8, 0.8};
    request.series = {rezmora::ESeries::E192};
    request.range = OhmRange{1e-3, 1e12};
    request.tol1 = 0.005;
    request.tol2 = 0.005;
    request.top = static_cast<std::size_t>(state.range(0));
    AcceptanceOptions options;
    options.method = AcceptMethod::Rss;
    std::size_t accepted = 0;
    for (auto _ : state) {
        const AcceptanceResult result = RunAcceptance(request, options);
        accepted = result.design.feasibleCount;
        benchmark::DoNotOptimize(result.design.rows.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["accepted"] = static_cast<double>(accepted);
    state.counters["maxrss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_RssListingKeepsTheBest)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// RSS acceptance with legs of two from E24 over 1k to 100k (49 values, some 2,400 legs a side),
// and to 1M for scale, in 3.3 V +-3 %: every pair of legs whose nominal output lies in the window
// gets the band of its up to four resistors (`rezmora-calc design --vout 3.3 --series E24 --range
// 1k:100k
// --legs 2 --accept rss --top 20`).
void BM_RssAcceptanceWithLegs(benchmark::State& state) {
    DesignRequest request;
    request.vout = 3.3;
    request.window = {3.3 * 0.97, 3.3 * 1.03};
    request.vs = {0.8, 0.792, 0.808};
    request.series = {rezmora::ESeries::E24};
    request.range = OhmRange{1e3, static_cast<double>(state.range(0))};
    request.tol1 = 0.01;
    request.tol2 = 0.01;
    request.legs = 2;
    request.top = 20;
    AcceptanceOptions options;
    options.method = AcceptMethod::Rss;
    std::size_t candidates = 0;
    std::size_t accepted = 0;
    for (auto _ : state) {
        const AcceptanceResult result = RunAcceptance(request, options);
        candidates = result.candidateCount;
        accepted = result.design.feasibleCount;
        benchmark::DoNotOptimize(result.design.rows.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pairs"] = static_cast<double>(candidates);
    state.counters["accepted"] = static_cast<double>(accepted);
    state.counters["maxrss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_RssAcceptanceWithLegs)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
