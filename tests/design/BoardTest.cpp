#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "design/Board.h"
#include "design/Candidates.h"
#include "design/Design.h"
#include "design/Legs.h"
#include "design/Model.h"

using namespace rezmora;
using namespace rezmora::design;

namespace {

DesignRequest Rail(double vout, double window, double vs = 0.8) {
    DesignRequest r;
    r.vout = vout;
    r.window = {vout * (1 - window), vout * (1 + window)};
    r.vs = {vs, vs, vs};
    r.series = {ESeries::E96};
    r.range = OhmRange{1e3, 100e3};
    return r;
}

// Four rails from one 0.8 V reference, E96 1k-100k, -/+3 %.
BoardRequest FourRails() {
    BoardRequest board;
    for (double vout : {3.3, 1.8, 1.2, 5.0}) {
        board.rails.push_back({std::to_string(vout).substr(0, 3) + " V", Rail(vout, 0.03)});
    }
    return board;
}

// The rail of a board by its name.
const DesignRequest& RailNamed(const BoardRequest& board, const std::string& name) {
    for (const BoardRail& rail : board.rails) {
        if (rail.name == name) return rail.request;
    }
    throw std::logic_error("no rail " + name);
}

// Every chosen pair fits its rail with each resistor at its part's tolerance (the board's own
// part at the board's, or the rail's where the board gives none; a new part at the rail's), and
// the bill of materials holds exactly those parts: a line per value and tolerance, the board's
// own part of a value one line.
void ExpectConsistent(const BoardRequest& request, const BoardResult& result) {
    std::size_t quantity = 0;
    for (const BomLine& line : result.bom) quantity += line.quantity;
    EXPECT_EQ(quantity, static_cast<std::size_t>(result.parts));
    EXPECT_EQ(result.rails.size() + result.railsWithoutPair.size(), request.rails.size());
    // A board not proven says why, and a proven one has nothing to say.
    EXPECT_EQ(result.proven, result.notProven.empty());

    std::vector<BomLine> lines;
    for (const BoardChoice& choice : result.rails) {
        EXPECT_GE(choice.row.margin_v, 0) << choice.name;
        ASSERT_TRUE(choice.row.parts.has_value());
        const DesignRequest& rail = RailNamed(request, choice.name);
        const auto tolerance = [&](double ohms, bool onBoard, bool r1) {
            const double design =
                (r1 ? rail.tol1 : rail.tol2).value_or(DefaultTolerance(rail.series));
            if (!onBoard) return design;
            for (const StockValue& b : request.bom) {
                if (SameOhms(b.ohms, ohms)) return b.tolerance.value_or(design);
            }
            ADD_FAILURE() << choice.name << ": " << ohms << " is not on the board";
            return design;
        };
        const auto use = [&](double ohms, bool onBoard, bool r1, const std::string& place) {
            const double t = tolerance(ohms, onBoard, r1);
            auto line = std::find_if(lines.begin(), lines.end(), [&](const BomLine& l) {
                return l.onBoard == onBoard && SameOhms(l.ohms, ohms) &&
                       (onBoard || l.tolerance == t);
            });
            if (line == lines.end()) line = lines.insert(lines.end(), {ohms, t, 0, onBoard, {}});
            line->tolerance = std::min(line->tolerance, t);
            ++line->quantity;
            line->usedIn.push_back({choice.name, place});
            return t;
        };
        const auto bounds = [&](const LegParts& leg, bool r1) {
            const std::string name = r1 ? "R1" : "R2";
            if (leg.form == LegForm::Single) {
                const double t = use(leg.a_ohm, leg.a_on_board, r1, name);
                return LegExtremes(LegForm::Single, leg.a_ohm, t, 0, 0);
            }
            const double ta = use(leg.a_ohm, leg.a_on_board, r1, name + "a");
            const double tb = use(*leg.b_ohm, leg.b_on_board, r1, name + "b");
            return LegExtremes(leg.form, leg.a_ohm, ta, *leg.b_ohm, tb);
        };
        const LegBounds b1 = bounds(choice.row.parts->r1, true);
        const LegBounds b2 = bounds(choice.row.parts->r2, false);
        const ModelInputs model{rail.topology, rail.vs, rail.ipin, 0, 0};
        const WorstCase worst = WorstCaseOfBounds(model, b1.lo, b1.hi, b2.lo, b2.hi);
        EXPECT_EQ(worst.vmin, choice.row.vmin_v) << choice.name;
        EXPECT_EQ(worst.vmax, choice.row.vmax_v) << choice.name;
    }
    const auto order = [](const BomLine& a, const BomLine& b) {
        return std::tie(a.ohms, b.onBoard, a.tolerance) < std::tie(b.ohms, a.onBoard, b.tolerance);
    };
    std::sort(lines.begin(), lines.end(), order);
    ASSERT_EQ(result.bom.size(), lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const BomLine& got = result.bom[k];
        EXPECT_EQ(got.ohms, lines[k].ohms) << "line " << k;
        EXPECT_EQ(got.tolerance, lines[k].tolerance) << "line " << k;
        EXPECT_EQ(got.onBoard, lines[k].onBoard) << "line " << k;
        EXPECT_EQ(got.quantity, lines[k].quantity) << "line " << k;
        EXPECT_EQ(got.usedIn.size(), got.quantity) << "line " << k;
    }
    EXPECT_EQ(result.distinctValues, lines.size());
    EXPECT_EQ(result.newValues,
              static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(),
                                                     [](const BomLine& l) { return !l.onBoard; })));
}

