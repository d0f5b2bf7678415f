// The pair's details as text, CSV and JSON, after the analysis they extend.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "design/PairDetails.h"
#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

// The decimals are fixed, so trailing zeros stay: 5 decimals give 3.3 as 3.30000. Corner outputs
// and margins use this, which keeps small differences between them visible where four significant
// digits would round them away.
std::string Fixed(double value, int decimals) {
    return ToChars(value, std::chars_format::fixed, decimals);
}

// Voltages in CSV and JSON: 17 significant digits, as the analysis writes its own.
std::string Exact(double value) { return ToChars(value, std::chars_format::general, 17); }

// Four significant digits and an SI prefix: 80 uA, 78.02 uA, 224.2 uW, 5.208 mA.
std::string Si(double value, const char* unit) {
    // The prefix is chosen from the magnitude, so a negative value scales like its positive twin
    // and keeps its sign. 0.00007802 falls in the micro range, is multiplied by 1e6 and prints as
    // 78.02 u plus the unit.
    const double size = std::fabs(value);
    const char* prefix = "";
    double scale = 1;
    // Zero is tested here because it would otherwise fall through to the last branch and print
    // with an "n". Values of 1 and more get no prefix either, as there is no kilo step.
    if (size == 0 || size >= 1) {
    } else if (size >= 1e-3) {
        prefix = "m";
        scale = 1e3;
    } else if (size >= 1e-6) {
        prefix = "u";
        scale = 1e6;
    } else {
        // The smallest prefix, so anything below 1e-9 stays in nano as a fraction: 5e-12 gives
        // 0.005 n.
        prefix = "n";
        scale = 1e9;
    }
    return ToChars(value * scale, std::chars_format::general, 4) + " " + prefix + unit;
}

// Six significant digits and no unit sign: 10200 gives 10.2k, 1e6 gives 1M and 470 stays 470.
// Negative values would all take the last line, so this is for resistances only.
std::string OhmsText(double ohms) {
    if (ohms >= 1e6) return ToChars(ohms / 1e6, std::chars_format::general, 6) + "M";
    if (ohms >= 1e3) return ToChars(ohms / 1e3, std::chars_format::general, 6) + "k";
    return ToChars(ohms, std::chars_format::general, 6);
}

std::string PercentText(double pct) { return ToChars(pct, std::chars_format::general, 4) + " %"; }

// The sum is spelled out only when there is a drift: 1 and 0.5 give "1 % + 0.5 % drift = 1.5 %",
// while no drift gives just "1 %". The total is taken from the struct, not added up here.
std::string ToleranceText(const ToleranceParts& t) {
    if (t.driftPct == 0) return PercentText(t.totalPct);
    return PercentText(t.ownPct) + " + " + PercentText(t.driftPct) +
           " drift = " + PercentText(t.totalPct);
}

// Decides throughout whether a leg's second resistor is shown; its b and tb are read only after
// this holds.
bool TwoParts(const ResistorLeg& leg) { return leg.form != LegForm::Single; }

// What the lines name each resistor by: R1 and R2, and with a leg of two its R1a and R1b.
struct Names {
    const char* r1 = "R1";
    // Null doubles as the flag for a single leg: the text lines test it before they print anything
    // about a second resistor, so it must stay null unless the leg has two.
    const char* r1b = nullptr;  // none without a leg of two
    const char* r2 = "R2";
    const char* r2b = nullptr;
};

// Each leg is judged by itself, so a series R1 beside a single R2 gives R1a, R1b and R2. Without
// legs the defaults stand.
Names NamesOf(const PairDetails& d) {
    Names n;
    if (d.legs && TwoParts(d.legs->r1)) n.r1 = "R1a", n.r1b = "R1b";
    if (d.legs && TwoParts(d.legs->r2)) n.r2 = "R2a", n.r2b = "R2b";
    return n;
}

std::string ResistorText(const char* name, CornerSide side, double ohms) {
    return std::string(name) + " " + ResistorSideName(side) + " " + OhmsText(ohms);
}

