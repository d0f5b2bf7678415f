// The board's search. A board's cost is first the set of values it adds, so the search walks
// sets of values rather than combinations of pairs: a set either lets every rail pick a pair
// within it or it does not, whichever pairs the rails pick, and thousands of combinations of
// pairs collapse into one set. The smallest set is found first, then the largest smallest
// margin any set of that size allows, then the fewest resistors.

#include "design/Board.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "design/Candidates.h"
#include "design/Parallel.h"
#include "design/WindowEdges.h"

namespace rezmora::design {

const char* NotProvenReasonName(NotProvenReason reason) {
    switch (reason) {
        case NotProvenReason::TimeLimit: return "time-limit";
        case NotProvenReason::MemoryBound: return "memory-bound";
        case NotProvenReason::RailsCut: return "rails-cut";
        case NotProvenReason::StepLimit: return "step-limit";
    }
    return "";
}

double RelativeMargin(const DesignRow& row, const OutputWindow& window) {
    const double half = (window.hi - window.lo) / 2;
    return half > 0 ? row.margin_v / half : 0;
}

namespace {

// A board keeps each rail's pairs with its own key and has no --top: a listing holding more
// pairs than it may is told in the board's words. Whether per-rail-limit was given or not, and
// whatever the rail's max-new, what it keeps is said, so that the remedy reads true either way.
DesignOptionError InBoardWords(const DesignOptionError& refused) {
    if (refused.option() != "--top" || refused.fault().problem != OptionProblem::TooMany) {
        return refused;
    }
    return DesignOptionError(
        "per-rail-limit",
        "more than " + std::to_string(static_cast<std::size_t>(refused.fault().number)) +
            " pairs fit; narrow the rail's window or range, or keep fewer with per-rail-limit = "
            "N (each rail's pairs adding up to two values and N more)",
        refused.fault());
}

}  // namespace

BoardRailError::BoardRailError(std::string rail, const DesignOptionError& refused)
    : DesignOptionError(InBoardWords(refused)),
      rail_(std::move(rail)),
      message_("rail " + rail_ + ": " + DesignOptionError::what()) {}

namespace {

// One fitting pair of a rail as the search sees it: the values it adds to the board.
struct Option {
    std::array<std::uint32_t, 4> ids{};  // ascending, the first count of them
    std::uint32_t count = 0;
    double margin = 0;  // relative
    int parts = 2;
    std::size_t row = 0;  // into the rail's rows
};

struct Rail {
    std::size_t index = 0;  // into the request's rails
    DesignRequest request;  // as the rail's pairs were listed
    std::vector<DesignRow> rows;
    std::vector<Option> options;    // one per row, in the rows' order
    std::vector<Candidate> values;  // the parts its rows are made of, with their tolerances
    // What the rail kept: every pair adding at most `few` values to the board, and of the
    // others those at or above `dropped` in margin; every fitting pair unless cut.
    int few = 4;
    bool cut = false;
    double dropped = -std::numeric_limits<double>::infinity();  // relative margin
    std::size_t fitting = 0;
    bool listingStopped = false;
};

struct Prepared {
    std::vector<Rail> rails;  // those with a fitting pair
    std::vector<RailWithoutPair> without;
    std::size_t valueCount = 0;  // distinct parts of the rows not on the board
};

// Without a limit, a rail whose fitting pairs are too many to hold keeps its few and this many
// of the best of the rest.
constexpr std::size_t AutomaticKeep = 1000;

// The most pairs of one rail that the board takes on to prove its optimum.
constexpr std::size_t RefinementRows = 250'000;

// A resistor as the board counts it. The board's own part of a value is one part whichever rail
// uses it. A new part is its value at the tolerance it is used with (its own, before any drift):
// a value that rails use at two tolerances is two parts to buy, and the list's finer part of a
// value the board holds is new beside the board's.
struct BoardPart {
    double ohms = 0;
    double tolerance = 0;
    bool onBoard = false;
};

bool SamePart(const BoardPart& a, const BoardPart& b) {
    return a.onBoard == b.onBoard && SameOhms(a.ohms, b.ohms) &&
           (a.onBoard || a.tolerance == b.tolerance);
}

// By value, the board's part first, then by tolerance.
bool PartBefore(const BoardPart& a, const BoardPart& b) {
    return std::tie(a.ohms, b.onBoard, a.tolerance) < std::tie(b.ohms, a.onBoard, b.tolerance);
}

// The rail's part a row names: its value, the board's where the row says so.
const Candidate* ListedPart(const std::vector<Candidate>& values, double ohms, bool onBoard) {
    auto it = std::lower_bound(values.begin(), values.end(), ohms * (1 - 2e-9),
                               [](const Candidate& c, double v) { return c.ohms < v; });
    for (; it != values.end() && it->ohms <= ohms * (1 + 2e-9); ++it) {
        if (it->onBoard == onBoard && SameOhms(it->ohms, ohms)) return &*it;
    }
    return nullptr;
}

// The resistors of a row, R1's first, each with its place ("R1", or "R1a" and "R1b" for a leg
// of two, the same for R2) and the tolerance it has there.
std::size_t PartsWithPlaces(const RowParts& p, const std::vector<Candidate>& values,
                            std::array<BoardPart, 4>& parts, std::array<const char*, 4>& places) {
    std::size_t n = 0;
    const auto add = [&](double ohms, bool onBoard, bool r1, const char* place) {
        const Candidate* c = ListedPart(values, ohms, onBoard);
        const double tolerance = c == nullptr ? 0 : r1 ? c->ownR1 : c->ownR2;
        parts[n] = {ohms, tolerance, onBoard};
        places[n++] = place;
    };
    if (p.r1.form == LegForm::Single) {
        add(p.r1.a_ohm, p.r1.a_on_board, true, "R1");
    } else {
        add(p.r1.a_ohm, p.r1.a_on_board, true, "R1a");
        add(*p.r1.b_ohm, p.r1.b_on_board, true, "R1b");
    }
    if (p.r2.form == LegForm::Single) {
        add(p.r2.a_ohm, p.r2.a_on_board, false, "R2");
    } else {
        add(p.r2.a_ohm, p.r2.a_on_board, false, "R2a");
        add(*p.r2.b_ohm, p.r2.b_on_board, false, "R2b");
    }
    return n;
}

// The parts of a row, without their places: what the search reads of every row.
std::size_t PartOhms(const RowParts& p, const std::vector<Candidate>& values,
                     std::array<BoardPart, 4>& out) {
    std::array<const char*, 4> places{};
    return PartsWithPlaces(p, values, out, places);
}

// The index of a part among distinct parts in PartBefore's order, compared as parts.
std::optional<std::uint32_t> IndexOf(const std::vector<BoardPart>& parts, const BoardPart& part) {
    auto at = std::lower_bound(parts.begin(), parts.end(), part.ohms * (1 - 1e-8),
                               [](const BoardPart& p, double ohms) { return p.ohms < ohms; });
    for (; at != parts.end() && at->ohms <= part.ohms * (1 + 1e-8); ++at) {
        if (SamePart(*at, part)) return static_cast<std::uint32_t>(at - parts.begin());
    }
    return std::nullopt;
}

// Two pairs of the same parts, as listed twice.
auto PartsKey(const DesignRow& row) {
    const RowParts& p = *row.parts;
    return std::make_tuple(p.r1.a_ohm, p.r1.b_ohm.value_or(0), static_cast<int>(p.r1.form),
                           p.r1.a_on_board, p.r1.b_on_board, p.r2.a_ohm, p.r2.b_ohm.value_or(0),
                           static_cast<int>(p.r2.form), p.r2.a_on_board, p.r2.b_on_board);
}

// Adds the rows of `more` that `rows` lacks, keeping their order after the rows already there.
void AddNewRows(std::vector<DesignRow>& rows, std::vector<DesignRow> more) {
    std::set<decltype(PartsKey(DesignRow{.parts = RowParts{}}))> seen;
    for (const DesignRow& row : rows) seen.insert(PartsKey(row));
    for (DesignRow& row : more) {
        if (seen.insert(PartsKey(row)).second) rows.push_back(std::move(row));
    }
}

bool TooManyFit(const DesignOptionError& e) { return e.fault().problem == OptionProblem::TooMany; }

// The listing of every pair adding at most `few` values, for the largest `few` up to the given
// one whose pairs a listing holds.
DesignResult ListFew(const DesignRequest& request, int& few) {
    for (;; --few) {
        DesignRequest listing = request;
        listing.maxNew = few;
        try {
            return RunDesign(listing);
        } catch (const DesignOptionError& e) {
            if (few == 0 || !TooManyFit(e)) throw;
        }
    }
}

// A rail's pairs: every fitting pair where a listing holds them all and no limit says less;
// else every pair adding at most two values to the board (few, and the ones boards share) and
// the best by margin of the rest, with the margin of the best one left out. Rows come with
// parts (a limit on new values asks for them) and new values counted against the board.
void ListRail(const BoardRequest& board, std::size_t i, const std::function<bool()>& interrupt,
              Rail& rail, DesignResult& result, bool every) {
    rail.index = i;
    rail.request = board.rails[i].request;
    rail.request.bom = board.bom;
    rail.request.keepNewTwins = true;
    rail.request.sort = SortOrder::Margin;
    rail.request.distinctRatios = false;
    rail.request.top.reset();
    rail.request.interrupt = interrupt;
    const int ownMaxNew = rail.request.maxNew.value_or(4);
    rail.request.maxNew = ownMaxNew;
    rail.few = ownMaxNew;
    if (every || (!board.perRailLimit && (rail.request.legs == 1 || ownMaxNew <= 2))) {
        try {
            result = RunDesign(rail.request);
            rail.fitting = result.feasibleCount;
            rail.listingStopped = result.interrupted;
            return;
        } catch (const DesignOptionError& e) {
            if (every || !TooManyFit(e)) throw;
        }
    }
    rail.few = std::min(ownMaxNew, 2);
    result = ListFew(rail.request, rail.few);
    rail.fitting = result.feasibleCount;
    if (result.interrupted) {
        rail.listingStopped = true;
        return;
    }
    if (rail.few == ownMaxNew) return;

    // The best of the rest, one more than are kept to know the best left out; a rail with no
    // pair among the few keeps its best, so that a rail that has pairs is never without one.
    const std::size_t keep = std::max<std::size_t>(board.perRailLimit.value_or(AutomaticKeep),
                                                   result.rows.empty() ? 1 : 0);
    DesignRequest best = rail.request;
    best.top = keep + 1;
    DesignResult more = RunDesign(best);
    rail.fitting = more.feasibleCount;
    rail.listingStopped = more.interrupted;
    if (more.rows.size() > keep) {
        rail.dropped = RelativeMargin(more.rows[keep], rail.request.window);
        more.rows.resize(keep);
    }
    if (result.rows.empty()) result.closestMisses = std::move(more.closestMisses);
    AddNewRows(result.rows, std::move(more.rows));
    rail.cut = result.rows.size() < rail.fitting;
}

// A rail's request for the pairs whose relative margin is at least `margin` and that add at
// most `maxNew` values: the window narrowed by that margin, a hair less, so that rounding in
// the narrowed window leaves none out.
DesignRequest AtLeast(const Rail& rail, double margin, int maxNew) {
    DesignRequest narrowed = rail.request;
    const OutputWindow window = rail.request.window;
    const double inset = std::max(0.0, margin) * (window.hi - window.lo) / 2 * (1 - 1e-9);
    narrowed.window = {window.lo + inset, window.hi - inset};
    narrowed.maxNew = maxNew;
    return narrowed;
}

// How many pairs AtLeast asks for; none where the listing was interrupted.
std::optional<std::size_t> CountAtLeast(const Rail& rail, double margin, int maxNew) {
    DesignRequest count = AtLeast(rail, margin, maxNew);
    count.top = 1;
    const DesignResult result = RunDesign(count);
    if (result.interrupted) return std::nullopt;
    return result.feasibleCount;
}

// The rows AtLeast asks for, measured in the rail's own window again; false where the
// listing was interrupted.
bool ListAtLeast(const Rail& rail, double margin, int maxNew, std::vector<DesignRow>& rows) {
    DesignResult result = RunDesign(AtLeast(rail, margin, maxNew));
    if (result.interrupted) return false;
    const WindowEdges edges(rail.request.window);
    for (DesignRow& row : result.rows) row.margin_v = edges.Margin(row.vmin_v, row.vmax_v);
    rows = std::move(result.rows);
    return true;
}

// Gives each rail's rows their options: the values each adds, numbered among the values of
// every rail's rows that the board does not hold.
void IndexOptions(Prepared& out) {
    std::vector<BoardPart> all;
    for (const Rail& rail : out.rails) {
        for (const DesignRow& row : rail.rows) {
            std::array<BoardPart, 4> parts{};
            const std::size_t n = PartOhms(*row.parts, rail.values, parts);
            for (std::size_t k = 0; k < n; ++k) {
                if (!parts[k].onBoard) all.push_back(parts[k]);
            }
        }
    }
    std::sort(all.begin(), all.end(), PartBefore);
    std::vector<BoardPart> fresh;
    for (const BoardPart& part : all) {
        if (!IndexOf(fresh, part)) fresh.push_back(part);
    }
    out.valueCount = fresh.size();
    for (Rail& rail : out.rails) {
        rail.options.clear();
        const OutputWindow& window = rail.request.window;
        for (std::size_t r = 0; r < rail.rows.size(); ++r) {
            const DesignRow& row = rail.rows[r];
            Option o;
            o.margin = RelativeMargin(row, window);
            o.parts = row.parts->parts;
            o.row = r;
            std::array<BoardPart, 4> parts{};
            const std::size_t n = PartOhms(*row.parts, rail.values, parts);
            std::array<std::uint32_t, 4> ids{};
            std::size_t count = 0;
            for (std::size_t k = 0; k < n; ++k) {
                if (parts[k].onBoard) continue;
                if (const auto id = IndexOf(fresh, parts[k])) ids[count++] = *id;
            }
            for (std::size_t k = 1; k < count; ++k) {  // at most four: insertion
                for (std::size_t j = k; j > 0 && ids[j] < ids[j - 1]; --j) {
                    std::swap(ids[j], ids[j - 1]);
                }
            }
            for (std::size_t k = 0; k < count; ++k) {
                if (k == 0 || ids[k] != ids[k - 1]) o.ids[o.count++] = ids[k];
            }
            rail.options.push_back(o);
        }
    }
}

// Lists every rail (every fitting pair of each where `every`, for the reference) and numbers
// their values.
Prepared Prepare(const BoardRequest& board, const std::function<bool()>& interrupt, bool every) {
    // The rails' listings are independent: shared out over the cores.
    const std::size_t n = board.rails.size();
    std::vector<Rail> listed(n);
    std::vector<DesignResult> results(n);
    std::vector<std::exception_ptr> failures(n);
    // Each rail's failure is kept in its place, so that the first rail's is the one thrown on
    // any number of cores.
    ForEachIndex(n, 0, [&](std::size_t i, bool) {
        try {
            if (board.stop.stop_requested()) throw BoardStopped();
            // every lists each rail whole, whatever its limits
            ListRail(board, i, every ? nullptr : interrupt, listed[i], results[i], every);
        } catch (const DesignOptionError& e) {
            // Every rail asks the same options: only its name says which one.
            failures[i] = std::make_exception_ptr(BoardRailError(board.rails[i].name, e));
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    // A listing the stop ended holds only some pairs: no board is made of them.
    if (board.stop.stop_requested()) throw BoardStopped();

    Prepared out;
    for (std::size_t i = 0; i < n; ++i) {
        Rail& rail = listed[i];
        DesignResult& result = results[i];
        if (result.rows.empty()) {
            out.without.push_back(
                {board.rails[i].name, std::move(result.closestMisses), rail.listingStopped});
            continue;
        }
        rail.rows = std::move(result.rows);
        rail.values = BuildCandidates(rail.request, false);
        out.rails.push_back(std::move(rail));
    }
    IndexOptions(out);
    return out;
}

// Whether a is better than b by margin, then parts, then row. A sort key, so the margins are
// compared exactly: equality within a tolerance is not transitive and would leave std::sort
// undefined. Margins within the rounding of each other are ties only in Better.
bool Ahead(const Option& a, const Option& b) {
    if (a.margin != b.margin) return a.margin > b.margin;
    if (a.parts != b.parts) return a.parts < b.parts;
    return a.row < b.row;
}

// A set of values: how many, and their ids ascending with zeros after them.
using IdSet = std::pair<std::uint32_t, std::array<std::uint32_t, 4>>;

IdSet IdsOf(const Option& o) { return {o.count, o.ids}; }

// Leaves out the pairs no best board needs: those another pair of the rail beats or equals in
// margin and in parts while adding only some of their values. Returns the rest by margin,
// descending.
std::vector<Option> Undominated(std::vector<Option> options) {
    std::sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
        const IdSet x = IdsOf(a), y = IdsOf(b);
        if (x != y) return x < y;
        return Ahead(a, b);
    });
    std::map<IdSet, std::vector<std::pair<double, int>>> front;  // per set, margin and parts
    std::vector<Option> kept;
    for (const Option& o : options) {
        auto& best = front[IdsOf(o)];
        // by margin descending, so only fewer parts than every one kept so far can join
        if (!best.empty() && best.back().second <= o.parts) continue;
        best.emplace_back(o.margin, o.parts);
        kept.push_back(o);
    }
    std::vector<Option> out;
    for (const Option& o : kept) {
        bool dominated = false;
        for (std::uint32_t mask = 0; mask + 1 < (1u << o.count) && !dominated; ++mask) {
            IdSet subset{};
            for (std::uint32_t k = 0; k < o.count; ++k) {
                if (mask & (1u << k)) subset.second[subset.first++] = o.ids[k];
            }
            const auto it = front.find(subset);
            if (it == front.end()) continue;
            for (const auto& [margin, parts] : it->second) {
                if (margin >= o.margin && parts <= o.parts) dominated = true;
            }
        }
        if (!dominated) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), Ahead);
    return out;
}

// A board: one option per rail, and its cost.
struct Board {
    std::vector<std::size_t> choice;  // per rail, an index into its options
    std::size_t values = std::numeric_limits<std::size_t>::max();
    double margin = -std::numeric_limits<double>::infinity();
    int parts = std::numeric_limits<int>::max();
};

// No margin reaches it: boards are ranked by their exact margins.
constexpr double NoTieFloor = std::numeric_limits<double>::infinity();

// Whether board a is better than b: fewer values, then the larger smallest margin, then fewer
// parts. Once the best smallest margin is known, the boards within the rounding of it (at or
// above tieFloor, that margin less the margins' tolerance) tie on margin and are told apart by
// their parts, then by their exact margins: 14 resistors at 7e-15 below the best margin beat 16
// at it. A tolerance between each two margins would not be transitive; a floor under the one
// best margin is, so this stays a strict weak order and the search and the walk over every
// combination pick boards alike.
bool Better(const Board& a, const Board& b, double tieFloor) {
    if (a.values != b.values) return a.values < b.values;
    const bool aTies = a.margin >= tieFloor;
    const bool bTies = b.margin >= tieFloor;
    if (aTies != bTies) return aTies;
    if (aTies && a.parts != b.parts) return a.parts < b.parts;
    if (a.margin != b.margin) return a.margin > b.margin;
    return a.parts < b.parts;
}

// Two relative margins closer than this are equal: the largest of the rails' own tolerances
// (RelativeMarginTolerance), as the board's smallest margin may come from any rail.
double MarginTolerance(const Prepared& prepared) {
    double tolerance = 0;
    for (const Rail& rail : prepared.rails) {
        tolerance = std::max(tolerance, RelativeMarginTolerance(rail.request.window));
    }
    return tolerance;
}

using Bits = std::vector<std::uint64_t>;

// The sets a search has explored, by their bits: open addressing, as a search visits hundreds of
// thousands of them and a table of strings spends its time allocating.
class SetTable {
public:
    // maxBytes bounds the keys' room: a table that would need more to grow stays full.
    SetTable(std::size_t words, std::size_t maxBytes)
        : words_(std::max<std::size_t>(words, 1)), maxBytes_(maxBytes) {
        Clear();
    }