// How many combinations trying every pair of every rail would take: the rails' fitting pairs
// multiplied, or infinity where a rail has too many to list.
double EveryCombination(BoardRequest board) {
    board.perRailLimit.reset();
    board.timeLimitSeconds = 0;
    double combinations = 1;
    for (const BoardRail& rail : board.rails) {
        DesignRequest r = rail.request;
        r.bom = board.bom;
        r.maxNew = r.maxNew.value_or(4);
        r.top = 1;
        const DesignResult listed = RunDesign(r);
        combinations *= static_cast<double>(std::max<std::size_t>(listed.feasibleCount, 1));
    }
    return combinations;
}

// A board found under limits against the reference over every pair: equal where it says it is
// proven, never better where it does not, and never without a rail that has a pair.
void ExpectTrueToTheReference(const BoardResult& found, const BoardResult& every) {
    EXPECT_EQ(found.railsWithoutPair.size(), every.railsWithoutPair.size());
    EXPECT_EQ(found.rails.size(), every.rails.size());
    if (found.proven) {
        EXPECT_TRUE(found.railsCut.empty());
        EXPECT_EQ(found.newValues, every.newValues);
        EXPECT_EQ(found.smallestMargin, every.smallestMargin);
        EXPECT_EQ(found.parts, every.parts);
    } else {
        EXPECT_GE(found.newValues, every.newValues);
        if (found.newValues == every.newValues) {  // margins within rounding tie
            EXPECT_LE(found.smallestMargin, every.smallestMargin + 1e-12);
        }
    }
}

