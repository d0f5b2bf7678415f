// Feeds arbitrary bytes to the texts `rezmora-calc design` and `analyze` take: the SI numbers,
// percentages, stock lists and the whole set of option texts, then runs and writes whatever they
// accept.
// Each text may be refused with DesignOptionError; any other outcome is a finding: another
// exception, a non-finite number, a listed pair outside its window, or a crash or sanitizer
// report on the way.
//
// Input: lines separated by '\n'. The first is read as a number, a percentage and a format; the
// whole input as a stock list; lines 2 on fill the option texts in the order of
// DesignOptionTexts and then of StatisticsOptionTexts (--find-class set by any text), an empty
// line leaving its option out. The stock list option is left out so that no file is read. The
// same texts, with the first line as R1 over 10k and --accept's line as --min-yield, make an
// analysis.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "design/Acceptance.h"
#include "design/Analysis.h"
#include "design/Design.h"
#include "design/DesignDocument.h"
#include "design/DesignOptions.h"

namespace {

using namespace rezmora::design;

[[noreturn]] void Finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void CheckNumbers(std::string_view text) {
    if (const auto value = ParseSiNumber(text); value && !std::isfinite(*value)) {
        Finding("ParseSiNumber gave a non-finite value", text);
    }
    if (const auto value = ParsePercent(text); value && !std::isfinite(*value)) {
        Finding("ParsePercent gave a non-finite value", text);
    }
    try {
        ParseRowFormat(text);
    } catch (const DesignOptionError&) {
    }
    // The statistics' option texts: each either converts or names its option.
    const auto refused = [](auto parse) {
        try {
            parse();
        } catch (const DesignOptionError&) {
        }
    };
    refused([&] {
        const AcceptChoice c = ParseAcceptMethod("--accept", text);
        if (!(c.minYieldPct >= 0 && c.minYieldPct <= 100))
            Finding("--accept yield out of range", text);
    });
    refused([&] {
        if (!(ParseTcr("--tcr", text) >= 0)) Finding("--tcr gave a negative value", text);
    });
    refused([&] {
        const TemperatureRange t = ParseTemperatureRange("--temp", text);
        if (!(t.lo <= t.hi)) Finding("--temp the wrong way round", text);
    });
    refused([&] {
        const std::size_t n = ParseSampleCount("--samples", text);
        if (n < 1 || n > MaxSamples) Finding("--samples out of range", text);
    });
    refused([&] { ParseSeed("--seed", text); });
    refused([&] {
        const double y = ParseYieldPercent("--min-yield", text);
        if (!(y >= 0 && y <= 100)) Finding("yield out of range", text);
    });
    refused([&] { ParseDistribution("--dist", text); });
}

void CheckStockList(std::string_view text) {
    std::istringstream in{std::string(text)};
    try {
        for (const StockValue& v : ParseStockList(in, "fuzz")) {
            if (!(v.ohms > 0) || !std::isfinite(v.ohms)) Finding("stock value out of range", text);
        }
    } catch (const DesignOptionError&) {
    }
}

// A listing by the statistics: every row accepted by its method, a yield for every yield row.
void CheckStatistics(const DesignOptionTexts& texts, const StatisticsOptionTexts& statistics,
                     std::string_view first) {
    StatisticsRequest request;
    try {
        request = ParseStatisticsOptions(texts, statistics);
    } catch (const DesignOptionError&) {
        return;
    }
    // Small runs, so that the fuzzer spends its time on the options rather than the sampling.
    request.design.rowLimit = 5000;
    request.acceptance.monteCarlo.samples =
        std::min<std::size_t>(request.acceptance.monteCarlo.samples, 16);
    request.acceptance.monteCarlo.threads = 1;
    AcceptanceResult result;
    try {
        result = request.findClass ? FindToleranceClass(request.design, request.acceptance).result
                                   : RunAcceptance(request.design, request.acceptance);
    } catch (const DesignOptionError&) {
        return;
    }
    const OutputWindow& w = request.design.window;
    const AcceptMethod method = request.acceptance.method;
    if (method == AcceptMethod::Yield && result.yieldPct.size() != result.design.rows.size()) {
        Finding("a yield row without its yield", first);
    }
    for (std::size_t k = 0; k < result.design.rows.size(); ++k) {
        const DesignRow& row = result.design.rows[k];
        const bool inside = method == AcceptMethod::Worst
                                ? row.vmin_v >= w.lo && row.vmax_v <= w.hi
                                : row.vnom_v >= w.lo && row.vnom_v <= w.hi;
        if (!inside) Finding("an accepted pair leaves its window", first);
        if (method == AcceptMethod::Yield &&
            !(result.yieldPct[k] >= request.acceptance.minYieldPct && result.yieldPct[k] <= 100)) {
            Finding("an accepted yield below its minimum", first);
        }
    }
    std::ostringstream sink;
    const bool yields = method == AcceptMethod::Yield;
    const bool bands = method != AcceptMethod::Worst;
    for (RowFormat format :
         {RowFormat::Text, RowFormat::Csv, RowFormat::Json, RowFormat::JsonLines}) {
        WriteAcceptedRows(sink, format, result.design.rows, bands ? &result.rss : nullptr,
                          yields ? &result.yieldPct : nullptr);
        WriteAcceptedRows(sink, format, result.design.closestMisses,
                          bands ? &result.missRss : nullptr,
                          yields ? &result.missYieldPct : nullptr);
    }
    // The document carries the stock list's name and every input, whatever they hold.
    WriteDesignDocument(sink, request, result);
}

// One pair by every method: percentiles in order, a yield that is a percentage, and a record
// in every format.
void CheckAnalysis(const DesignOptionTexts& texts, const StatisticsOptionTexts& statistics,
                   std::string_view first) {
    AnalyzeOptionTexts analyze;
    analyze.r1 = std::string(first);
    analyze.r2 = "10k";
    analyze.model = texts;
    analyze.tcr = statistics.tcr;
    analyze.tcr1 = statistics.tcr1;
    analyze.tcr2 = statistics.tcr2;
    analyze.temp = statistics.temp;
    analyze.dist = statistics.dist;
    analyze.samples = statistics.samples;
    analyze.seed = statistics.seed;
    analyze.minYield = statistics.accept;
    AnalyzeRequest request;
    try {
        request = ParseAnalyzeOptions(analyze);
    } catch (const DesignOptionError&) {
        return;
    }
    request.monteCarlo.samples = std::min<std::size_t>(request.monteCarlo.samples, 16);
    request.monteCarlo.threads = 1;
    const AnalysisResult result = RunAnalysis(request);
    if (!(result.p0135V <= result.p99865V)) Finding("analysis percentiles out of order", first);
    if (result.yieldPct && !(*result.yieldPct >= 0 && *result.yieldPct <= 100)) {
        Finding("an analysis yield outside 0 to 100", first);
    }
    std::ostringstream sink;
    for (RowFormat format :
         {RowFormat::Text, RowFormat::Csv, RowFormat::Json, RowFormat::JsonLines}) {
        WriteAnalysis(sink, format, request, result);
    }
}

void CheckDesign(const std::vector<std::string_view>& lines) {
    using Field = std::optional<std::string> DesignOptionTexts::*;
    static constexpr Field Fields[] = {
        &DesignOptionTexts::vout,      &DesignOptionTexts::window,
        &DesignOptionTexts::vsense,    &DesignOptionTexts::vsenseMin,
        &DesignOptionTexts::vsenseMax, &DesignOptionTexts::ipin,
        &DesignOptionTexts::ipinMin,   &DesignOptionTexts::ipinMax,
        &DesignOptionTexts::topology,  &DesignOptionTexts::series,
        &DesignOptionTexts::range,     &DesignOptionTexts::exclude,
        &DesignOptionTexts::tol,       &DesignOptionTexts::tol1,
        &DesignOptionTexts::tol2,      &DesignOptionTexts::idivMin,
        &DesignOptionTexts::idivMax,   &DesignOptionTexts::rtotMin,
        &DesignOptionTexts::rtotMax,   &DesignOptionTexts::biasRatio,
        &DesignOptionTexts::sort,      &DesignOptionTexts::targetCurrent,
        &DesignOptionTexts::top};
    using StatisticsField = std::optional<std::string> StatisticsOptionTexts::*;
    static constexpr StatisticsField StatisticsFields[] = {
        &StatisticsOptionTexts::accept,  &StatisticsOptionTexts::tcr,  &StatisticsOptionTexts::tcr1,
        &StatisticsOptionTexts::tcr2,    &StatisticsOptionTexts::temp, &StatisticsOptionTexts::dist,
        &StatisticsOptionTexts::samples, &StatisticsOptionTexts::seed};
    DesignOptionTexts texts;
    for (std::size_t i = 0; i < std::size(Fields) && i + 1 < lines.size(); ++i) {
        if (!lines[i + 1].empty()) texts.*Fields[i] = std::string(lines[i + 1]);
    }
    StatisticsOptionTexts statistics;
    const std::size_t first = std::size(Fields) + 1;
    for (std::size_t i = 0; i < std::size(StatisticsFields) && first + i < lines.size(); ++i) {
        if (!lines[first + i].empty())
            statistics.*StatisticsFields[i] = std::string(lines[first + i]);
    }
    const std::size_t findClass = first + std::size(StatisticsFields);
    statistics.findClass = findClass < lines.size() && !lines[findClass].empty();
    CheckAnalysis(texts, statistics, lines.empty() ? "" : lines[0]);
    if (statistics.Any()) {
        CheckStatistics(texts, statistics, lines.empty() ? "" : lines[0]);
        return;
    }
    DesignRequest request;
    try {
        request = ParseDesignOptions(texts);
    } catch (const DesignOptionError&) {
        return;
    }
    // Enough to exercise the listing without spending the fuzzer's time on huge ones.
    request.rowLimit = 5000;
    DesignResult result;
    try {
        result = RunDesign(request);
    } catch (const DesignOptionError&) {
        return;
    }
    for (const DesignRow& row : result.rows) {
        if (!(row.vmin_v >= request.window.lo && row.vmax_v <= request.window.hi)) {
            Finding("a listed pair leaves its window", lines.empty() ? "" : lines[0]);
        }
        if (!std::isfinite(row.error_pct) || !std::isfinite(row.power_w)) {
            Finding("a listed pair has a non-finite column", lines.empty() ? "" : lines[0]);
        }
    }
    for (const DesignRow& miss : result.closestMisses) {
        if (!(miss.margin_v < 0)) Finding("a closest miss fits", lines.empty() ? "" : lines[0]);
    }
    std::ostringstream sink;
    for (RowFormat format :
         {RowFormat::Text, RowFormat::Csv, RowFormat::Json, RowFormat::JsonLines}) {
        WriteRows(sink, format, result.rows);
        WriteRows(sink, format, result.closestMisses);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    try {
        CheckNumbers(lines[0]);
        CheckStockList(text);
        CheckDesign(lines);
    } catch (const std::exception& e) {
        Finding(e.what(), text);
    }
    return 0;
}