    void Clear() {
        Resize(1024);
        count_ = 0;
    }

    bool Contains(const Bits& v) const {
        for (std::size_t at = Hash(v) & (slots_ - 1);; at = (at + 1) & (slots_ - 1)) {
            if (!used_[at]) return false;
            if (std::equal(v.begin(), v.end(), keys_.begin() + at * words_)) return true;
        }
    }

    // False, leaving the set out, where the table is full and may not grow.
    bool Insert(const Bits& v) {
        if (2 * (count_ + 1) > slots_) {
            if (2 * slots_ * words_ * sizeof(std::uint64_t) > maxBytes_) return false;
            Grow();
        }
        Place(v);
        return true;
    }

private:
    std::uint64_t Hash(const Bits& v) const {
        std::uint64_t h = 0x243f6a8885a308d3;
        for (std::uint64_t w : v) {
            h = (h ^ w) * 0x9e3779b97f4a7c15;
            h ^= h >> 29;
        }
        return h;
    }

    void Place(const Bits& v) {
        std::size_t at = Hash(v) & (slots_ - 1);
        for (; used_[at]; at = (at + 1) & (slots_ - 1)) {
            if (std::equal(v.begin(), v.end(), keys_.begin() + at * words_)) return;
        }
        used_[at] = true;
        std::copy(v.begin(), v.end(), keys_.begin() + at * words_);
        ++count_;
    }