// Needs names from NamesOf for the same details, and legs true exactly when they hold legs,
// because that flag picks between the per-resistor values and the plain r1Ohm and r2Ohm.
std::string CornerText(const Corner& c, const Names& n, bool legs) {
    // With legs each resistor is named at its own value; the legs' values follow from them.
    std::string text =
        Fixed(c.voutV, 5) + " V at " + ResistorText(n.r1, c.r1, legs ? c.r1aOhm : c.r1Ohm) + ", ";
    if (n.r1b != nullptr) text += ResistorText(n.r1b, c.r1b, c.r1bOhm) + ", ";
    text += ResistorText(n.r2, c.r2, legs ? c.r2aOhm : c.r2Ohm);
    if (n.r2b != nullptr) text += ", " + ResistorText(n.r2b, c.r2b, c.r2bOhm);
    text += ", Vs " + std::string(SpreadSideName(c.vs)) + " " + ToChars(c.vsV) +
            " V, pin current " + SpreadSideName(c.ipin);
    // A pin current without a spread reads just "pin current none", with no value after it.
    if (c.ipin != CornerSide::None) {
        // Appended in two steps: GCC 12 takes a literal added to a temporary string for an
        // overlapping copy.
        text += ' ';
        text += Si(c.ipinA, "A");
    }
    return text;
}

// The contribution gets an SI prefix and the share two decimals: 0.0123 V at 45.678 % gives "R1
// 12.3 mV (45.68 %)".
std::string ShareText(const char* name, const RssShare& share) {
    return std::string(name) + " " + Si(share.contributionV, "V") + " (" +
           ToChars(share.sharePct, std::chars_format::fixed, 2) + " %)";
}

// One side of the RSS band on one line, in a fixed order of sources. The reference and the pin
// current come last and are shown even when their contribution is zero.
std::string SideText(const RssSide& side, const Names& n) {
    std::string text = ShareText(n.r1, side.r1) + ", ";
    if (n.r1b != nullptr) text += ShareText(n.r1b, side.r1b) + ", ";
    text += ShareText(n.r2, side.r2) + ", ";
    if (n.r2b != nullptr) text += ShareText(n.r2b, side.r2b) + ", ";
    return text + ShareText("Vs", side.vs) + ", " + ShareText("pin", side.ipin);
}

// Turns a leg with tolerances into the form LegText takes. b_ohm keeps its default in a single
// leg, so the leg's unused second value never reaches the text.
LegParts PartsOfLeg(const ResistorLeg& leg) {
    LegParts parts;
    parts.a_ohm = leg.a;
    parts.form = leg.form;
    if (TwoParts(leg)) parts.b_ohm = leg.b;
    return parts;
}

std::string CodeText(const std::string& code) { return code.empty() ? "none" : code; }

// The larger fraction is the coarser one: 0.01 and 0.001 give 0.01. A single leg's tb is ignored,
// whatever it holds.
double Coarser(const ResistorLeg& leg) { return TwoParts(leg) ? std::max(leg.ta, leg.tb) : leg.ta; }

