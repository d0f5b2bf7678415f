// The design engine against the walk over every pair, on E192 from 10 ohms to 10 megohms (1153
// values, 1.33 million ordered pairs) with a -/+3 % window and 0.5 % parts.

#include <benchmark/benchmark.h>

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

void BM_DesignWalk(benchmark::State& state) {
    const DesignRequest request = SixDecadesOfE192();
    for (auto _ : state) {
        const DesignResult result = WalkDesign(request);
        benchmark::DoNotOptimize(result.rows.data());
        state.counters["pairs"] = static_cast<double>(result.feasibleCount);
    }
}
BENCHMARK(BM_DesignWalk)->Unit(benchmark::kMillisecond);

}  // namespace
