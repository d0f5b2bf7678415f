#include "design/DesignDocument.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/Analysis.h"
#include "design/Candidates.h"
#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

using Append = void (*)(std::string& out, double value);

// The members of one JSON object, each on a line of its own after an indent.
class Members {
public:
    explicit Members(std::string indent) : indent_(std::move(indent)) {}

    std::string& Key(std::string_view name) {
        text_ += text_.empty() ? "{\n" : ",\n";
        text_ += indent_;
        text_ += '"';
        text_ += name;
        text_ += "\": ";
        return text_;
    }
    void Number(std::string_view name, double value, Append append = AppendShortest) {
        AppendJsonNumber(Key(name), value, append);
    }
    void Number(std::string_view name, const std::optional<double>& value,
                Append append = AppendShortest) {
        if (value) {
            Number(name, *value, append);
        } else {
            Key(name) += "null";
        }
    }
    void Pair(std::string_view name, double lo, double hi, Append append = AppendShortest) {
        std::string& out = Key(name);
        out += '[';
        AppendJsonNumber(out, lo, append);
        out += ", ";
        AppendJsonNumber(out, hi, append);
        out += ']';
    }
    void Text(std::string_view name, std::string_view value) { AppendJsonString(Key(name), value); }
    void Count(std::string_view name, std::size_t value) { Key(name) += std::to_string(value); }
    void Raw(std::string_view name, std::string_view json) { Key(name) += json; }
    void Null(std::string_view name) { Key(name) += "null"; }

    // The object, its closing brace after `closing`.
    std::string Close(std::string_view closing) const {
        if (text_.empty()) return "{}";
        return text_ + "\n" + std::string(closing) + "}";
    }
    // The members so far, for more to follow; at least one has been added.
    const std::string& Open() const { return text_; }

private:
    std::string indent_;
    std::string text_;
};

const char* SortName(SortOrder sort, bool byYield) {
    if (byYield) return "yield";
    switch (sort) {
        case SortOrder::Table: return "table";
        case SortOrder::Error: return "error";
        case SortOrder::Margin: return "margin";
        case SortOrder::Current: return "current";
        case SortOrder::New: return "new";
        case SortOrder::Parts: return "parts";
    }
    return "table";
}

const char* LegFormsName(LegForms forms) {
    switch (forms) {
        case LegForms::Series: return "series";
        case LegForms::Parallel: return "parallel";
        case LegForms::Both: return "both";
        case LegForms::All: return "all";
    }
    return "both";
}

const char* AcceptName(AcceptMethod method) {
    switch (method) {
        case AcceptMethod::Worst: return "worst";
        case AcceptMethod::Rss: return "rss";
        case AcceptMethod::Yield: return "yield";
    }
    return "worst";
}

// The tolerance the values that take tol1 (or tol2) are judged at, drift included: nothing
// where every value of a stock list brings its own.
std::optional<double> JudgedTolerance(const StatisticsRequest& request,
                                      const std::optional<double>& given, double drift,
                                      std::optional<double> toleranceClass) {
    const DesignRequest& d = request.design;
    std::optional<double> tolerance = given;
    if (request.findClass) {
        // Without a class with a pair, the misses shown are the finest class's.
        tolerance = toleranceClass.value_or(std::end(ToleranceClasses)[-1]);
    } else if (!tolerance && d.stock.empty()) {
        tolerance = DefaultTolerance(d.series);
    }
    if (!tolerance) return std::nullopt;
    return *tolerance + drift;
}

// Where the values come from: the series or the stock list, the range and the exclusions.
void AddValues(Members& c, const DesignRequest& d) {
    if (d.stock.empty()) {
        std::string names = "[";
        for (std::size_t k = 0; k < d.series.size(); ++k) {
            if (k > 0) names += ", ";
            AppendJsonString(names, SeriesName(d.series[k]));
        }
        c.Raw("series", names + "]");
        c.Null("values");
    } else {
        c.Null("series");
        c.Text("values", d.stockName);
    }
    const std::optional<OhmRange> range =
        d.stock.empty() ? d.range.value_or(DefaultRange) : d.range;
    if (range) {
        c.Pair("range", range->lo, range->hi, AppendOhms);
    } else {
        c.Null("range");
    }
    std::string exclude = "[";
    for (std::size_t k = 0; k < d.exclude.size(); ++k) {
        if (k > 0) exclude += ", ";
        AppendJsonNumber(exclude, d.exclude[k], AppendOhms);
    }
    c.Raw("exclude", exclude + "]");
    c.Count("legs", static_cast<std::size_t>(d.legs));
    // The forms are used, and taken, only with legs of two: fed back, a form would be refused.
    if (d.legs == 2) {
        c.Text("leg_forms", LegFormsName(d.legForms));
    } else {
        c.Null("leg_forms");
    }
    std::string bom = "[";
    for (std::size_t k = 0; k < d.bom.size(); ++k) {
        if (k > 0) bom += ", ";
        AppendJsonNumber(bom, d.bom[k].ohms, AppendOhms);
    }
    c.Raw("bom", bom + "]");
}

