// The board's search on 8 rails over E96 1 kilohm to 1 megohm, with single values and with legs
// of two, and the search against every combination on a board small enough to enumerate.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "design/Board.h"
#include "design/CaseFile.h"

namespace {

using namespace rezmora;
using namespace rezmora::design;

// Eight rails of a typical board from one 0.8 V feedback reference, -/+3 %.
BoardRequest EightRails(int legs) {
    BoardRequest board;
    for (double vout : {0.9, 1.0, 1.2, 1.5, 1.8, 2.5, 3.3, 5.0}) {
        DesignRequest r;
        r.vout = vout;
        r.window = {vout * 0.97, vout * 1.03};
        r.vs = {0.8, 0.8, 0.8};
        r.series = {ESeries::E96};
        r.range = OhmRange{1e3, 1e6};
        r.legs = legs;
        board.rails.push_back({std::to_string(vout) + " V", r});
    }
    return board;
}

void Report(benchmark::State& state, const BoardResult& result) {
    state.counters["values"] = static_cast<double>(result.distinctValues);
    state.counters["margin"] = result.smallestMargin;
    state.counters["parts"] = result.parts;
    state.counters["proven"] = result.proven ? 1 : 0;
    state.counters["cut"] = static_cast<double>(result.railsCut.size());
    state.counters["nodes"] = static_cast<double>(result.nodes);
}

void BM_BoardSingleValues(benchmark::State& state) {
    const BoardRequest board = EightRails(1);
    for (auto _ : state) {
        const BoardResult result = DesignBoard(board);
        benchmark::DoNotOptimize(result.rails.data());
        Report(state, result);
    }
}
BENCHMARK(BM_BoardSingleValues)->Unit(benchmark::kMillisecond);

// Legs of two fit by the million per rail (23 to 350 million here), so each rail keeps every
// pair adding at most two values (4 to 72 thousand) and the argument's count more, the best by
// margin (perRailLimit; -1: none set, when the board keeps a thousand and then every pair a
// better board could use); the design stops at 5 s from the call, the rails' listings included.
void BM_BoardLegsOfTwo(benchmark::State& state) {
    BoardRequest board = EightRails(2);
    if (state.range(0) >= 0) board.perRailLimit = static_cast<std::size_t>(state.range(0));
    board.timeLimitSeconds = 5;
    for (auto _ : state) {
        const BoardResult result = DesignBoard(board);
        benchmark::DoNotOptimize(result.rails.data());
        Report(state, result);
    }
}
BENCHMARK(BM_BoardLegsOfTwo)->Arg(-1)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// Three rails over E24 1k-10k: few enough pairs to try every combination.
BoardRequest SmallBoard() {
    BoardRequest board;
    for (double vout : {1.2, 1.8, 3.3}) {
        DesignRequest r;
        r.vout = vout;
        r.window = {vout * 0.96, vout * 1.04};
        r.vs = {0.8, 0.8, 0.8};
        r.series = {ESeries::E24};
        r.range = OhmRange{1e3, 10e3};
        r.tol1 = r.tol2 = 0.01;
        board.rails.push_back({std::to_string(vout) + " V", r});
    }
    return board;
}

void BM_BoardSmallSearch(benchmark::State& state) {
    const BoardRequest board = SmallBoard();
    const BoardResult every = ExhaustiveBoard(board);
    for (auto _ : state) {
        const BoardResult result = DesignBoard(board);
        benchmark::DoNotOptimize(result.rails.data());
        Report(state, result);
        if (result.newValues != every.newValues || result.smallestMargin != every.smallestMargin ||
            result.parts != every.parts) {
            state.SkipWithError("the search and every combination differ");
        }
    }
}
BENCHMARK(BM_BoardSmallSearch)->Unit(benchmark::kMillisecond);

void BM_BoardSmallExhaustive(benchmark::State& state) {
    const BoardRequest board = SmallBoard();
    for (auto _ : state) {
        const BoardResult result = ExhaustiveBoard(board);
        benchmark::DoNotOptimize(result.rails.data());
        Report(state, result);
        state.counters["combinations"] = static_cast<double>(result.nodes);
    }
}
BENCHMARK(BM_BoardSmallExhaustive)->Unit(benchmark::kMillisecond);

// Boards at scale, as a board file gives them: each must end within a few seconds and a few
// hundred megabytes, proven or stopped by a bound ("not proven"). The peak memory is the
// process's, so run each alone for its own figure (--benchmark_filter=BoardAtScale/20).
std::string ManyRails(int rails, const std::string& shared) {
    std::string text = "vsense = 0.8\nwindow = \"3%\"\n" + shared;
    for (int i = 0; i < rails; ++i) {
        text += "[[rail]]\nname = \"r" + std::to_string(i) +
                "\"\nvout = " + std::to_string(0.9 + 0.23 * i) + "\n";
    }
    return text;
}

void ReportScale(benchmark::State& state, const BoardResult& result) {
    Report(state, result);
    state.counters["memory_bound"] = result.memoryBound ? 1 : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// 20 and 40 rails of E96 1 %, single values: the search's explored sets meet their bound.
void BM_BoardAtScale(benchmark::State& state) {
    const BoardRequest board = rezmora::design::ParseBoardText(
        ManyRails(static_cast<int>(state.range(0)), "series = \"E96\"\ntol = \"1%\"\n"),
        "scale.toml");
    for (auto _ : state) {
        const BoardResult result = DesignBoard(board);
        benchmark::DoNotOptimize(result.rails.data());
        ReportScale(state, result);
    }
}
BENCHMARK(BM_BoardAtScale)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

// Legs of two over E192 from 1 milliohm to 1 teraohm (millions of legs a rail) with a time
// limit of one second: the limit ends the rails' listings while their legs are built.
void BM_BoardLegsTimeLimit(benchmark::State& state) {
    const BoardRequest board = rezmora::design::ParseBoardText(
        ManyRails(static_cast<int>(state.range(0)),
                  "series = \"E192\"\ntol = \"1%\"\nrange = \"1m:1T\"\nlegs = 2\n"
                  "time-limit = 1\n"),
        "scale.toml");
    for (auto _ : state) {
        const BoardResult result = DesignBoard(board);
        benchmark::DoNotOptimize(result.rails.data());
        ReportScale(state, result);
    }
}
BENCHMARK(BM_BoardLegsTimeLimit)
    ->Arg(1)
    ->Arg(4)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
