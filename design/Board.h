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
    // that boards share) and this many more, the best by margin (0: none more, unless the rail
    // has no pair of the few, when it keeps its best). Without one, a rail keeps every fitting
    // pair where a listing holds them all; legs of two fit by the million, and then the rail
    // keeps the few and the best thousand, and more where the proof needs them (below).
    // A rail that keeps only some of its pairs leaves the optimum proven only where the pairs it
    // left out cannot be on a best board: each adds more values than the best board does, or
    // exactly one more than the few and with less margin than the best board's smallest.
    std::optional<std::size_t> perRailLimit;
    // Where the design stops and returns the best board found, not proven optimal: the time
    // counts from the call, and a rail's listing still under way at the limit ends there with
    // the pairs it has found. Zero or none: no limit.
    double timeLimitSeconds = 0;
    std::optional<std::uint64_t> nodeLimit;
    // The most bytes the search spends remembering the sets of values it has explored, so that
    // no set is explored twice: a board whose sets outgrow it (tens of rails with thousands of
    // pairs each) stops there, as at the time limit, with the best board found, not proven.
    std::size_t searchMemory = std::size_t{64} << 20;
    // Asked to stop, the design ends by throwing BoardStopped: within one value of a rail's
    // listing or a few hundred steps of the search. For a window that no longer wants the board
    // it is working out.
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
    // The time limit ended the rail's listing before it found a pair: it may have some, and
    // no closest misses were looked for.
    bool listingStopped = false;
};

// A rail the board chose among only some of the pairs that fit it.
struct RailCut {
    std::string name;
    std::size_t kept = 0;     // the pairs the choice was made among
    std::size_t fitting = 0;  // the pairs that fit, as far as its listing counted
    // The time limit ended the rail's listing: fitting counts only the pairs it tried.
    bool listingStopped = false;
};

// Why a board is not proven, each a limit the user can raise or lift: the time limit (it ended
// the search or a rail's listing), the search's memory bound, or per-rail-limit leaving out
// pairs a better board may use. The search's step limit (nodeLimit) is only the tests'.
enum class NotProvenReason : unsigned char { TimeLimit, MemoryBound, RailsCut, StepLimit };

struct BoardResult {
    std::vector<BoardChoice> rails;  // the rails with a fitting pair, in the request's order
    std::vector<BomLine> bom;        // the chosen pairs' parts, by value, the board's first
    std::size_t distinctValues = 0;  // lines of bom
    std::size_t newValues = 0;       // of them, those not already on the board
    double smallestMargin = 0;       // the least relativeMargin
    int parts = 0;                   // resistors in all
    // Whether the choice is the optimum over every fitting pair of every rail: false when a
    // limit stopped the search first, ended a rail's listing, or left out pairs of a rail that a
    // better board might use (railsCut).
    bool proven = false;
    std::vector<RailWithoutPair> railsWithoutPair;
    // The rails whose pairs a limit cut, in the request's order; a board can be proven with
    // some (their left-out pairs shown to be of no use), never with a listing stopped.
    std::vector<RailCut> railsCut;
    // The sets the search explored filled its searchMemory and ended it (not proven).
    bool memoryBound = false;
    // Why the board is not proven, each reason once in the enum's order; empty where it is.
    std::vector<NotProvenReason> notProven;
    std::uint64_t nodes = 0;  // the search's steps, for the benchmarks
};

// The reason's name in the board's JSON and Python's result: "time-limit", "memory-bound",
// "rails-cut", "step-limit".
const char* NotProvenReasonName(NotProvenReason reason);

// A rail whose listing the engine refuses (more pairs of legs fit than a listing holds, say):
// the option's error with the rail named first, in the board's words: "rail 5V: per-rail-limit:
// more than 1000000 pairs fit; ...". option() names the board's key where the board has one
// of its own, else the refused option; fault() is the refused option's.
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

// Every combination of one pair per rail, every fitting pair of each (the request's limits are
// not applied): the reference the search is tested and benchmarked against, for boards small
// enough to enumerate.
BoardResult ExhaustiveBoard(const BoardRequest& request);

// margin_v over the window's half-width (0 for a window of no width).
double RelativeMargin(const DesignRow& row, const OutputWindow& window);

}  // namespace rezmora::design
