#pragma once
// A board's result as one JSON document, for a script that reads it whole:
// `rezmora-calc board --format json` and Python's board().to_json() both write it here, so
// that the same board gives the same text.

#include <cstddef>
#include <ostream>
#include <string>

#include "design/Board.h"

namespace rezmora::design {

// One rail's object on a line: {"name": ..., the chosen row's members as a design's JSON lines
// carry them, "relative_margin": ...}.
std::string BoardRailJson(const BoardChoice& choice);

// Writes, two blanks an indent and each rail and bill line on a line of its own:
//
//   {
//     "rails": [{...}, ...],              BoardRailJson, in the board's order
//     "bom": [{"ohms", "tolerance", "quantity", "on_board", "used_in": [{"rail", "position"}]}],
//     "distinct_values": 7,
//     "new_values": 5,
//     "smallest_margin": 0.31,            the least relative_margin
//     "parts": 10,
//     "proven": true,
//     "not_proven_because": [],           "time-limit", "memory-bound", "rails-cut"
//     "rails_without_pair": [{"name": ..., "closest_misses": [...], "listing_stopped": false}],
//     "rails_cut": [{"name": ..., "kept": 1002, "fitting": 2345678, "listing_stopped": false}]
//   }
//
// with at most missCount closest misses a rail.
void WriteBoardDocument(std::ostream& out, const BoardResult& result, std::size_t missCount);

}  // namespace rezmora::design
