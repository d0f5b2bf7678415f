#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "design/Design.h"
#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

std::string Fixed(double value, int decimals) {
    std::string out;
    AppendChars(out, value, std::chars_format::fixed, decimals);
    return out;
}

void TrimZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

std::string SignedFixed(double value, int decimals) {
    std::string text = Fixed(value, decimals);
    if (text[0] != '-') text.insert(text.begin(), '+');
    return text;
}

bool HasParts(std::span<const DesignRow> rows) { return !rows.empty() && rows.front().parts; }

// The part columns of a row after the base columns, each after a comma: CSV's cells (a single
// leg's second part empty) or JSON's members (null there).
void AppendParts(std::string& out, const RowParts& parts, bool json) {
    const auto key = [&](std::size_t column) {
        out += ',';
        if (!json) return;
        out += '"';
        out += PartColumnNames[column];
        out += "\":";
    };
    const auto ohms = [&](double value) {
        if (json) {
            AppendJsonNumber(out, value, AppendOhms);
        } else {
            AppendOhms(out, value);
        }
    };
    const auto leg = [&](std::size_t first, const LegParts& leg) {
        key(first), ohms(leg.a_ohm);
        key(first + 1);
        if (leg.b_ohm) {
            ohms(*leg.b_ohm);
        } else if (json) {
            out += "null";
        }
        key(first + 2);
        if (json) out += '"';
        out += LegFormName(leg.form);
        if (json) out += '"';
    };
    leg(0, parts.r1);
    leg(3, parts.r2);
    key(6), out += std::to_string(parts.parts);
    key(7), out += std::to_string(parts.new_values);
    key(8);
    if (json) out += '"';
    out += BoardPlacesText(parts);
    if (json) out += '"';
}

// Columns a text takes on a terminal: a character of several UTF-8 bytes ("∥") takes one.
std::size_t DisplayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A row's cells in the text table; with parts the legs as "10k + 2.2k", then the parts and the
// new values.
std::vector<std::string> TextCells(const DesignRow& row) {
    std::vector<std::string> cells = {
        row.parts ? LegText(row.parts->r1) : OhmText(row.r1_ohm),
        row.parts ? LegText(row.parts->r2) : OhmText(row.r2_ohm),
        row.code1,
        row.code2,
        Fixed(row.vnom_v, 5),
        Fixed(row.vmin_v, 5),
        Fixed(row.vmax_v, 5),
        SignedFixed(row.error_pct, 3),
        Fixed(row.margin_v, 5),
        EngineeringText(row.idiv_a, 3),
        EngineeringText(row.rtot_ohm, 4),
        EngineeringText(row.power_w, 3),
    };
    if (row.parts) {
        cells.push_back(std::to_string(row.parts->parts));
        cells.push_back(std::to_string(row.parts->new_values));
        const std::string places = BoardPlacesText(*row.parts);
        cells.push_back(places.empty() ? "-" : places);
    }
    return cells;
}

}  // namespace

std::string CsvHeader(bool parts) {
    std::string header;
    for (std::string_view name : ColumnNames) (header += header.empty() ? "" : ",") += name;
    if (parts) {
        for (std::string_view name : PartColumnNames) (header += ',') += name;
    }
    return header;
}

std::string CsvLine(const DesignRow& row) {
    std::string out;
    AppendOhms(out, row.r1_ohm);
    out += ',';
    AppendOhms(out, row.r2_ohm);
    out += ',' + row.code1 + ',' + row.code2 + ',';
    AppendVolts(out, row.vnom_v);
    out += ',';
    AppendVolts(out, row.vmin_v);
    out += ',';
    AppendVolts(out, row.vmax_v);
    out += ',';
    AppendShortest(out, row.error_pct);
    out += ',';
    AppendVolts(out, row.margin_v);
    out += ',';
    AppendShortest(out, row.idiv_a);
    out += ',';
    AppendOhms(out, row.rtot_ohm);
    out += ',';
    AppendShortest(out, row.power_w);
    if (row.parts) AppendParts(out, *row.parts, false);
    return out;
}

std::string JsonLine(const DesignRow& row) {
    std::string out = "{";
    const auto key = [&](std::size_t column) {
        if (column > 0) out += ',';
        out += '"';
        out += ColumnNames[column];
        out += "\":";
    };
    // Marking codes are digits and capital letters: nothing in them needs escaping.
    const auto text = [&](const std::string& value) { out += '"' + value + '"'; };
    key(0), AppendJsonNumber(out, row.r1_ohm, AppendOhms);
    key(1), AppendJsonNumber(out, row.r2_ohm, AppendOhms);
    key(2), text(row.code1);
    key(3), text(row.code2);
    key(4), AppendJsonNumber(out, row.vnom_v, AppendVolts);
    key(5), AppendJsonNumber(out, row.vmin_v, AppendVolts);
    key(6), AppendJsonNumber(out, row.vmax_v, AppendVolts);
    key(7), AppendJsonNumber(out, row.error_pct, AppendShortest);
    key(8), AppendJsonNumber(out, row.margin_v, AppendVolts);
    key(9), AppendJsonNumber(out, row.idiv_a, AppendShortest);
    key(10), AppendJsonNumber(out, row.rtot_ohm, AppendOhms);
    key(11), AppendJsonNumber(out, row.power_w, AppendShortest);
    if (row.parts) AppendParts(out, *row.parts, true);
    return out + '}';
}