    void Resize(std::size_t slots) {
        slots_ = slots;
        used_.assign(slots_, false);
        keys_.assign(slots_ * words_, 0);
    }

    void Grow() {
        const std::vector<bool> used = std::move(used_);
        const std::vector<std::uint64_t> keys = std::move(keys_);
        Resize(2 * slots_);
        count_ = 0;
        Bits v(words_);
        for (std::size_t at = 0; at < used.size(); ++at) {
            if (!used[at]) continue;
            std::copy(keys.begin() + at * words_, keys.begin() + (at + 1) * words_, v.begin());
            Place(v);
        }
    }

    std::size_t words_;
    std::size_t maxBytes_;
    std::size_t slots_ = 0;
    std::size_t count_ = 0;
    std::vector<bool> used_;
    std::vector<std::uint64_t> keys_;
};

class Search {
public:
    Search(const std::vector<std::vector<Option>>& rails, std::size_t valueCount,
           const BoardRequest& request, std::chrono::steady_clock::time_point start)
        : rails_(rails),
          words_((valueCount + 63) / 64),
          nodeLimit_(request.nodeLimit),
          timeLimit_(request.timeLimitSeconds),
          start_(start),
          stop_(request.stop),
          explored_(words_, request.searchMemory) {
        for (const auto& options : rails_) {
            Index index;
            index.byValue.resize(valueCount);
            index.leastCount.assign(options.size() + 1, 5);
            for (auto& counts : index.atMost) counts.assign(options.size() + 1, 0);
            for (std::size_t i = 0; i < options.size(); ++i) {
                const Option& o = options[i];
                for (std::uint32_t k = 0; k < o.count; ++k) {
                    index.byValue[o.ids[k]].push_back(static_cast<std::uint32_t>(i));
                }
                if (o.count == 1) index.singles.push_back(static_cast<std::uint32_t>(i));
                index.leastCount[i + 1] = std::min<std::uint32_t>(index.leastCount[i], o.count);
                for (std::uint32_t c = 0; c < 5; ++c) {
                    index.atMost[c][i + 1] = index.atMost[c][i] + (o.count <= c ? 1 : 0);
                }
            }
            indices_.push_back(std::move(index));
        }
        prefix_.resize(rails_.size());
    }

