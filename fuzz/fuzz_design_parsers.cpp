// Feeds arbitrary bytes to the texts `rezmora-calc design` takes: the SI numbers, percentages,
// stock lists and the whole set of option texts, then runs and writes whatever they accept.
// Each text may be refused with DesignOptionError; any other outcome is a finding: another
// exception, a non-finite number, a listed pair outside its window, or a crash or sanitizer
// report on the way.
//
// Input: lines separated by '\n'. The first is read as a number, a percentage and a format; the
// whole input as a stock list; lines 2 on fill the option texts in the order of
// DesignOptionTexts, an empty line leaving its option out. The stock list option is left out so
// that no file is read.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "design/Design.h"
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

void CheckDesign(const std::vector<std::string_view>& lines) {
    using Field = std::optional<std::string> DesignOptionTexts::*;
    static constexpr Field Fields[] = {
        &DesignOptionTexts::vout,     &DesignOptionTexts::window,    &DesignOptionTexts::vsense,
        &DesignOptionTexts::vsenseMin, &DesignOptionTexts::vsenseMax, &DesignOptionTexts::ipin,
        &DesignOptionTexts::ipinMin,  &DesignOptionTexts::ipinMax,   &DesignOptionTexts::topology,
        &DesignOptionTexts::series,   &DesignOptionTexts::range,     &DesignOptionTexts::exclude,
        &DesignOptionTexts::tol,      &DesignOptionTexts::tol1,      &DesignOptionTexts::tol2,
        &DesignOptionTexts::idivMin,  &DesignOptionTexts::idivMax,   &DesignOptionTexts::rtotMin,
        &DesignOptionTexts::rtotMax,  &DesignOptionTexts::biasRatio, &DesignOptionTexts::sort,
        &DesignOptionTexts::targetCurrent, &DesignOptionTexts::top};
    DesignOptionTexts texts;
    for (std::size_t i = 0; i < std::size(Fields) && i + 1 < lines.size(); ++i) {
        if (!lines[i + 1].empty()) texts.*Fields[i] = std::string(lines[i + 1]);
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
    for (RowFormat format : {RowFormat::Text, RowFormat::Csv, RowFormat::Json}) {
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
