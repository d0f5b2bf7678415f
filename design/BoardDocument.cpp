/*
 * Builds the JSON text of a finished board result, which it only reads. The document writer sends
 * the members to the stream in a fixed order and hands each array a callback that returns the
 * object at one index as a string. A chosen rail's object comes from a public function, so a
 * caller can have it without the whole document.
 */
#include "design/BoardDocument.h"

#include <algorithm>

#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

std::string BomObject(const BomLine& line) {
    std::string object = "{\"ohms\":";
    AppendOhms(object, line.ohms);
    object += ",\"tolerance\":";
    AppendJsonNumber(object, line.tolerance);
    // The std::to_string result makes this chain a std::string; two bare literals could not be
    // joined with +.
    object += ",\"quantity\":" + std::to_string(line.quantity) +
              ",\"on_board\":" + (line.onBoard ? "true" : "false") + ",\"used_in\":[";
    for (std::size_t k = 0; k < line.usedIn.size(); ++k) {
        object += k ? ",{\"rail\":" : "{\"rail\":";
        AppendJsonString(object, line.usedIn[k].rail);
        object += ",\"position\":";
        AppendJsonString(object, line.usedIn[k].position);
        object += '}';
    }
    return object + "]}";
}

}  // namespace

std::string BoardRailJson(const BoardChoice& choice) {
    std::string object = "{\"name\":";
    AppendJsonString(object, choice.name);
    const std::string row = JsonLine(choice.row);  // {"r1_ohm": ...}
    object += ',';
    // Splices the row's members into this object by dropping its outer braces: from {"a":1}, 7
    // characters, the 5 from index 1 are taken, "a":1. This needs JsonLine to return one object
    // with at least one member and nothing after the closing brace.
    object.append(row, 1, row.size() - 2);
    object += ",\"relative_margin\":";
    AppendJsonNumber(object, choice.relativeMargin);
    return object + '}';
}

void WriteBoardDocument(std::ostream& out, const BoardResult& result, std::size_t missCount) {
    out << "{\n  \"rails\": ";
    WriteJsonArray(out, result.rails.size(), "  ",
                   [&](std::size_t k) { return BoardRailJson(result.rails[k]); });
    // Each member after the first brings its own leading comma, so a new one can go anywhere below
    // without leaving a trailing comma.
    out << ",\n  \"bom\": ";
    WriteJsonArray(out, result.bom.size(), "  ",
                   [&](std::size_t k) { return BomObject(result.bom[k]); });
    std::string numbers;
    numbers += ",\n  \"distinct_values\": " + std::to_string(result.distinctValues);
    numbers += ",\n  \"new_values\": " + std::to_string(result.newValues);
    numbers += ",\n  \"smallest_margin\": ";
    AppendJsonNumber(numbers, result.smallestMargin);
    numbers += ",\n  \"parts\": " + std::to_string(result.parts);
    numbers += std::string(",\n  \"proven\": ") + (result.proven ? "true" : "false");
    numbers += ",\n  \"not_proven_because\": [";
    // A proven board has no reasons, and the brackets then close as an empty array.
    for (std::size_t k = 0; k < result.notProven.size(); ++k) {
        if (k) numbers += ", ";
        AppendJsonString(numbers, NotProvenReasonName(result.notProven[k]));
    }
    numbers += ']';
    out << numbers << ",\n  \"rails_without_pair\": ";
    WriteJsonArray(out, result.railsWithoutPair.size(), "  ", [&](std::size_t k) {
        const RailWithoutPair& rail = result.railsWithoutPair[k];
        std::string object = "{\"name\":";
        AppendJsonString(object, rail.name);
        object += ",\"closest_misses\":[";
        // With missCount 5 and 3 misses, 3 are written; with missCount 0 the array stays empty.
        const std::size_t count = std::min(missCount, rail.closestMisses.size());
        for (std::size_t m = 0; m < count; ++m) {
            if (m) object += ',';
            object += JsonLine(rail.closestMisses[m]);
        }
        return object + "],\"listing_stopped\":" + (rail.listingStopped ? "true" : "false") + '}';
    });
    out << ",\n  \"rails_cut\": ";
    WriteJsonArray(out, result.railsCut.size(), "  ", [&](std::size_t k) {
        const RailCut& rail = result.railsCut[k];
        std::string object = "{\"name\":";
        AppendJsonString(object, rail.name);
        object += ",\"kept\":" + std::to_string(rail.kept) +
                  ",\"fitting\":" + std::to_string(rail.fitting) +
                  ",\"listing_stopped\":" + (rail.listingStopped ? "true" : "false");
        return object + '}';
    });
    // Write errors are not reported here: they stay in the stream's state for the caller to check.
    out << "\n}\n";
}

}  // namespace rezmora::design
