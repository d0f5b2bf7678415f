#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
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

// Small random boards: the search equals trying every combination, with single values and legs
// of two, with and without values already on the board.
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
    for (int round = 0; round < 60; ++round) {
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
        board.perRailLimit = legs ? std::optional<std::size_t>(8) : std::nullopt;

        const BoardResult exact = DesignBoard(board);
        double combinations = 1;
        for (const BoardChoice& c : exact.rails) combinations *= static_cast<double>(c.pairsKept);
        if (combinations > 2e5) continue;
        const BoardResult every = ExhaustiveBoard(board);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_TRUE(exact.proven);
        EXPECT_EQ(exact.newValues, every.newValues);
        EXPECT_EQ(exact.smallestMargin, every.smallestMargin);
        EXPECT_EQ(exact.parts, every.parts);
        EXPECT_EQ(exact.railsWithoutPair.size(), every.railsWithoutPair.size());
        ExpectConsistent(board, exact);
        if (!exact.rails.empty()) ++compared, comparedLegs += legs;
    }
    EXPECT_GT(compared, 30);
    EXPECT_GT(comparedLegs, 5);
    std::cout << compared << " boards compared, " << comparedLegs << " with legs of two\n";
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
    EXPECT_EQ(stopped.rails.size(), 4u);
    ExpectConsistent(board, stopped);
    const BoardResult full = DesignBoard(FourRails());
    EXPECT_GE(stopped.newValues, full.newValues);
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
// alone would not say which rail to narrow.
TEST(Board, RefusedListingNamesItsRail) {
    BoardRequest board = FourRails();
    board.rails[2].request.rowLimit = 10;  // stands for the million pairs legs of two reach
    try {
        DesignBoard(board);
        FAIL() << "a listing of more rows than its limit was not refused";
    } catch (const BoardRailError& e) {
        EXPECT_EQ(e.rail(), board.rails[2].name);
        EXPECT_EQ(e.option(), "--top");
        EXPECT_EQ(std::string(e.what()).rfind(
                      "rail " + board.rails[2].name + ": --top: more than 10 pairs fit", 0),
                  0u)
            << e.what();
    }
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