// The tolerances, the temperature drift and the filters.
void AddTolerancesAndFilters(Members& c, const StatisticsRequest& request,
                             std::optional<double> toleranceClass) {
    const DesignRequest& d = request.design;
    c.Number("tol1", d.tol1);
    c.Number("tol2", d.tol2);
    c.Number("tol1_with_drift", JudgedTolerance(request, d.tol1, d.drift1, toleranceClass));
    c.Number("tol2_with_drift", JudgedTolerance(request, d.tol2, d.drift2, toleranceClass));
    c.Number("tcr1", request.tcr1Ppm);
    c.Number("tcr2", request.tcr2Ppm);
    c.Pair("temp", request.temperatures.lo, request.temperatures.hi);
    c.Number("idiv_min", d.idivMin);
    c.Number("idiv_max", d.idivMax);
    c.Number("rtot_min", d.rtotMin, AppendOhms);
    c.Number("rtot_max", d.rtotMax, AppendOhms);
    c.Number("bias_ratio", d.biasRatio);
}

// The order, and how pairs are accepted.
void AddOrderAndAcceptance(Members& c, const StatisticsRequest& request) {
    const DesignRequest& d = request.design;
    const AcceptanceOptions& a = request.acceptance;
    c.Text("sort", SortName(d.sort, a.sortByYield));
    c.Number("target_current", d.targetCurrent);
    if (d.top) {
        c.Count("top", *d.top);
    } else {
        c.Null("top");
    }
    if (d.maxNew) {
        c.Key("max_new") += std::to_string(*d.maxNew);
    } else {
        c.Null("max_new");
    }
    c.Text("accept", AcceptName(a.method));
    if (a.method == AcceptMethod::Yield) {
        c.Number("min_yield_pct", a.minYieldPct);
        c.Text("dist", DistributionName(a.monteCarlo.distribution));
        c.Count("samples", a.monteCarlo.samples);
        c.Key("seed") += std::to_string(a.monteCarlo.seed);
    } else {
        for (const char* name : {"min_yield_pct", "dist", "samples", "seed"}) c.Null(name);
    }
    c.Key("find_class") += request.findClass ? "true" : "false";
    c.Key("distinct_ratios") += d.distinctRatios ? "true" : "false";
}

std::string Conditions(const StatisticsRequest& request, std::optional<double> toleranceClass) {
    const DesignRequest& d = request.design;
    Members c("    ");
    c.Number("vout", d.vout, AppendVolts);
    c.Pair("window", d.window.lo, d.window.hi, AppendVolts);
    c.Number("vsense", d.vs.typ, AppendVolts);
    c.Number("vsense_min", d.vs.min, AppendVolts);
    c.Number("vsense_max", d.vs.max, AppendVolts);
    c.Number("ipin", d.ipin.typ);
    c.Number("ipin_min", d.ipin.min);
    c.Number("ipin_max", d.ipin.max);
    c.Text("topology", TopologyName(d.topology));
    if (d.regulator.empty()) {
        c.Null("regulator");
    } else {
        c.Text("regulator", d.regulator);
    }
    AddValues(c, d);
    AddTolerancesAndFilters(c, request, toleranceClass);
    AddOrderAndAcceptance(c, request);
    return c.Close("  ");
}

// The rows as a JSON array, one a line, each with its band and yield where the method gives
// them and its ratio columns with one row per ratio.
void WriteRowArray(std::ostream& out, const std::vector<DesignRow>& rows,
                   const std::vector<RssBand>& bands, const std::vector<double>& yields,
                   AcceptMethod method, bool ratios) {
    const bool withBands = method != AcceptMethod::Worst;
    const bool withYields = method == AcceptMethod::Yield;
    WriteJsonArray(out, rows.size(), "  ", [&](std::size_t k) {
        std::string line = AcceptedJsonLine(rows[k], withBands ? &bands[k] : nullptr,
                                            withYields ? &yields[k] : nullptr);
        return ratios ? WithRatioMembers(std::move(line), rows[k]) : line;
    });
}

}  // namespace

void WriteDesignDocument(std::ostream& out, const StatisticsRequest& request,
                         const AcceptanceResult& result, std::optional<double> toleranceClass) {
    const AcceptMethod method = request.acceptance.method;
    const DesignResult& listed = result.design;
    const auto fits = [](std::size_t rows, std::size_t values, bool needed) {
        return !needed || rows == values;
    };
    const bool bands = method != AcceptMethod::Worst;
    const bool yields = method == AcceptMethod::Yield;
    if (!fits(listed.rows.size(), result.rss.size(), bands) ||
        !fits(listed.rows.size(), result.yieldPct.size(), yields) ||
        !fits(listed.closestMisses.size(), result.missRss.size(), bands) ||
        !fits(listed.closestMisses.size(), result.missYieldPct.size(), yields)) {
        throw std::invalid_argument(
            "WriteDesignDocument: one band and one yield per row and per miss are needed");
    }
    // Checked before anything is written: no half a document.
    Members head("  ");
    head.Raw("conditions", Conditions(request, toleranceClass));
    head.Count("feasible_count", listed.feasibleCount);
    head.Count("value_count", listed.valueCount);
    if (ListsParts(request.design)) head.Count("leg_count", listed.legCount);
    head.Number("tolerance_class", toleranceClass);
    const bool ratios = request.design.distinctRatios;
    if (ratios) {
        head.Count("ratio_count", listed.ratioCount);
    } else {
        head.Null("ratio_count");
    }
    out << head.Open() << ",\n  \"rows\": ";
    WriteRowArray(out, listed.rows, result.rss, result.yieldPct, method, ratios);
    out << ",\n  \"closest_misses\": ";
    WriteRowArray(out, listed.closestMisses, result.missRss, result.missYieldPct, method, ratios);
    out << "\n}\n";
}

}  // namespace rezmora::design