void WriteRows(std::ostream& out, RowFormat format, std::span<const DesignRow> rows) {
    switch (format) {
        case RowFormat::Csv:
            out << CsvHeader(HasParts(rows)) << '\n';
            for (const DesignRow& row : rows) out << CsvLine(row) << '\n';
            return;
        case RowFormat::Json:
            WriteJsonArray(out, rows.size(), "", [&](std::size_t k) { return JsonLine(rows[k]); });
            out << '\n';
            return;
        case RowFormat::JsonLines:
            for (const DesignRow& row : rows) out << JsonLine(row) << '\n';
            return;
        case RowFormat::Text: break;
    }

    // Wide enough for the usual values; a longer one pushes its line out rather than being cut.
    // Legs of two ("10.2k ∥ 47.5k") vary too much for that: with parts every column is as wide
    // as its widest cell, so that the table stays aligned.
    static constexpr std::size_t Widths[] = {8, 8, 5, 5, 9, 9, 9, 9, 9, 8, 8, 8};
    std::vector<std::string> header(ColumnNames.begin(), ColumnNames.end());
    const bool parts = HasParts(rows);
    if (parts) header.insert(header.end(), {"parts", "new", "board"});
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = c < std::size(Widths) ? Widths[c] : header[c].size();
    }
    std::vector<std::vector<std::string>> cells;
    if (parts) {
        cells.reserve(rows.size());
        for (const DesignRow& row : rows) {
            cells.push_back(TextCells(row));
            for (std::size_t c = 0; c < widths.size() && c < cells.back().size(); ++c) {
                widths[c] = std::max(widths[c], DisplayWidth(cells.back()[c]));
            }
        }
    }
    std::string line;
    const auto write = [&](const std::vector<std::string>& texts) {
        line.clear();
        for (std::size_t c = 0; c < texts.size(); ++c) {
            if (c > 0) line += ' ';
            const std::size_t width = c < widths.size() ? widths[c] : 0;
            const std::size_t shown = DisplayWidth(texts[c]);
            if (shown < width) line.append(width - shown, ' ');
            line += texts[c];
        }
        out << line << '\n';
    };
    write(header);
    if (!parts) {
        for (const DesignRow& row : rows) write(TextCells(row));
        return;
    }
    for (const std::vector<std::string>& row : cells) write(row);
}

std::vector<std::string> BoardPlaces(const RowParts& parts) {
    std::vector<std::string> places;
    const auto leg = [&](const LegParts& leg, const char* name) {
        if (leg.form == LegForm::Single) {
            if (leg.a_on_board) places.emplace_back(name);
            return;
        }
        if (leg.a_on_board) places.push_back(std::string(name) + 'a');
        if (leg.b_on_board) places.push_back(std::string(name) + 'b');
    };
    leg(parts.r1, "R1");
    leg(parts.r2, "R2");
    return places;
}

std::string BoardPlacesText(const RowParts& parts) {
    std::string text;
    for (const std::string& place : BoardPlaces(parts)) (text += text.empty() ? "" : " ") += place;
    return text;
}

std::string_view LegFormName(LegForm form) {
    switch (form) {
        case LegForm::Single: return "single";
        case LegForm::Series: return "series";
        case LegForm::Parallel: return "parallel";
    }
    return "single";
}

std::string OhmText(double ohms) {
    if (!std::isfinite(ohms)) return Fixed(ohms, 0);
    std::string digits;
    AppendOhms(digits, ohms);
    static constexpr struct {
        double from;
        int shift;
        char prefix;
    } Prefixes[] = {{1e9, 9, 'G'}, {1e6, 6, 'M'}, {1e3, 3, 'k'}};
    for (const auto& p : Prefixes) {
        if (ohms < p.from) continue;
        const std::size_t point = digits.find('.');
        std::string whole = digits.substr(0, point);
        const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
        const std::size_t split = whole.size() - static_cast<std::size_t>(p.shift);
        std::string text = whole.substr(0, split) + '.' + whole.substr(split) + fraction;
        TrimZeros(text);
        return text + p.prefix;
    }
    return digits;
}

std::string LegText(const LegParts& leg) {
    std::string text = OhmText(leg.a_ohm);
    if (leg.form == LegForm::Single || !leg.b_ohm) return text;
    text += leg.form == LegForm::Series ? " + " : " \u2225 ";
    return text + OhmText(*leg.b_ohm);
}

}  // namespace rezmora::design