// Small random boards: the search equals trying every combination of every fitting pair, with
// single values and legs of two, with and without values already on the board, and with each
// rail's pairs cut by a limit or left whole.
TEST(Board, SearchEqualsEveryCombination) {
    std::mt19937_64 rng(2207);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const auto index = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    int compared = 0;
    int comparedLegs = 0;
    int comparedLimits = 0;
    int onEdge = 0;
    for (int round = 0; round < 90; ++round) {
        BoardRequest board;
        const bool legs = round % 3 == 0;
        static constexpr ESeries Series[] = {ESeries::E6, ESeries::E12, ESeries::E24};
        const ESeries series = Series[index(legs ? 2 : 3)];
        const double vs = uniform(0.6, 1.25);
        const std::size_t railCount = 2 + index(legs ? 2 : 3);
        for (std::size_t k = 0; k < railCount; ++k) {
            DesignRequest r = Rail(vs * uniform(1.2, 6), uniform(0.02, 0.06), vs);
            r.series = {series};
            r.range = OhmRange{1e3, legs ? 3.3e3 : 22e3};
            r.tol1 = r.tol2 = index(2) == 0 ? 0.01 : 0.005;
            r.legs = legs ? 2 : 1;
            if (index(3) == 0) {
                // The low bound on some pair's lowest output or within its rounding: pairs on
                // the edge, with a margin of 0, and copies at another decade that tie with them.
                const auto pool = SeriesValues(std::vector{series}, r.range->lo, r.range->hi);
                const double r1 = pool[index(pool.size())];
                const double r2 = pool[index(pool.size())];
                const ModelInputs m{Topology::Fb, r.vs, r.ipin, *r.tol1, *r.tol2};
                const WorstCase w = WorstCaseOf(m, r1, r2);
                r.vout = NominalVout(m, r1, r2);
                const double lo = std::nextafter(w.vmin, index(2) == 0 ? 0.0 : 1e9);
                r.window = {lo, w.vmax * (1 + uniform(0, 0.03))};
            }
            if (legs && index(3) == 0) r.ipin = {50e-9, 0, 100e-9};
            board.rails.push_back({"rail " + std::to_string(k), r});
        }
        if (index(2) == 0) {
            // Some with a tolerance of their own, coarser or finer than the rails'.
            static constexpr double Tolerances[] = {0.002, 0.005, 0.01, 0.02, 0.05};
            const auto pool = SeriesValues(std::vector{series}, 1e3, 22e3);
            for (std::size_t n = 1 + index(3); n > 0; --n) {
                StockValue v{pool[index(pool.size())], std::nullopt, 0};
                if (index(2) == 0) v.tolerance = Tolerances[index(5)];
                if (std::none_of(board.bom.begin(), board.bom.end(),
                                 [&](const StockValue& b) { return b.ohms == v.ohms; })) {
                    board.bom.push_back(v);
                }
            }
        }
        static constexpr std::optional<std::size_t> Limits[] = {std::nullopt, 0, 1, 8};
        board.perRailLimit = Limits[index(4)];

        if (EveryCombination(board) > 2e5) continue;
        const BoardResult found = DesignBoard(board);
        const BoardResult every = ExhaustiveBoard(board);
        SCOPED_TRACE("round " + std::to_string(round));
        if (!board.perRailLimit) {
            EXPECT_TRUE(found.proven);
        }
        ExpectTrueToTheReference(found, every);
        ExpectConsistent(board, found);
        if (!found.rails.empty()) {
            ++compared, comparedLegs += legs, comparedLimits += board.perRailLimit.has_value();
        }
        onEdge += found.proven && found.smallestMargin == 0;

        // The same board under a time limit already spent: valid, not proven, and a rail is
        // without a pair only where it has none or its listing was ended.
        BoardRequest timed = board;
        timed.timeLimitSeconds = 1e-12;
        const BoardResult hurried = DesignBoard(timed);
        EXPECT_FALSE(hurried.proven);
        ASSERT_FALSE(hurried.notProven.empty());
        EXPECT_EQ(hurried.notProven.front(), NotProvenReason::TimeLimit);
        ExpectConsistent(timed, hurried);
        for (const RailWithoutPair& rail : hurried.railsWithoutPair) {
            const bool none =
                std::any_of(every.railsWithoutPair.begin(), every.railsWithoutPair.end(),
                            [&](const RailWithoutPair& r) { return r.name == rail.name; });
            EXPECT_TRUE(none || rail.listingStopped) << rail.name;
        }
    }
    EXPECT_GT(compared, 30);
    EXPECT_GT(comparedLegs, 5);
    EXPECT_GT(comparedLimits, 10);
    EXPECT_GT(onEdge, 3);
    std::cout << compared << " boards compared, " << comparedLegs << " with legs of two, "
              << comparedLimits << " under a per-rail limit, " << onEdge
              << " with a pair on a window's edge\n";
}

// Two rails of legs in parallel whose best board needs pairs a small per-rail limit leaves out:
// under the limit the board is the best found, not proven, and names the rails cut; no rail
// that has a pair is ever reported without one.
TEST(Board, PerRailLimitNeverClaimsTheOptimumItCutAway) {
    BoardRequest board;
    for (double vout : {1.256, 5.236}) {
        DesignRequest r = Rail(vout, 0.02, 0.8);
        r.series = {ESeries::E12};
        r.range = OhmRange{1e3, 10e3};
        r.tol1 = r.tol2 = 0.01;
        r.ipin = {50e-9, 0, 100e-9};
        r.legs = 2;
        r.legForms = LegForms::Parallel;
        board.rails.push_back({std::to_string(vout).substr(0, 5) + " V", r});
    }
    const BoardResult every = ExhaustiveBoard(board);
    ASSERT_EQ(every.rails.size(), 2u);
    for (const std::optional<std::size_t> limit :
         {std::optional<std::size_t>(0), std::optional<std::size_t>(1),
          std::optional<std::size_t>(20), std::optional<std::size_t>()}) {
        SCOPED_TRACE(limit ? "per-rail limit " + std::to_string(*limit) : "no limit");
        board.perRailLimit = limit;
        const BoardResult found = DesignBoard(board);
        ExpectTrueToTheReference(found, every);
        EXPECT_EQ(found.proven, found.railsCut.empty());
        EXPECT_EQ(found.notProven, found.proven ? std::vector<NotProvenReason>{}
                                                : std::vector{NotProvenReason::RailsCut});
        for (const RailCut& cut : found.railsCut) {
            EXPECT_LT(cut.kept, cut.fitting) << cut.name;
            EXPECT_FALSE(cut.listingStopped);
        }
        if (!limit) {
            EXPECT_TRUE(found.proven);
        }
    }
    board.perRailLimit = 1;
    EXPECT_FALSE(DesignBoard(board).proven);  // the example this test was made from
}

