// The reverse search runs on every edit of the output window, and its listing can reach the
// list's full capacity; both have to stay well below what a user notices.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>

#include "core/CalculationRecord.h"
#include "core/ReverseSearch.h"
#include "core/Series.h"

namespace {

using namespace rezmora;

// A window wide enough that a large share of the pairs pass both worst-case tests, so that
// the accepted path (the output voltages and the store) is measured as well as the rejection.
CalculationRecord WideWindow() {
    CalculationRecord record;
    record.Vout = 2;
    record.VoutMin = 1;
    record.VoutMax = 3;
    record.Vsense = record.VsMin = record.VsMax = 1;
    return record;
}

void BM_ReverseSearch(benchmark::State& state, ToleranceClass tolerance) {
    const auto results = std::make_unique<TPairResultList>();
    for (auto _ : state) {
        CalculationRecord record = WideWindow();
        results->clear();
        ReverseSearch(tolerance, record, *results);
        benchmark::DoNotOptimize(results->records.data());
        benchmark::ClobberMemory();
    }
    const auto values = static_cast<std::int64_t>(SeriesFor(tolerance).size());
    state.SetItemsProcessed(state.iterations() * values * values);
    state.counters["pairs_listed"] = static_cast<double>(results->count.load());
    state.counters["list_full"] = results->TooManyPairs.load() ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_ReverseSearch, percent5, ToleranceClass::Percent5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReverseSearch, percent1, ToleranceClass::Percent1)
    ->Unit(benchmark::kMicrosecond);

// Every line of a full list, as the listing writes them out.
void BM_ResultLines(benchmark::State& state) {
    const auto results = std::make_unique<TPairResultList>();
    CalculationRecord record = WideWindow();
    ReverseSearch(ToleranceClass::Percent1, record, *results);
    const std::uint32_t count = results->count.load();
    if (count != TPairResultList::Capacity) {
        state.SkipWithError("the window no longer fills the list");
        return;
    }
    for (auto _ : state) {
        std::size_t characters = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string line = ResultLine(results->records[i]);
            characters += line.size();
            benchmark::DoNotOptimize(line.data());
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResultLines)->Unit(benchmark::kMillisecond);

}  // namespace