    // The optimum, or the best found when a limit stopped the search (Stopped() then); margins
    // closer than marginTolerance are equal.
    Board Run(double marginTolerance) {
        best_ = Greedy();
        // Each rail adds at least the fewest values any of its pairs adds.
        std::size_t least = 0;
        for (const auto& index : indices_)
            least = std::max<std::size_t>(least, index.leastCount.back());

        // The fewest values: the first size that some set covers every rail with.
        for (std::size_t k = least; k < best_.values; ++k) {
            Bits found;
            const Outcome outcome = Cover(k, -std::numeric_limits<double>::infinity(), found);
            if (outcome == Outcome::Stopped) return best_;
            if (outcome == Outcome::Found) {
                Consider(Evaluate(found));
                break;
            }
        }
        const std::size_t values = best_.values;

        // The largest smallest margin: every set of that size that beats the best so far raises
        // the bar, and a set that fell short of a lower bar falls short of a higher one, so a
        // single search over the sets does.
        visit_ = [&](const Bits& v) {
            Consider(Evaluate(v));
            SetThreshold(Above(best_.margin));
            return false;
        };
        Bits found;
        if (Cover(values, Above(best_.margin), found) == Outcome::Stopped) return best_;

        // The fewest parts among the boards within the rounding of that margin, then the largest
        // margin among those: every set of that size that gives each rail a pair at the floor,
        // unless the best so far already has each rail's fewest parts at the largest margin
        // they allow.
        tieFloor_ = best_.margin - marginTolerance;
        int fewestParts = 0;
        double fewestPartsMargin = std::numeric_limits<double>::infinity();
        for (const auto& options : rails_) {
            int fewest = 5;
            double margin = -std::numeric_limits<double>::infinity();
            for (const Option& o : options) {  // by margin, descending
                if (o.margin < tieFloor_) break;
                if (o.parts < fewest) fewest = o.parts, margin = o.margin;
            }
            fewestParts += fewest;
            fewestPartsMargin = std::min(fewestPartsMargin, margin);
        }
        const auto optimal = [&] {
            return best_.parts == fewestParts && best_.margin >= fewestPartsMargin;
        };
        if (!optimal()) {
            visit_ = [&](const Bits& v) {
                Consider(Evaluate(v, tieFloor_));
                return optimal();
            };
            Cover(values, tieFloor_, found);
        }
        visit_ = nullptr;
        return best_;
    }