// Legs of two with no limit set by hand: rails whose pairs fit by the thousand keep the few and
// the best, and more where the proof needs them, and the board is still the optimum over every
// pair: with the board's 10k, where two new values serve; and without board values at 2 %, where
// the best board needs three and the pairs adding three are kept only as far as they can help.
TEST(Board, LegsOfTwoNeedNoLimitSetByHand) {
    struct Case {
        double window;
        std::vector<double> vouts;
        std::vector<StockValue> bom;
        std::size_t newValues;
    };
    const Case cases[] = {{0.03, {1.8, 3.3, 5.0}, {{10e3, std::nullopt, 0}}, 2},
                          {0.02, {1.8, 3.3, 5.0, 1.2}, {}, 3}};
    for (const Case& c : cases) {
        BoardRequest board;
        for (double vout : c.vouts) {
            DesignRequest r = Rail(vout, c.window);
            r.series = {ESeries::E24};
            r.range = OhmRange{1e3, 100e3};
            r.tol1 = r.tol2 = 0.01;
            r.legs = 2;
            board.rails.push_back({std::to_string(vout).substr(0, 3) + " V", r});
        }
        board.bom = c.bom;
        SCOPED_TRACE(std::to_string(c.vouts.size()) + " rails");
        const BoardResult found = DesignBoard(board);
        ASSERT_EQ(found.rails.size(), c.vouts.size());
        EXPECT_TRUE(found.proven);
        EXPECT_TRUE(found.railsCut.empty());
        EXPECT_EQ(found.newValues, c.newValues);
        ExpectConsistent(board, found);
        board.perRailLimit = 2'000'000;  // every pair kept: the same board
        const BoardResult whole = DesignBoard(board);
        EXPECT_TRUE(whole.proven);
        EXPECT_EQ(found.newValues, whole.newValues);
        EXPECT_EQ(found.smallestMargin, whole.smallestMargin);
        EXPECT_EQ(found.parts, whole.parts);
    }
}

// A time limit bounds the rails' listings too: one already spent ends every listing at once,
// and the board says what it could not prove rather than claiming a rail has no pair.
TEST(Board, TimeLimitEndsTheListingsAndSaysSo) {
    BoardRequest board = FourRails();
    for (BoardRail& rail : board.rails) rail.request.legs = 2;
    board.timeLimitSeconds = 1e-9;
    const BoardResult stopped = DesignBoard(board);
    EXPECT_FALSE(stopped.proven);
    EXPECT_EQ(stopped.rails.size() + stopped.railsWithoutPair.size(), board.rails.size());
    for (const RailWithoutPair& rail : stopped.railsWithoutPair) {
        EXPECT_TRUE(rail.listingStopped) << rail.name;
        EXPECT_TRUE(rail.closestMisses.empty());
    }
    for (const RailCut& cut : stopped.railsCut) EXPECT_TRUE(cut.listingStopped) << cut.name;
    EXPECT_EQ(stopped.railsCut.size(), stopped.rails.size());
    EXPECT_EQ(stopped.notProven, std::vector{NotProvenReason::TimeLimit});
}