void WriteText(std::ostream& out, const AnalyzeRequest& request, const PairDetails& d) {
    if (d.legs) {
        // The head names each leg at the tolerance its record shows, its coarser resistor's.
        AnalyzeRequest legs = request;
        // Changed in a copy, since the request's own t1 and t2 play no part once legs are given,
        // and printing them would contradict the tolerances the analysis used.
        legs.model.t1 = Coarser(d.legs->r1);
        legs.model.t2 = Coarser(d.legs->r2);
        WriteAnalysis(out, RowFormat::Text, legs, d.analysis);
    } else {
        WriteAnalysis(out, RowFormat::Text, request, d.analysis);
    }
    const Names n = NamesOf(d);
    const bool legs = d.legs.has_value();
    if (legs) {
        out << "legs          R1 " << LegText(PartsOfLeg(d.legs->r1)) << ", R2 "
            << LegText(PartsOfLeg(d.legs->r2)) << '\n';
    }
    out << "tolerances    " << n.r1 << ' ' << ToleranceText(d.tol1);
    if (n.r1b != nullptr) out << ", " << n.r1b << ' ' << ToleranceText(d.tol1b);
    out << ", " << n.r2 << ' ' << ToleranceText(d.tol2);
    if (n.r2b != nullptr) out << ", " << n.r2b << ' ' << ToleranceText(d.tol2b);
    out << '\n';
    out << "lowest        " << CornerText(d.corners.lowest, n, legs) << '\n';
    out << "highest       " << CornerText(d.corners.highest, n, legs) << '\n';
    // The margins are dereferenced on the strength of the request's window alone, so the request
    // must be the one the details were run from. A negative margin prints with its minus sign,
    // meaning the worst case passes that edge.
    if (request.window) {
        out << "margins       " << Fixed(*d.marginLowV, 5) << " V above "
            << Fixed(request.window->lo, 5) << " V, " << Fixed(*d.marginHighV, 5) << " V below "
            << Fixed(request.window->hi, 5) << " V\n";
    }
    out << "RSS below     " << SideText(d.rssMinus, n) << '\n';
    out << "RSS above     " << SideText(d.rssPlus, n) << '\n';
    out << "divider       " << Si(d.idivNominalA, "A") << " nominal, " << Si(d.idivLowestA, "A")
        << " lowest\n";
    out << "dissipation   ";
    // A leg of two shows each resistor's own part of the dissipation, as that is what each must
    // withstand; a single leg shows the leg's figure, which is its one resistor's.
    if (n.r1b != nullptr) {
        out << n.r1 << ' ' << Si(d.p1aW, "W") << ", " << n.r1b << ' ' << Si(d.p1bW, "W");
    } else {
        out << "R1 " << Si(d.p1W, "W");
    }
    if (n.r2b != nullptr) {
        out << ", " << n.r2 << ' ' << Si(d.p2aW, "W") << ", " << n.r2b << ' ' << Si(d.p2bW, "W");
    } else {
        out << ", R2 " << Si(d.p2W, "W");
    }
    out << " at the highest output\n";
    out << "marking       " << n.r1 << ' ' << CodeText(d.code1);
    if (n.r1b != nullptr) out << ", " << n.r1b << ' ' << CodeText(d.code1b);
    out << ", " << n.r2 << ' ' << CodeText(d.code2);
    if (n.r2b != nullptr) out << ", " << n.r2b << ' ' << CodeText(d.code2b);
    out << '\n';
}

// Builds the array by hand, as one ready JSON value. No bins give "[]".
std::string HistogramJson(const OutputHistogram& histogram) {
    std::string json = "[";
    for (const HistogramBin& bin : histogram.bins) {
        // Only the opening bracket is there before the first bin, so a length above 1 means a
        // separator is due.
        if (json.size() > 1) json += ',';
        json += "{\"lo_v\":";
        json += Exact(bin.lo);
        json += ",\"hi_v\":";
        json += Exact(bin.hi);
        json += ",\"count\":";
        json += std::to_string(bin.count);
        json += ",\"in_window\":";
        // The literal also closes the bin's object.
        json += bin.inWindow ? "true}" : "false}";
    }
    return json + "]";
}

