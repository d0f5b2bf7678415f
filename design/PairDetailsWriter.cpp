// The pair's details as text, CSV and JSON, after the analysis they extend.

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "design/PairDetails.h"
#include "design/Text.h"

namespace rezmora::design {

namespace {

std::string Fixed(double value, int decimals) {
    return ToChars(value, std::chars_format::fixed, decimals);
}

// Voltages in CSV and JSON: 17 significant digits, as the analysis writes its own.
std::string Exact(double value) { return ToChars(value, std::chars_format::general, 17); }

// Four significant digits and an SI prefix: 80 uA, 78.02 uA, 224.2 uW, 5.208 mA.
std::string Si(double value, const char* unit) {
    const double size = std::fabs(value);
    const char* prefix = "";
    double scale = 1;
    if (size == 0 || size >= 1) {
    } else if (size >= 1e-3) {
        prefix = "m";
        scale = 1e3;
    } else if (size >= 1e-6) {
        prefix = "u";
        scale = 1e6;
    } else {
        prefix = "n";
        scale = 1e9;
    }
    return ToChars(value * scale, std::chars_format::general, 4) + " " + prefix + unit;
}

std::string OhmsText(double ohms) {
    if (ohms >= 1e6) return ToChars(ohms / 1e6, std::chars_format::general, 6) + "M";
    if (ohms >= 1e3) return ToChars(ohms / 1e3, std::chars_format::general, 6) + "k";
    return ToChars(ohms, std::chars_format::general, 6);
}

std::string PercentText(double pct) { return ToChars(pct, std::chars_format::general, 4) + " %"; }

std::string ToleranceText(const ToleranceParts& t) {
    if (t.driftPct == 0) return PercentText(t.totalPct);
    return PercentText(t.ownPct) + " + " + PercentText(t.driftPct) +
           " drift = " + PercentText(t.totalPct);
}

std::string CornerText(const Corner& c) {
    std::string text = Fixed(c.voutV, 5) + " V at R1 " + ResistorSideName(c.r1) + " " +
                       OhmsText(c.r1Ohm) + ", R2 " + ResistorSideName(c.r2) + " " +
                       OhmsText(c.r2Ohm) + ", Vs " + SpreadSideName(c.vs) + " " + ToChars(c.vsV) +
                       " V, pin current " + SpreadSideName(c.ipin);
    if (c.ipin != CornerSide::None) {
        // Appended in two steps: GCC 12 takes a literal added to a temporary string for an
        // overlapping copy.
        text += ' ';
        text += Si(c.ipinA, "A");
    }
    return text;
}

std::string ShareText(const char* name, const RssShare& share) {
    return std::string(name) + " " + Si(share.contributionV, "V") + " (" +
           ToChars(share.sharePct, std::chars_format::fixed, 2) + " %)";
}

std::string SideText(const RssSide& side) {
    return ShareText("R1", side.r1) + ", " + ShareText("R2", side.r2) + ", " +
           ShareText("Vs", side.vs) + ", " + ShareText("pin", side.ipin);
}

std::string CodeText(const std::string& code) { return code.empty() ? "none" : code; }

void WriteText(std::ostream& out, const AnalyzeRequest& request, const PairDetails& d) {
    WriteAnalysis(out, RowFormat::Text, request, d.analysis);
    out << "tolerances    R1 " << ToleranceText(d.tol1) << ", R2 " << ToleranceText(d.tol2) << '\n';
    out << "lowest        " << CornerText(d.corners.lowest) << '\n';
    out << "highest       " << CornerText(d.corners.highest) << '\n';
    if (request.window) {
        out << "margins       " << Fixed(*d.marginLowV, 5) << " V above "
            << Fixed(request.window->lo, 5) << " V, " << Fixed(*d.marginHighV, 5) << " V below "
            << Fixed(request.window->hi, 5) << " V\n";
    }
    out << "RSS below     " << SideText(d.rssMinus) << '\n';
    out << "RSS above     " << SideText(d.rssPlus) << '\n';
    out << "divider       " << Si(d.idivNominalA, "A") << " nominal, " << Si(d.idivLowestA, "A")
        << " lowest\n";
    out << "dissipation   R1 " << Si(d.p1W, "W") << ", R2 " << Si(d.p2W, "W")
        << " at the highest output\n";
    out << "marking       R1 " << CodeText(d.code1) << ", R2 " << CodeText(d.code2) << '\n';
}

std::string HistogramJson(const OutputHistogram& histogram) {
    std::string json = "[";
    for (const HistogramBin& bin : histogram.bins) {
        if (json.size() > 1) json += ',';
        json += "{\"lo_v\":";
        json += Exact(bin.lo);
        json += ",\"hi_v\":";
        json += Exact(bin.hi);
        json += ",\"count\":";
        json += std::to_string(bin.count);
        json += ",\"in_window\":";
        json += bin.inWindow ? "true}" : "false}";
    }
    return json + "]";
}

std::vector<RecordField> DetailFields(const PairDetails& d, RowFormat format) {
    const auto number = [](double v) { return std::optional(ToChars(v)); };
    const auto maybe = [](const std::optional<double>& v, bool exact) {
        return v ? std::optional(exact ? Exact(*v) : ToChars(*v)) : std::nullopt;
    };
    const Corner& lo = d.corners.lowest;
    const Corner& hi = d.corners.highest;
    std::vector<RecordField> fields = {
        {"tol1_own_pct", number(d.tol1.ownPct)},      {"tol1_drift_pct", number(d.tol1.driftPct)},
        {"tol2_own_pct", number(d.tol2.ownPct)},      {"tol2_drift_pct", number(d.tol2.driftPct)},
        {"error_pct", maybe(d.errorPct, false)},      {"vmin_r1", ResistorSideName(lo.r1), true},
        {"vmin_r2", ResistorSideName(lo.r2), true},   {"vmin_vs", SpreadSideName(lo.vs), true},
        {"vmin_ipin", SpreadSideName(lo.ipin), true}, {"vmax_r1", ResistorSideName(hi.r1), true},
        {"vmax_r2", ResistorSideName(hi.r2), true},   {"vmax_vs", SpreadSideName(hi.vs), true},
        {"vmax_ipin", SpreadSideName(hi.ipin), true}, {"margin_lo_v", maybe(d.marginLowV, true)},
        {"margin_hi_v", maybe(d.marginHighV, true)},
    };
    const std::pair<const char*, const RssSide*> sides[] = {{"minus", &d.rssMinus},
                                                            {"plus", &d.rssPlus}};
    // The keys outlive the vector: they are kept in a static table, one per side and source.
    static const char* const keys[2][8] = {
        {"rss_minus_r1_v", "rss_minus_r1_pct", "rss_minus_r2_v", "rss_minus_r2_pct",
         "rss_minus_vs_v", "rss_minus_vs_pct", "rss_minus_ipin_v", "rss_minus_ipin_pct"},
        {"rss_plus_r1_v", "rss_plus_r1_pct", "rss_plus_r2_v", "rss_plus_r2_pct", "rss_plus_vs_v",
         "rss_plus_vs_pct", "rss_plus_ipin_v", "rss_plus_ipin_pct"}};
    for (int s = 0; s < 2; ++s) {
        const RssSide& side = *sides[s].second;
        const RssShare* shares[] = {&side.r1, &side.r2, &side.vs, &side.ipin};
        for (int k = 0; k < 4; ++k) {
            fields.push_back({keys[s][2 * k], Exact(shares[k]->contributionV)});
            fields.push_back({keys[s][2 * k + 1], number(shares[k]->sharePct)});
        }
    }
    fields.push_back({"idiv_nom_a", number(d.idivNominalA)});
    fields.push_back({"idiv_min_a", number(d.idivLowestA)});
    fields.push_back({"p1_w", number(d.p1W)});
    fields.push_back({"p2_w", number(d.p2W)});
    fields.push_back({"code1", d.code1, true});
    fields.push_back({"code2", d.code2, true});
    if (format == RowFormat::Json || format == RowFormat::JsonLines)
        fields.push_back({"histogram", HistogramJson(d.histogram)});
    return fields;
}

}  // namespace

void WritePairDetails(std::ostream& out, RowFormat format, const AnalyzeRequest& request,
                      const PairDetails& details) {
    if (format == RowFormat::Text) {
        WriteText(out, request, details);
        return;
    }
    WriteAnalysisRecord(out, format, details.analysis, DetailFields(details, format));
}

}  // namespace rezmora::design