// Rails that can share values: the board needs fewer than each rail's best pair alone.
TEST(Board, SharedValuesBeatEachRailAlone) {
    const BoardRequest board = FourRails();
    std::vector<double> alone;
    for (const BoardRail& rail : board.rails) {
        DesignRequest r = rail.request;
        r.sort = SortOrder::Margin;
        r.top = 1;
        const DesignRow best = RunDesign(r).rows.at(0);
        for (double v : {best.r1_ohm, best.r2_ohm}) {
            if (std::none_of(alone.begin(), alone.end(),
                             [&](double a) { return SameOhms(a, v); })) {
                alone.push_back(v);
            }
        }
    }
    const BoardResult result = DesignBoard(board);
    std::cout << "3.3 V, 1.8 V, 1.2 V, 5 V from 0.8 V, E96 1k-100k, -/+3 %: each rail's best "
              << "pair alone uses " << alone.size() << " values, the board "
              << result.distinctValues << " (smallest margin " << result.smallestMargin
              << " of the half-window)\n";
    for (const BoardChoice& c : result.rails) {
        std::cout << "  " << c.name << ": R1 " << c.row.r1_ohm << ", R2 " << c.row.r2_ohm
                  << ", margin " << c.relativeMargin << "\n";
    }
    EXPECT_TRUE(result.proven);
    EXPECT_LT(result.distinctValues, alone.size());
    EXPECT_EQ(result.newValues, result.distinctValues);
    ExpectConsistent(board, result);
}

// Values already on the board cost nothing: a board holding the values of a design needs no
// new ones, and its margin is no worse.
TEST(Board, ValuesOnTheBoardAreFree) {
    BoardRequest board = FourRails();
    const BoardResult first = DesignBoard(board);
    for (const BomLine& line : first.bom) board.bom.push_back({line.ohms, std::nullopt, 0});
    const BoardResult again = DesignBoard(board);
    EXPECT_EQ(again.newValues, 0u);
    EXPECT_GE(again.smallestMargin, first.smallestMargin);
    for (const BomLine& line : again.bom) EXPECT_TRUE(line.onBoard);
    ExpectConsistent(board, again);
}

// A rail's own filters and limit on new values hold on the board too.
TEST(Board, RailFiltersHold) {
    BoardRequest board = FourRails();
    board.rails[0].request.rtotMax = 15e3;
    board.rails[1].request.idivMin = 150e-6;
    board.bom = {{10e3, std::nullopt, 0}};
    board.rails[2].request.maxNew = 1;
    const BoardResult result = DesignBoard(board);
    ASSERT_EQ(result.rails.size(), 4u);
    EXPECT_LE(result.rails[0].row.rtot_ohm, 15e3);
    EXPECT_GE(result.rails[1].row.idiv_a, 150e-6);
    EXPECT_LE(result.rails[2].row.parts->new_values, 1);
    ExpectConsistent(board, result);
}

TEST(Board, RailWithoutPairIsNamed) {
    BoardRequest board = FourRails();
    DesignRequest tight = Rail(2.5, 1e-6);
    board.rails.insert(board.rails.begin() + 1, {"tight", tight});
    const BoardResult result = DesignBoard(board);
    ASSERT_EQ(result.railsWithoutPair.size(), 1u);
    EXPECT_EQ(result.railsWithoutPair[0].name, "tight");
    EXPECT_FALSE(result.railsWithoutPair[0].closestMisses.empty());
    EXPECT_EQ(result.rails.size(), 4u);
    EXPECT_EQ(result.rails[1].name, board.rails[2].name);  // the others keep their order
    ExpectConsistent(board, result);
}

// A limit that stops the search still gives a valid board, not proven optimal.
TEST(Board, NodeLimitGivesBestFound) {
    BoardRequest board = FourRails();
    board.nodeLimit = 1;
    const BoardResult stopped = DesignBoard(board);
    EXPECT_FALSE(stopped.proven);
    EXPECT_EQ(stopped.notProven, std::vector{NotProvenReason::StepLimit});
    EXPECT_EQ(stopped.rails.size(), 4u);
    ExpectConsistent(board, stopped);
    const BoardResult full = DesignBoard(FourRails());
    EXPECT_GE(stopped.newValues, full.newValues);
}

