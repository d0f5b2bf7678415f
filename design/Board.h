#pragma once
// A whole board's dividers at once: for every rail its fitting pairs, then one pair per rail so
// that the board needs the fewest values it does not already hold, then the largest smallest
// margin, then the fewest resistors. Every distinct value is another line on the bill of
// materials, so sharing values between rails is worth more than the last bit of margin.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "design/Design.h"
#include "design/OptionError.h"

namespace rezmora::design {

struct BoardRail {
    std::string name;
    DesignRequest request;  // its own bom, sort, top and one row per ratio are set by the board
};

struct BoardRequest {
    std::vector<BoardRail> rails;
    // Values already on the board: free to every rail, and the rails' pairs count the values
    // they add against them.
    std::vector<StockValue> bom;
    // With a limit, each rail keeps every pair adding at most two values to the board (the few
    // that boards share) and this many more, the best by margin (0: none more); none keeps every
    // fitting pair.
    // Legs of two fit by the million, so a board of them needs a limit, and the optimum is then
    // the optimum over the pairs kept.
    std::optional<std::size_t> perRailLimit;
    // Where the search stops and returns the best board found, not proven optimal: the time
    // counts from the call (the rails' listings, which are not stopped, included). Zero or none:
    // no limit.
    double timeLimitSeconds = 0;
    std::optional<std::uint64_t> nodeLimit;
    // Asked to stop, the design ends by throwing BoardStopped: before the next rail's listing
    // (a listing under way goes on to its end) or within a few hundred steps of the search. For
    // a window that no longer wants the board it is working out.
    std::stop_token stop;
};

// Thrown by DesignBoard when its request's stop was asked for.
class BoardStopped : public std::runtime_error {
public:
    BoardStopped() : std::runtime_error("the board's design was stopped") {}
};

struct BoardChoice {
    std::string name;
    DesignRow row;  // with parts
    // margin_v over the window's half-width: 1 is a divider whose worst case is the window's
    // centre, 0 one that touches an edge. Comparable between rails of different windows.
    double relativeMargin = 0;
    std::size_t pairsKept = 0;  // the rail's pairs the choice was made among
};

struct BomUse {
    std::string rail;
    std::string position;  // R1 and R2, or R1a, R1b, R2a and R2b for legs of two
};

// One part of the board: a value at the tolerance its resistors are used with. A value that
// rails use at two tolerances (the board's coarse part and the list's finer one, or new parts
// of rails of other tolerances) is a line for each, and each new one counts.
struct BomLine {
    double ohms = 0;
    // The part's own, before any drift; for a part of the board that has none of its own, the
    // finest tolerance a rail takes it at.
    double tolerance = 0;
    std::size_t quantity = 0;
    bool onBoard = false;  // the board's own part
    std::vector<BomUse> usedIn;
};

struct RailWithoutPair {
    std::string name;
    std::vector<DesignRow> closestMisses;
};

struct BoardResult {
    std::vector<BoardChoice> rails;  // the rails with a fitting pair, in the request's order
    std::vector<BomLine> bom;        // the chosen pairs' parts, by value, the board's first
    std::size_t distinctValues = 0;  // lines of bom
    std::size_t newValues = 0;       // of them, those not already on the board
    double smallestMargin = 0;       // the least relativeMargin
    int parts = 0;                   // resistors in all
    // Whether the choice is the optimum over the pairs kept: false when a limit stopped the
    // search first.
    bool proven = false;
    std::vector<RailWithoutPair> railsWithoutPair;
    std::uint64_t nodes = 0;  // the search's steps, for the benchmarks
};

// A rail whose listing the engine refuses (more pairs of legs fit than a listing holds, say):
// the option's error with the rail named first, "rail 5V: --top: more than 1000000 pairs fit;
// ...". option() and fault() are the refused option's.
class BoardRailError : public DesignOptionError {
public:
    BoardRailError(std::string rail, const DesignOptionError& refused);
    const std::string& rail() const noexcept { return rail_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string rail_;
    std::string message_;
};

// The exact search: branch and bound over the sets of values the board adds, rails taken by how
// few choices they have left, proven optimal unless a limit stops it. Throws BoardRailError for
// a rail whose request is refused.
BoardResult DesignBoard(const BoardRequest& request);

// Every combination of one pair per rail: the reference the search is tested and benchmarked
// against, for boards small enough to enumerate.
BoardResult ExhaustiveBoard(const BoardRequest& request);

// margin_v over the window's half-width (0 for a window of no width).
double RelativeMargin(const DesignRow& row, const OutputWindow& window);

}  // namespace rezmora::design
