// The columns one row per ratio adds. They are appended to whatever table a row writer wrote,
// line by line, so that they follow every column of every listing (yields included) without
// each writer knowing of them.

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "design/Acceptance.h"
#include "design/Design.h"

namespace rezmora::design {

namespace {

// A resistance in its shortest exact form without an exponent, as the other columns show R1.
std::string Ohms(double value) {
    char text[400];
    return std::string(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

std::size_t OtherCount(const DesignRow& row) {
    return row.other_r1_ohm ? row.other_r1_ohm->size() : 0;
}

std::string OhmsList(const DesignRow& row, char separator) {
    std::string list;
    if (!row.other_r1_ohm) return list;
    for (double r1 : *row.other_r1_ohm) {
        if (!list.empty()) list += separator;
        list += Ohms(r1);
    }
    return list;
}

}  // namespace

std::string OtherDecadesText(const DesignRow& row) {
    std::string text;
    if (!row.other_r1_ohm) return text;
    for (double r1 : *row.other_r1_ohm) {
        // The other rows share the row's digits, so the quotient is a power of ten up to the
        // rounding of the division.
        const long decades = std::lround(std::log10(r1 / row.r1_ohm));
        if (!text.empty()) text += ',';
        text += 'x';
        if (decades >= 0) {
            text += '1' + std::string(static_cast<std::size_t>(decades), '0');
        } else {
            text += "0." + std::string(static_cast<std::size_t>(-decades - 1), '0') + '1';
        }
    }
    return text;
}

void WriteRatioColumns(std::ostream& out, RowFormat format, std::span<const DesignRow> rows,
                       std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    // Csv and Text open with a header line; Json has one line per row only.
    const bool header = format != RowFormat::Json;
    constexpr std::size_t TextWidth = RatioColumnNames[0].size();
    for (std::size_t k = 0; std::getline(lines, line); ++k) {
        const bool isHeader = header && k == 0;
        const std::size_t r = header ? k - 1 : k;
        if (!isHeader && r >= rows.size()) {
            out << line << '\n';
            continue;
        }
        switch (format) {
            case RowFormat::Csv:
                if (isHeader) {
                    out << line << ',' << RatioColumnNames[0] << ',' << RatioColumnNames[1];
                } else {
                    out << line << ',' << OtherCount(rows[r]) << ',' << OhmsList(rows[r], ' ');
                }
                break;
            case RowFormat::Json:
                if (!line.empty() && line.back() == '}') line.pop_back();
                out << line << ",\"" << RatioColumnNames[0] << "\":" << OtherCount(rows[r]) << ",\""
                    << RatioColumnNames[1] << "\":[" << OhmsList(rows[r], ',') << "]}";
                break;
            case RowFormat::Text: {
                std::string cell =
                    isHeader ? std::string(RatioColumnNames[0]) : OtherDecadesText(rows[r]);
                if (cell.size() < TextWidth) cell.insert(0, TextWidth - cell.size(), ' ');
                out << line << ' ' << cell;
                break;
            }
        }
        out << '\n';
    }
}

void WriteListedRows(std::ostream& out, RowFormat format, const std::vector<DesignRow>& rows,
                     const std::vector<double>* yields, bool ratioColumns) {
    if (!ratioColumns) {
        WriteAcceptedRows(out, format, rows, yields);
        return;
    }
    std::ostringstream table;
    WriteAcceptedRows(table, format, rows, yields);
    WriteRatioColumns(out, format, rows, table.str());
}

}  // namespace rezmora::design
