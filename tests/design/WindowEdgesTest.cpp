// The same design at another scale gets the same answer: designs whose output lies exactly on a
// window's edge in decimal fit whatever decade their values come from, in the analysis, in every
// listing and method, with legs of two, and on a board, whose margins that differ only by
// rounding tie.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "design/Acceptance.h"
#include "design/Analysis.h"
#include "design/Board.h"
#include "design/Candidates.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/Legs.h"
#include "design/OptionText.h"
#include "design/PairDetails.h"
#include "design/WindowEdges.h"
#include "tests/support/TempFiles.h"

using namespace rezmora;
using namespace rezmora::design;
using rezmora::testsupport::TempDir;

namespace {

using Copies = std::vector<std::pair<std::string, std::string>>;

// 101 : 33 at 1 % from 0.8 V: the lowest output is 0.8 x (1 + 3) = 3.2 V exactly, at every
// scale, from 1.01 / 0.33 ohm to 2.222M / 726k.
const Copies OnePercentCopies = {
    {"1.01", "0.33"},   {"1.111", "0.363"},  {"1.515", "0.495"},  {"2.222", "0.726"},
    {"10.1", "3.3"},    {"11.11", "3.63"},   {"15.15", "4.95"},   {"22.22", "7.26"},
    {"101", "33"},      {"111.1", "36.3"},   {"151.5", "49.5"},   {"222.2", "72.6"},
    {"1.01k", "330"},   {"1.111k", "363"},   {"1.515k", "495"},   {"2.222k", "726"},
    {"10.1k", "3.3k"},  {"11.11k", "3.63k"}, {"15.15k", "4.95k"}, {"22.22k", "7.26k"},
    {"101k", "33k"},    {"111.1k", "36.3k"}, {"151.5k", "49.5k"}, {"222.2k", "72.6k"},
    {"1.01M", "330k"},  {"1.111M", "363k"},  {"1.515M", "495k"},  {"2.222M", "726k"},
    {"4.747", "1.551"},
};

// 3 : 1 without tolerance: the worst case, the RSS band, the nominal output and every sample
// are 3.2 V exactly, so each method's test meets the edge.
const Copies ExactCopies = {
    {"0.3", "0.1"},   {"0.33", "0.11"}, {"0.45", "0.15"}, {"0.66", "0.22"}, {"3", "1"},
    {"3.3", "1.1"},   {"4.5", "1.5"},   {"6.6", "2.2"},   {"30", "10"},     {"33", "11"},
    {"45", "15"},     {"66", "22"},     {"330", "110"},   {"3.3k", "1.1k"}, {"4.5k", "1.5k"},
    {"6.6k", "2.2k"}, {"33k", "11k"},   {"66k", "22k"},
};

struct CopiesCase {
    const char* name;
    const Copies* copies;
    const char* tol;
};

const CopiesCase CopiesCases[] = {{"101:33 at 1 %", &OnePercentCopies, "1%"},
                                  {"3:1 at 0 %", &ExactCopies, "0%"}};

DesignOptionTexts EdgeTexts(const char* tol) {
    DesignOptionTexts t;
    t.vout = "3.3";
    t.window = "3.2:3.4";
    t.vsense = "0.8";
    t.tol = tol;
    return t;
}

double Ohms(const std::string& text) { return optiontext::Number("--values", text); }

}  // namespace

TEST(WindowEdges, the_same_design_at_another_scale_gets_the_same_analysis) {
    for (const CopiesCase& c : CopiesCases) {
        for (const auto& [r1, r2] : *c.copies) {
            AnalyzeOptionTexts texts;
            texts.r1 = r1;
            texts.r2 = r2;
            texts.model = EdgeTexts(c.tol);
            texts.samples = "1000";
            const PairDetails d = RunPairDetails(ParseAnalyzeOptions(texts));
            const AnalysisResult& a = d.analysis;
            SCOPED_TRACE(std::string(c.name) + ": " + r1 + " / " + r2);
            EXPECT_TRUE(a.acceptWorst);
            EXPECT_TRUE(a.acceptRss);
            EXPECT_TRUE(a.acceptYield);
            EXPECT_EQ(a.yieldPct, 100);
            // The margin to the edge it lies on is 0, or a rounding above it: never below.
            ASSERT_TRUE(d.marginLowV.has_value());
            EXPECT_GE(*d.marginLowV, 0);
            EXPECT_LE(*d.marginLowV, EdgeTolerance(3.2));
        }
    }
}

TEST(WindowEdges, every_copy_of_a_design_in_a_stock_list_is_listed_by_every_method) {
    const TempDir dir;
    for (const CopiesCase& c : CopiesCases) {
        std::string list;
        for (const auto& [r1, r2] : *c.copies) list += r1 + "\n" + r2 + "\n";
        DesignOptionTexts texts = EdgeTexts(c.tol);
        texts.values = dir.Write("copies.txt", list).string();
        for (const char* method : {"worst", "rss", "yield:99"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + method);
            StatisticsOptionTexts statistics;
            statistics.accept = method;
            if (method[0] == 'y') statistics.samples = "1000";
            const StatisticsRequest request = ParseStatisticsOptions(texts, statistics);
            const AcceptanceResult result = RunAcceptance(request.design, request.acceptance);
            std::map<std::pair<double, double>, double> margins;
            for (const DesignRow& row : result.design.rows) {
                margins[{row.r1_ohm, row.r2_ohm}] = row.margin_v;
            }
            for (const auto& [r1, r2] : *c.copies) {
                const auto listed = margins.find({Ohms(r1), Ohms(r2)});
                ASSERT_NE(listed, margins.end()) << r1 << " / " << r2;
                // The worst case's margin, shown by every method: 0 rather than -4e-16.
                EXPECT_GE(listed->second, 0) << r1 << " / " << r2;
            }
        }
    }
}

