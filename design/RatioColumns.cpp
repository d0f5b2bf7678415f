// The columns one row per ratio adds. They are appended to whatever table a row writer wrote,
// line by line, so that they follow every column of every listing (the RSS band and yields
// included) without each writer knowing of them.

#include "design/Design.h"

#include <cmath>
#include <sstream>
#include <string>

#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

std::size_t OtherCount(const DesignRow& row) {
    return row.other_r1_ohm ? row.other_r1_ohm->size() : 0;
}

// R1 of the other rows in their shortest exact form without an exponent, as the other columns
// show R1.
std::string OhmsList(const DesignRow& row, char separator) {
    std::string list;
    if (!row.other_r1_ohm) return list;
    for (double r1 : *row.other_r1_ohm) {
        if (!list.empty()) list += separator;
        AppendOhms(list, r1);
    }
    return list;
}

// The line with the ratio columns of a row, or of the header.
std::string WithColumns(const std::string& line, RowFormat format, const DesignRow* row) {
    switch (format) {
        case RowFormat::Csv:
            if (row == nullptr) {
                return line + ',' + std::string(RatioColumnNames[0]) + ',' +
                       std::string(RatioColumnNames[1]);
            }
            return line + ',' + std::to_string(OtherCount(*row)) + ',' + OhmsList(*row, ' ');
        case RowFormat::Json:
        case RowFormat::JsonLines: {
            // An object, alone on its line or an item of an array; the array's brackets stay.
            const std::size_t end = line.rfind('}');
            if (end == std::string::npos) return line;
            return WithRatioMembers(line.substr(0, end + 1), *row) + line.substr(end + 1);
        }
        case RowFormat::Text: break;
    }
    constexpr std::size_t Width = RatioColumnNames[0].size();
    std::string cell = row == nullptr ? std::string(RatioColumnNames[0]) : OtherDecadesText(*row);
    if (cell.size() < Width) cell.insert(0, Width - cell.size(), ' ');
    return line + ' ' + cell;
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

std::string WithRatioMembers(std::string object, const DesignRow& row) {
    if (!object.empty() && object.back() == '}') object.pop_back();
    object += ",\"";
    object += RatioColumnNames[0];
    object += "\":" + std::to_string(OtherCount(row)) + ",\"";
    object += RatioColumnNames[1];
    object += "\":[" + OhmsList(row, ',') + "]}";
    return object;
}

void WriteRatioColumns(std::ostream& out, RowFormat format, std::span<const DesignRow> rows,
                       std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    // Csv and Text open with a header line; a JSON array opens with its bracket, which has no
    // object to extend.
    bool header = format == RowFormat::Csv || format == RowFormat::Text;
    const bool json = format == RowFormat::Json || format == RowFormat::JsonLines;
    std::size_t r = 0;
    while (std::getline(lines, line)) {
        if (header) {
            out << WithColumns(line, format, nullptr) << '\n';
            header = false;
        } else if (r < rows.size() && (!json || line.find('}') != std::string::npos)) {
            out << WithColumns(line, format, &rows[r++]) << '\n';
        } else {
            out << line << '\n';
        }
    }
}

}  // namespace rezmora::design