    bool Stopped() const { return stopped_; }
    bool MemoryBound() const { return memoryBound_; }
    bool TimedOut() const { return timedOut_; }
    std::uint64_t Nodes() const { return nodes_; }

private:
    enum class Outcome { Found, None, Stopped };

    // A rail's options by the values they hold, and over each leading run of them (by margin)
    // the fewest values any adds and how many add at most 0 to 4.
    struct Index {
        std::vector<std::vector<std::uint32_t>> byValue;  // option indices, ascending
        std::vector<std::uint32_t> singles;               // those adding one value alone
        std::vector<std::uint32_t> leastCount;
        std::array<std::vector<std::uint32_t>, 5> atMost;
    };

    static double Above(double margin) {
        return std::nextafter(margin, std::numeric_limits<double>::infinity());
    }

    // Options below the threshold are left out: only the leading run of each rail counts.
    void SetThreshold(double minMargin) {
        ++raises_;
        for (std::size_t r = 0; r < rails_.size(); ++r) {
            const auto& options = rails_[r];
            prefix_[r] = static_cast<std::size_t>(
                std::partition_point(options.begin(), options.end(),
                                     [&](const Option& o) { return o.margin >= minMargin; }) -
                options.begin());
        }
    }

    bool Has(const Bits& v, std::uint32_t id) const { return (v[id / 64] >> (id % 64)) & 1; }
    std::uint32_t Added(const Option& o, const Bits& v) const {
        std::uint32_t n = 0;
        for (std::uint32_t k = 0; k < o.count; ++k) n += !Has(v, o.ids[k]);
        return n;
    }
    static void Set(Bits& v, std::uint32_t id) { v[id / 64] |= std::uint64_t{1} << (id % 64); }
    static void Clear(Bits& v, std::uint32_t id) { v[id / 64] &= ~(std::uint64_t{1} << (id % 64)); }

    // Remembers a set explored to no avail; a table that is full stops the search, whose
    // memory would otherwise grow with every set it tries.
    void Explored(const Bits& v) {
        if (!explored_.Insert(v)) stopped_ = memoryBound_ = true;
    }

    bool Stop() {
        if (stopped_) return true;
        if (nodeLimit_ && nodes_ >= *nodeLimit_) stopped_ = true;
        if (nodes_ % 256 == 0 && stop_.stop_requested()) throw BoardStopped();
        if (timeLimit_ > 0 && nodes_ % 256 == 0) {
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start_;
            if (spent.count() >= timeLimit_) stopped_ = timedOut_ = true;
        }
        return stopped_;
    }

    // Every rail picks, within the set, its pair of the largest margin; then, at the smallest
    // of those, or at the tie floor below it (Better), each the pair of the fewest parts and of
    // those the largest margin.
    Board Evaluate(const Bits& v, double tieFloor = NoTieFloor) const {
        Board b;
        b.choice.assign(rails_.size(), 0);
        double reach = std::numeric_limits<double>::infinity();
        for (const auto& options : rails_) {
            for (const Option& o : options) {
                if (Added(o, v) == 0) {
                    reach = std::min(reach, o.margin);
                    break;
                }
            }
        }
        const double floor = std::min(reach, tieFloor);
        b.margin = std::numeric_limits<double>::infinity();
        b.parts = 0;
        Bits used(words_, 0);
        for (std::size_t r = 0; r < rails_.size(); ++r) {
            const auto& options = rails_[r];
            std::size_t pick = options.size();
            for (std::size_t i = 0; i < options.size() && options[i].margin >= floor; ++i) {
                if (Added(options[i], v) != 0) continue;
                if (pick == options.size() || options[i].parts < options[pick].parts) pick = i;
            }
            b.choice[r] = pick;
            b.margin = std::min(b.margin, options[pick].margin);
            b.parts += options[pick].parts;
            for (std::uint32_t k = 0; k < options[pick].count; ++k) Set(used, options[pick].ids[k]);
        }
        b.values = 0;
        for (std::uint64_t w : used) b.values += static_cast<std::size_t>(std::popcount(w));
        return b;
    }