namespace {

// A leg's value as a fraction num / den of whole ohms, worked out apart from the engine.
struct ExactLeg {
    std::int64_t num;
    std::int64_t den;
};

ExactLeg ExactOf(const LegParts& leg) {
    const auto a = static_cast<std::int64_t>(leg.a_ohm);
    if (leg.form == LegForm::Single) return {a, 1};
    const auto b = static_cast<std::int64_t>(*leg.b_ohm);
    if (leg.form == LegForm::Series) return {a + b, 1};
    return {a * b, a + b};
}

}  // namespace

// Legs of E96 values from 1k to 4.99k whose ratio is exactly 101 : 33, at 1 % from 0.8 V: the
// lowest output is 3.2 V and the highest 0.8 x 13468 / 3267 V, both exactly. A window of just
// these bounds holds them and no other pair, whatever the rounding of their legs.
TEST(WindowEdges, legs_of_two_exactly_on_both_edges_all_fit) {
    DesignRequest r;
    r.vout = 3.25;
    r.window = {3.2, static_cast<double>(0.8L * 13468 / 3267)};
    r.vs = {0.8, 0.8, 0.8};
    r.series = {ESeries::E96};
    r.range = OhmRange{1e3, 4.99e3};
    r.tol1 = r.tol2 = 0.01;
    r.legs = 2;
    r.legForms = LegForms::All;

    // The reference: every pair of legs of whole-ohm values with 33 x R1 = 101 x R2, found by
    // integer arithmetic over the legs the engine builds.
    const std::vector<Candidate> values = BuildCandidates(r, false);
    const std::vector<LegShape> legs = BuildLegs(r, values);
    using Key = std::tuple<double, double, int, double, double, int>;
    const auto key = [](const LegParts& x, const LegParts& y) {
        return Key{x.a_ohm, x.b_ohm.value_or(0), static_cast<int>(x.form),
                   y.a_ohm, y.b_ohm.value_or(0), static_cast<int>(y.form)};
    };
    std::vector<LegParts> parts;
    std::vector<ExactLeg> exact;
    for (const LegShape& leg : legs) {
        parts.push_back(PartsOf(leg, values));
        exact.push_back(ExactOf(parts.back()));
    }
    std::set<Key> expected;
    for (std::size_t x = 0; x < legs.size(); ++x) {
        for (std::size_t y = 0; y < legs.size(); ++y) {
            if (33 * exact[x].num * exact[y].den == 101 * exact[y].num * exact[x].den) {
                expected.insert(key(parts[x], parts[y]));
            }
        }
    }
    ASSERT_GE(expected.size(), 30u);

    std::set<Key> listed;
    for (const DesignRow& row : RunDesign(r).rows) {
        listed.insert(key(row.parts->r1, row.parts->r2));
        EXPECT_EQ(row.margin_v, 0);
    }
    EXPECT_EQ(listed, expected);
}

// Two pairs of one design, 11.11k / 3.63k and 10.1k / (1.65k + 1.65k), each adding two values:
// their margins differ by rounding alone (3.1999999999999997 V and 3.2 V over 3.1 V), so they
// tie and the board takes the pair of fewer resistors.
TEST(WindowEdges, a_board_takes_fewer_parts_where_margins_differ_only_by_rounding) {
    DesignRequest rail;
    rail.vout = 3.3;
    rail.window = {3.1, 3.4};
    rail.vs = {0.8, 0.8, 0.8};
    rail.stock = {{11.11e3, std::nullopt, 1},
                  {3.63e3, std::nullopt, 2},
                  {10.1e3, std::nullopt, 3},
                  {1.65e3, std::nullopt, 4}};
    rail.stockName = "stock.txt";
    rail.tol1 = rail.tol2 = 0.01;
    rail.legs = 2;
    BoardRequest board;
    board.rails.push_back({"3V2", rail});

    const BoardResult exhaustive = ExhaustiveBoard(board);
    for (const BoardResult& result : {DesignBoard(board), exhaustive}) {
        ASSERT_EQ(result.rails.size(), 1u);
        const DesignRow& row = result.rails[0].row;
        EXPECT_EQ(result.parts, 2);
        EXPECT_EQ(result.distinctValues, 2u);
        EXPECT_EQ(row.r1_ohm, 11.11e3);
        EXPECT_EQ(row.r2_ohm, 3.63e3);
        EXPECT_EQ(result.smallestMargin, exhaustive.smallestMargin);
        EXPECT_TRUE(result.proven);
    }
}