// The sets the search remembers are bounded: a board whose sets outgrow the bound stops there
// with a valid board, said to be not proven and why, and the same board with room is proven.
TEST(Board, search_memory_bound_stops_the_search_with_the_best_board_found) {
    BoardRequest board;
    for (double vout : {0.9, 1.0, 1.2, 1.5, 1.8, 2.5, 3.3, 5.0, 1.1, 2.8}) {
        board.rails.push_back({std::to_string(vout).substr(0, 3) + " V", Rail(vout, 0.03)});
    }
    const BoardResult full = DesignBoard(board);
    ASSERT_TRUE(full.proven);
    EXPECT_FALSE(full.memoryBound);
    board.searchMemory = 0;  // the table's first 1024 places, no more
    const BoardResult bounded = DesignBoard(board);
    EXPECT_TRUE(bounded.memoryBound);
    EXPECT_FALSE(bounded.proven);
    EXPECT_EQ(bounded.notProven, std::vector{NotProvenReason::MemoryBound});
    EXPECT_EQ(bounded.rails.size(), board.rails.size());
    EXPECT_GE(bounded.newValues, full.newValues);
    ExpectConsistent(board, bounded);
    std::cout << "ten rails: " << full.nodes << " steps to prove, " << bounded.nodes
              << " within the bound\n";
}

// A window that no longer wants a board stops it: the design ends with BoardStopped rather than
// a board, and the same request without the stop designs as ever.
TEST(Board, StopEndsTheDesign) {
    BoardRequest board = FourRails();
    std::stop_source stop;
    board.stop = stop.get_token();
    stop.request_stop();
    EXPECT_THROW(DesignBoard(board), BoardStopped);
    board.stop = {};
    EXPECT_TRUE(DesignBoard(board).proven);
}

// The bill of materials names each place a value is used, and legs of two use positions a and b.
TEST(Board, BomNamesPlaces) {
    BoardRequest board;
    DesignRequest r = Rail(3.3, 0.03);
    r.legs = 2;
    r.tol1 = r.tol2 = 0.01;
    r.series = {ESeries::E6};
    r.range = OhmRange{1e3, 10e3};
    board.rails.push_back({"core", r});
    board.perRailLimit = 50;
    const BoardResult result = DesignBoard(board);
    ASSERT_EQ(result.rails.size(), 1u);
    std::set<std::string> places;
    for (const BomLine& line : result.bom) {
        EXPECT_EQ(line.usedIn.size(), line.quantity);
        EXPECT_EQ(line.tolerance, 0.01);
        for (const BomUse& use : line.usedIn) {
            EXPECT_EQ(use.rail, "core");
            places.insert(use.position);
        }
    }
    const RowParts& parts = *result.rails[0].row.parts;
    EXPECT_EQ(places.count("R1"), parts.r1.form == LegForm::Single ? 1u : 0u);
    EXPECT_EQ(places.count("R1a"), parts.r1.form == LegForm::Single ? 0u : 1u);
    EXPECT_EQ(static_cast<int>(places.size()), parts.parts);
}

// A rail whose listing is refused is named: every rail asks the same options, so the option
// alone would not say which rail to narrow. A board has no --top: it keeps a rail's pairs with
// per-rail-limit, given or not, and the message names that.
TEST(Board, RefusedListingNamesItsRailAndTheBoardsLimit) {
    // Without a limit the rail would keep a thousand of the best; with 20, twenty-one to know
    // the best left out. Both are more than the rail's listing holds.
    for (const std::optional<std::size_t> limit : {std::optional<std::size_t>(), {20}}) {
        BoardRequest board = FourRails();
        board.perRailLimit = limit;
        board.rails[2].request.rowLimit = 10;  // stands for the million pairs legs of two reach
        try {
            DesignBoard(board);
            ADD_FAILURE() << "a listing of more rows than its limit was not refused";
        } catch (const BoardRailError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.rail(), board.rails[2].name);
            EXPECT_EQ(e.option(), "per-rail-limit");
            EXPECT_EQ(e.fault().problem, OptionProblem::TooMany);
            EXPECT_EQ(message,
                      "rail " + board.rails[2].name +
                          ": per-rail-limit: more than 10 pairs fit; narrow the rail's window or "
                          "range, or keep fewer with per-rail-limit = N (each rail's pairs adding "
                          "up to two values and N more)");
            EXPECT_EQ(message.find("--"), std::string::npos) << message;
        }
    }
    // A smaller limit keeps what the listing holds: the pairs adding one value at most, then
    // the best few, and the rail has its pair.
    BoardRequest board = FourRails();
    board.perRailLimit = 5;
    board.rails[2].request.rowLimit = 10;
    const BoardResult small = DesignBoard(board);
    EXPECT_EQ(small.rails.size(), board.rails.size());
    ExpectConsistent(board, small);
}