// The order here is the order of the keys in the record, and a value that does not apply is passed
// as nullopt rather than left out, so the key stays. The third member is set to true for words
// such as sides, forms and codes.
std::vector<RecordField> DetailFields(const PairDetails& d, RowFormat format) {
    const auto number = [](double v) { return std::optional(ToChars(v)); };
    // exact picks the 17 digits used for voltages; the error percentage goes without them.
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
    // Minus comes first to match the rows of the key table below; swapping one without the other
    // would file each side under the wrong keys.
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
        // Same order as the key columns, two columns to a source: s = 1 and k = 2 write side.vs
        // under keys[1][4], rss_plus_vs_v, and keys[1][5], rss_plus_vs_pct.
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
    if (d.legs) {
        // A pair of legs adds what each leg is made of and its second resistors' keys, so that
        // every other record keeps its keys.
        const Corner& l = d.corners.lowest;
        const Corner& h = d.corners.highest;
        // Gives nullopt for the second resistor of a single leg, whose stored value means nothing.
        const auto ohms = [&](bool present, double v) {
            return present ? std::optional(Exact(v)) : std::nullopt;
        };
        // Only the values depend on these two flags. The keys are the same for every pair of legs,
        // single or not, so such records line up with one another.
        const bool two1 = TwoParts(d.legs->r1);
        const bool two2 = TwoParts(d.legs->r2);
        const std::vector<RecordField> legs = {
            {"r1_form", std::string(LegFormName(d.legs->r1.form)), true},
            {"r1a_ohm", Exact(d.legs->r1.a)},
            {"r1b_ohm", ohms(two1, d.legs->r1.b)},
            {"r2_form", std::string(LegFormName(d.legs->r2.form)), true},
            {"r2a_ohm", Exact(d.legs->r2.a)},
            {"r2b_ohm", ohms(two2, d.legs->r2.b)},
            {"tol1b_own_pct", two1 ? number(d.tol1b.ownPct) : std::nullopt},
            {"tol1b_drift_pct", two1 ? number(d.tol1b.driftPct) : std::nullopt},
            {"tol2b_own_pct", two2 ? number(d.tol2b.ownPct) : std::nullopt},
            {"tol2b_drift_pct", two2 ? number(d.tol2b.driftPct) : std::nullopt},
            {"vmin_r1b", ResistorSideName(l.r1b), true},
            {"vmin_r2b", ResistorSideName(l.r2b), true},
            {"vmax_r1b", ResistorSideName(h.r1b), true},
            {"vmax_r2b", ResistorSideName(h.r2b), true},
            {"rss_minus_r1b_v", Exact(d.rssMinus.r1b.contributionV)},
            {"rss_minus_r1b_pct", number(d.rssMinus.r1b.sharePct)},
            {"rss_minus_r2b_v", Exact(d.rssMinus.r2b.contributionV)},
            {"rss_minus_r2b_pct", number(d.rssMinus.r2b.sharePct)},
            {"rss_plus_r1b_v", Exact(d.rssPlus.r1b.contributionV)},
            {"rss_plus_r1b_pct", number(d.rssPlus.r1b.sharePct)},
            {"rss_plus_r2b_v", Exact(d.rssPlus.r2b.contributionV)},
            {"rss_plus_r2b_pct", number(d.rssPlus.r2b.sharePct)},
            {"p1a_w", number(d.p1aW)},
            {"p1b_w", two1 ? number(d.p1bW) : std::nullopt},
            {"p2a_w", number(d.p2aW)},
            {"p2b_w", two2 ? number(d.p2bW) : std::nullopt},
            {"code1b", d.code1b, true},
            {"code2b", d.code2b, true},
        };
        fields.insert(fields.end(), legs.begin(), legs.end());
    }
    // The histogram is already JSON text, so it goes without the text flag the words carry. In the
    // other formats its key is absent altogether.
    if (format == RowFormat::Json || format == RowFormat::JsonLines)
        fields.push_back({"histogram", HistogramJson(d.histogram)});
    return fields;
}

}  // namespace

// The request matters only to the text form; records are built from the details alone.
void WritePairDetails(std::ostream& out, RowFormat format, const AnalyzeRequest& request,
                      const PairDetails& details) {
    if (format == RowFormat::Text) {
        WriteText(out, request, details);
        return;
    }
    // The format is passed twice because it decides both how the record is written and whether the
    // histogram is among its fields.
    WriteAnalysisRecord(out, format, details.analysis, DetailFields(details, format));
}

}  // namespace rezmora::design