    void Consider(const Board& b) {
        if (Better(b, best_, tieFloor_)) best_ = b;
    }

    // The rails in order of fewest pairs, each taking the pair that adds the fewest values, of
    // the largest margin: a first board for the bounds.
    Board Greedy() const {
        std::vector<std::size_t> order(rails_.size());
        for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return rails_[a].size() < rails_[b].size();
        });
        Bits v(words_, 0);
        for (std::size_t r : order) {
            const Option* pick = nullptr;
            for (const Option& o : rails_[r]) {
                if (!pick || Added(o, v) < Added(*pick, v)) pick = &o;
            }
            for (std::uint32_t k = 0; k < pick->count; ++k) Set(v, pick->ids[k]);
        }
        return Evaluate(v);
    }

    // Whether some set of at most k values lets every rail pick a pair of at least minMargin
    // within it; with visit_, calls it on every such set until it returns true.
    Outcome Cover(std::size_t k, double minMargin, Bits& found) {
        explored_.Clear();
        SetThreshold(minMargin);
        Bits v(words_, 0);
        inSet_.clear();
        levels_.assign(k + 2, {});
        allRails_.resize(rails_.size());
        for (std::size_t r = 0; r < allRails_.size(); ++r) {
            allRails_[r] = static_cast<std::uint32_t>(r);
        }
        return Dive(v, k, allRails_, raises_, found);
    }

    struct Branch {
        std::array<std::uint32_t, 4> ids{};
        std::uint32_t count = 0;
        bool operator<(const Branch& o) const {
            if (count != o.count) return count < o.count;
            return ids < o.ids;
        }
        bool operator==(const Branch&) const = default;
    };

    // What a rail needs given the set: nothing (within), or at least `least` more values, in
    // about `ways` ways within the budget.
    struct Need {
        bool within = false;
        std::uint32_t least = 5;
        std::size_t ways = 0;
    };

    Need NeedOf(std::size_t r, const Bits& v, std::size_t budget) const {
        const Index& index = indices_[r];
        const std::size_t run = prefix_[r];
        Need need;
        need.least = index.leastCount[run];
        if (need.least == 0) {
            need.within = true;
            return need;
        }
        need.ways = index.atMost[std::min<std::size_t>(budget, 4)][run];
        for (std::uint32_t value : inSet_) {
            for (std::uint32_t i : index.byValue[value]) {
                if (i >= run) break;
                const Option& o = rails_[r][i];
                std::uint32_t shared = 0;
                std::uint32_t first = value;
                for (std::uint32_t k = 0; k < o.count; ++k) {
                    if (Has(v, o.ids[k])) {
                        if (shared++ == 0) first = o.ids[k];
                    }
                }
                const std::uint32_t added = o.count - shared;
                if (added == 0) {
                    need.within = true;
                    return need;
                }
                need.least = std::min(need.least, added);
                if (added <= budget && first == value) ++need.ways;
            }
        }
        return need;
    }