// The board holds a 5 % 10k. A 1 % rail of 3.2 V in a 2 % window cannot use it (30k over it
// leaves the window), so it needs two new parts, a 1 % 10k among them if it takes one; a rail
// of 1.6 V in a 12 % window takes the board's 10k twice.
TEST(Board, board_value_keeps_its_own_tolerance) {
    BoardRequest board;
    for (const auto& [name, vout, window] :
         {std::tuple{"3V2", 3.2, 0.02}, std::tuple{"1V6", 1.6, 0.12}}) {
        DesignRequest r = Rail(vout, window);
        r.series = {ESeries::E24};
        r.tol1 = r.tol2 = 0.01;
        board.rails.push_back({name, r});
    }
    board.bom = {{10e3, 0.05, 0}};
    const BoardResult result = DesignBoard(board);
    ASSERT_EQ(result.rails.size(), 2u);
    EXPECT_EQ(result.newValues, 2u);
    for (const BomLine& line : result.bom) {
        if (line.onBoard) {
            EXPECT_EQ(line.tolerance, 0.05);
        }
    }
    ExpectConsistent(board, result);
}

// Small boards of legs of two from E24 1k to 3k, whose values are full of twins (1k + 1k is 2k,
// 1.2k + 1.5k is 2.7k): the board the default forms give is the one every form gives. A twin's
// parts may serve another rail's pair as well, where its single value would be one more value.
TEST(Board, twins_that_let_rails_share_values_are_kept) {
    std::mt19937_64 rng(2402);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const auto index = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::vector<double> pool = SeriesValues(std::vector{ESeries::E24}, 1e3, 3e3);
    int compared = 0;
    int twinsKept = 0;
    for (int round = 0; round < 60; ++round) {
        BoardRequest board;
        const double vs = uniform(0.6, 1.25);
        const std::size_t railCount = 2 + index(2);
        for (std::size_t k = 0; k < railCount; ++k) {
            DesignRequest r = Rail(vs * uniform(1.3, 4), uniform(0.005, 0.02), vs);
            r.series = {ESeries::E24};
            r.range = OhmRange{1e3, 3e3};
            r.tol1 = r.tol2 = 0.005;
            r.legs = 2;
            board.rails.push_back({"rail " + std::to_string(k), r});
        }
        for (std::size_t n = index(3); n > 0; --n) {
            StockValue v{pool[index(pool.size())], std::nullopt, 0};
            if (index(3) == 0) v.tolerance = index(2) == 0 ? 0.001 : 0.01;
            if (std::none_of(board.bom.begin(), board.bom.end(),
                             [&](const StockValue& b) { return b.ohms == v.ohms; })) {
                board.bom.push_back(v);
            }
        }
        BoardRequest all = board;
        for (BoardRail& rail : all.rails) rail.request.legForms = LegForms::All;

        const BoardResult exact = DesignBoard(board);
        const BoardResult everyForm = DesignBoard(all);
        double combinations = 1;
        for (const BoardChoice& c : everyForm.rails) {
            combinations *= static_cast<double>(c.pairsKept);
        }
        if (combinations > 3e5) continue;
        const BoardResult every = ExhaustiveBoard(all);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_TRUE(exact.proven);
        EXPECT_EQ(exact.newValues, every.newValues);
        EXPECT_EQ(exact.smallestMargin, every.smallestMargin);
        EXPECT_EQ(exact.parts, every.parts);
        EXPECT_EQ(exact.railsWithoutPair.size(), every.railsWithoutPair.size());
        ExpectConsistent(board, exact);
        if (HasFailure()) return;
        if (exact.rails.empty()) continue;
        ++compared;
        // A chosen leg of two whose value a single value of the series gives is a twin.
        for (const BoardChoice& c : exact.rails) {
            const auto twin = [&](const LegParts& leg, double ohms) {
                return leg.form != LegForm::Single &&
                       std::any_of(pool.begin(), pool.end(),
                                   [&](double v) { return SameOhms(v, ohms); });
            };
            twinsKept += twin(c.row.parts->r1, c.row.r1_ohm) + twin(c.row.parts->r2, c.row.r2_ohm);
        }
    }
    EXPECT_GT(compared, 20);
    EXPECT_GT(twinsKept, 0);
    std::cout << compared << " boards compared, " << twinsKept << " twins chosen\n";
}

}  // namespace