    // The values that, added alone, give a rail a pair within the set; ascending.
    std::vector<std::uint32_t> Completing(std::size_t r, const Bits& v) const {
        const Index& index = indices_[r];
        const std::size_t run = prefix_[r];
        std::vector<std::uint32_t> out;
        for (std::uint32_t i : index.singles) {
            if (i >= run) break;
            out.push_back(rails_[r][i].ids[0]);
        }
        for (std::uint32_t value : inSet_) {
            for (std::uint32_t i : index.byValue[value]) {
                if (i >= run) break;
                const Option& o = rails_[r][i];
                if (Added(o, v) != 1) continue;
                for (std::uint32_t k = 0; k < o.count; ++k) {
                    if (!Has(v, o.ids[k])) out.push_back(o.ids[k]);
                }
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // open: the rails the set did not yet hold a pair of at the step before; a set that grows
    // keeps every pair it held. But a rail may lose its pair when the bar rises: the list then
    // counts only if it was made since (openRaises, the count of raises it was made at).
    Outcome Dive(Bits& v, std::size_t k, const std::vector<std::uint32_t>& open,
                 std::uint64_t openRaises, Bits& found) {
        if (Stop()) return Outcome::Stopped;
        const std::vector<std::uint32_t>& toCheck = openRaises == raises_ ? open : allRails_;
        const std::uint64_t raises = raises_;
        ++nodes_;
        if (explored_.Contains(v)) return Outcome::None;
        const std::size_t size = inSet_.size();
        const std::size_t budget = k - size;
        std::vector<std::uint32_t>& stillOpen = levels_[size];
        stillOpen.clear();

        // The rail left with the fewest ways to stay within k, and the values the rails not yet
        // within the set add at the least.
        std::size_t pick = rails_.size();
        std::size_t fewestWays = std::numeric_limits<std::size_t>::max();
        std::size_t bound = 0;
        for (std::uint32_t r : toCheck) {
            const Need need = NeedOf(r, v, budget);
            if (need.within) continue;
            stillOpen.push_back(r);
            bound = std::max<std::size_t>(bound, need.least);
            if (bound > budget) break;
            if (need.ways < fewestWays) fewestWays = need.ways, pick = r;
        }
        if (bound > budget) {
            Explored(v);
            return Outcome::None;
        }
        if (pick == rails_.size()) {
            found = v;
            if (!visit_ || visit_(v)) return Outcome::Found;
            Explored(v);
            return Outcome::None;
        }

        std::vector<Branch> branches;
        if (budget == 1) {
            // One value left: it has to complete every open rail at once.
            std::vector<std::uint32_t> common;
            for (std::size_t n = 0; n < stillOpen.size(); ++n) {
                std::vector<std::uint32_t> completing = Completing(stillOpen[n], v);
                if (n > 0) {
                    std::vector<std::uint32_t> both;
                    std::set_intersection(common.begin(), common.end(), completing.begin(),
                                          completing.end(), std::back_inserter(both));
                    completing = std::move(both);
                }
                common = std::move(completing);
                if (common.empty()) break;
            }
            for (std::uint32_t id : common) {
                Branch b;
                b.ids[0] = id;
                b.count = 1;
                branches.push_back(b);
            }
        } else {
            const auto branch = [&](const Option& o) {
                Branch b;
                for (std::uint32_t j = 0; j < o.count; ++j) {
                    if (!Has(v, o.ids[j])) b.ids[b.count++] = o.ids[j];
                }
                if (b.count <= budget) branches.push_back(b);
            };
            const std::size_t run = prefix_[pick];
            if (indices_[pick].leastCount[run] <= budget) {
                for (std::size_t i = 0; i < run; ++i) branch(rails_[pick][i]);
            } else {
                for (std::uint32_t value : inSet_) {
                    for (std::uint32_t i : indices_[pick].byValue[value]) {
                        if (i >= run) break;
                        branch(rails_[pick][i]);
                    }
                }
            }
        }
        std::sort(branches.begin(), branches.end());
        branches.erase(std::unique(branches.begin(), branches.end()), branches.end());
        for (const Branch& b : branches) {
            if (prefix_[pick] == 0) break;  // the bar rose past every pair of the rail
            for (std::uint32_t j = 0; j < b.count; ++j)
                Set(v, b.ids[j]), inSet_.push_back(b.ids[j]);
            const Outcome outcome = Dive(v, k, stillOpen, raises, found);
            for (std::uint32_t j = 0; j < b.count; ++j) Clear(v, b.ids[j]), inSet_.pop_back();
            if (outcome != Outcome::None) return outcome;
        }
        Explored(v);
        return Outcome::None;
    }

    const std::vector<std::vector<Option>>& rails_;
    std::size_t words_;
    std::optional<std::uint64_t> nodeLimit_;
    double timeLimit_;
    std::chrono::steady_clock::time_point start_;
    std::stop_token stop_;
    std::vector<Index> indices_;
    std::vector<std::size_t> prefix_;   // per rail, its options at or above the threshold
    std::vector<std::uint32_t> inSet_;  // the set's values
    std::uint64_t nodes_ = 0;
    bool stopped_ = false;
    bool memoryBound_ = false;
    bool timedOut_ = false;
    Board best_;
    SetTable explored_;
    std::vector<std::uint32_t> allRails_;
    std::uint64_t raises_ = 0;                        // how often the bar was set
    double tieFloor_ = NoTieFloor;                    // see Better
    std::vector<std::vector<std::uint32_t>> levels_;  // the rails still open, by the set's size
    std::function<bool(const Bits&)> visit_;
};

// Whether the pairs a rail left out can be on no board better than one of `values` values and
// smallest relative margin `margin`: each adds more values than the rail's few, so a board
// with one of them has at least few + 1 values; where the best has fewer it wins outright, and
// where it has exactly that many it wins on margin if every pair left out has less.
bool LeftOutOfUse(const Rail& rail, std::size_t values, double margin) {
    if (rail.listingStopped) return false;
    if (!rail.cut) return true;
    const auto few = static_cast<std::size_t>(rail.few);
    return values <= few || (values == few + 1 && rail.dropped < margin);
}

BoardResult Result(const BoardRequest& request, Prepared& prepared,
                   const std::vector<const Option*>& chosen) {
    BoardResult result;
    result.railsWithoutPair = std::move(prepared.without);
    result.smallestMargin = chosen.empty() ? 0 : std::numeric_limits<double>::infinity();
    std::vector<BoardPart> lineParts;  // what each line of the bill of materials is
    for (std::size_t r = 0; r < prepared.rails.size(); ++r) {
        const Rail& rail = prepared.rails[r];
        const Option& o = *chosen[r];
        const DesignRow& row = rail.rows[o.row];
        const std::string& name = request.rails[rail.index].name;
        result.rails.push_back({name, row, o.margin, rail.rows.size()});
        result.smallestMargin = std::min(result.smallestMargin, o.margin);
        result.parts += o.parts;
        std::array<BoardPart, 4> parts{};
        std::array<const char*, 4> places{};
        const std::size_t n = PartsWithPlaces(*row.parts, rail.values, parts, places);
        for (std::size_t k = 0; k < n; ++k) {
            const BoardPart& part = parts[k];
            const auto same = std::find_if(lineParts.begin(), lineParts.end(),
                                           [&](const BoardPart& p) { return SamePart(p, part); });
            const auto at = static_cast<std::size_t>(same - lineParts.begin());
            if (same == lineParts.end()) {
                lineParts.push_back(part);
                result.bom.push_back({part.ohms, part.tolerance, 0, part.onBoard, {}});
            }
            BomLine& line = result.bom[at];
            // A board part without a tolerance of its own takes each rail's.
            line.tolerance = std::min(line.tolerance, part.tolerance);
            ++line.quantity;
            line.usedIn.push_back({name, places[k]});
        }
    }
    std::sort(result.bom.begin(), result.bom.end(), [](const BomLine& a, const BomLine& b) {
        return std::tie(a.ohms, b.onBoard, a.tolerance) < std::tie(b.ohms, a.onBoard, b.tolerance);
    });
    result.distinctValues = result.bom.size();
    result.newValues = static_cast<std::size_t>(std::count_if(
        result.bom.begin(), result.bom.end(), [](const BomLine& l) { return !l.onBoard; }));
    return result;
}

// Why the search's board is not proven, from how the search ended and what the rails kept. The
// search's own stop is its memory bound's, its time limit's or, failing both, its step limit's.
std::vector<NotProvenReason> WhyNotProven(const BoardResult& result, bool searchStopped,
                                          bool timedOut) {
    const auto listingEnded = [](const auto& rail) { return rail.listingStopped; };
    const auto& cut = result.railsCut;
    const auto& without = result.railsWithoutPair;
    std::vector<NotProvenReason> why;
    if (timedOut || std::any_of(cut.begin(), cut.end(), listingEnded) ||
        std::any_of(without.begin(), without.end(), listingEnded)) {
        why.push_back(NotProvenReason::TimeLimit);
    }
    if (result.memoryBound) why.push_back(NotProvenReason::MemoryBound);
    if (!std::all_of(cut.begin(), cut.end(), listingEnded))
        why.push_back(NotProvenReason::RailsCut);
    if (searchStopped && !result.memoryBound && !timedOut)
        why.push_back(NotProvenReason::StepLimit);
    return why;
}

}  // namespace

BoardResult DesignBoard(const BoardRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(request.timeLimitSeconds));
    const bool timed = request.timeLimitSeconds > 0;
    const std::function<bool()> interrupt = [&] {
        return request.stop.stop_requested() ||
               (timed && std::chrono::steady_clock::now() >= deadline);
    };
    Prepared prepared = Prepare(request, interrupt, false);
    std::vector<std::vector<Option>> options;
    std::vector<const Option*> chosen;
    bool searchStopped = false;
    bool memoryBound = false;
    bool timedOut = false;
    std::uint64_t nodes = 0;
    Board best;
    // Boards whose smallest margins lie within rounding of each other tie on margin; pairs left
    // out must then fall short of the best by more than that to be of no use, and a rail that
    // takes on its further pairs takes them down to twice that below the best, so that the
    // best after it, tied within the rounding, still stands above every pair left out.
    double tolerance = 0;
    const auto search = [&] {
        options.clear();
        for (const Rail& rail : prepared.rails) options.push_back(Undominated(rail.options));
        if (options.empty()) return;
        tolerance = MarginTolerance(prepared);
        Search run(options, prepared.valueCount, request, start);
        best = run.Run(tolerance);
        searchStopped = run.Stopped();
        memoryBound = run.MemoryBound();
        timedOut = run.TimedOut();
        nodes += run.Nodes();
    };
    search();
    // Without a limit of the request's, the rails whose left-out pairs might still make a better
    // board keep every pair a better board could use, and the search runs again over them: only
    // where every such rail's pairs are few enough to hold, since one rail left open leaves the
    // board unproven whatever the others keep. The rails with the most pairs are counted first,
    // so that a board that cannot be closed learns it soonest.
    if (!options.empty() && !searchStopped && !request.perRailLimit) {
        std::vector<Rail*> open;
        bool closable = true;
        for (Rail& rail : prepared.rails) {
            if (LeftOutOfUse(rail, best.values, best.margin - tolerance)) continue;
            open.push_back(&rail);
            closable = closable && !rail.listingStopped &&
                       best.values == static_cast<std::size_t>(rail.few) + 1;
        }
        std::sort(open.begin(), open.end(),
                  [](const Rail* a, const Rail* b) { return a->fitting > b->fitting; });
        const double floor = best.margin - 2 * tolerance;
        std::stop_source tooMany;
        if (closable) {
            ForEachIndex(
                open.size(), 0,
                [&](std::size_t k, bool) {
                    const Rail& rail = *open[k];
                    const std::optional<std::size_t> count =
                        CountAtLeast(rail, floor, rail.few + 1);
                    if (!count || *count > RefinementRows) tooMany.request_stop();
                },
                tooMany.get_token());
        }
        std::vector<std::vector<DesignRow>> more(open.size());
        std::vector<char> listed(open.size(), 0);
        if (closable && !tooMany.stop_requested()) {
            ForEachIndex(open.size(), 0, [&](std::size_t k, bool) {
                const Rail& rail = *open[k];
                listed[k] = ListAtLeast(rail, floor, rail.few + 1, more[k]);
            });
        }
        if (!open.empty() && std::all_of(listed.begin(), listed.end(), [](char l) { return l; })) {
            for (std::size_t k = 0; k < open.size(); ++k) {
                AddNewRows(open[k]->rows, std::move(more[k]));
                open[k]->dropped = std::nextafter(floor, -std::numeric_limits<double>::infinity());
            }
            IndexOptions(prepared);
            search();
        }
    }
    for (std::size_t r = 0; r < options.size(); ++r) chosen.push_back(&options[r][best.choice[r]]);
    BoardResult result = Result(request, prepared, chosen);
    for (const Rail& rail : prepared.rails) {
        if (LeftOutOfUse(rail, best.values, best.margin - tolerance)) continue;
        result.railsCut.push_back(
            {request.rails[rail.index].name, rail.rows.size(), rail.fitting, rail.listingStopped});
    }
    const bool listingStopped =
        std::any_of(result.railsWithoutPair.begin(), result.railsWithoutPair.end(),
                    [](const RailWithoutPair& r) { return r.listingStopped; });
    result.proven = !searchStopped && result.railsCut.empty() && !listingStopped;
    result.memoryBound = memoryBound;
    if (!result.proven) result.notProven = WhyNotProven(result, searchStopped, timedOut);
    result.nodes = nodes;
    return result;
}

BoardResult ExhaustiveBoard(const BoardRequest& request) {
    Prepared prepared = Prepare(request, {}, true);
    const std::size_t n = prepared.rails.size();
    std::uint64_t combinations = 0;
    // Every combination, the best by Better at a tie floor.
    const auto bestOfAll = [&](double tieFloor) {
        std::vector<std::size_t> at(n, 0);
        Board best;
        combinations = 0;
        while (n > 0) {
            ++combinations;
            Board b;
            b.choice = at;
            b.parts = 0;
            b.margin = std::numeric_limits<double>::infinity();
            std::vector<std::uint32_t> ids;
            for (std::size_t r = 0; r < n; ++r) {
                const Option& o = prepared.rails[r].options[at[r]];
                ids.insert(ids.end(), o.ids.begin(), o.ids.begin() + o.count);
                b.margin = std::min(b.margin, o.margin);
                b.parts += o.parts;
            }
            std::sort(ids.begin(), ids.end());
            b.values = static_cast<std::size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
            if (Better(b, best, tieFloor)) best = b;
            std::size_t r = 0;
            while (r < n && ++at[r] == prepared.rails[r].options.size()) at[r++] = 0;
            if (r == n) break;
        }
        return best;
    };
    // The best margin first, then the boards within the rounding of it.
    Board best = bestOfAll(NoTieFloor);
    if (n > 0) best = bestOfAll(best.margin - MarginTolerance(prepared));
    std::vector<const Option*> chosen;
    for (std::size_t r = 0; r < n; ++r)
        chosen.push_back(&prepared.rails[r].options[best.choice[r]]);
    BoardResult result = Result(request, prepared, chosen);
    result.proven = true;
    result.nodes = combinations;
    return result;
}

}  // namespace rezmora::design
