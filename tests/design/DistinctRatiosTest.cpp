/*
 * Checks listings that show each resistor ratio once, with the R1 values of the same ratio at
 * other decades. Each case is run twice, once in full and once with distinctRatios set, and the
 * full listing, grouped here by an independent method, gives the expected rows. Further tests
 * cover ratios with equal quotients but different digits, the closest misses when nothing fits,
 * the columns added to each output format, and the row limit. The requests start from a shared 3.3
 * V example or from a stock list, and each test changes its own copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "design/Acceptance.h"
#include "design/Design.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora;
using namespace rezmora::design;

namespace {

// A ratio as a reader checks it by hand: each value's digits to twelve places and the distance
// in decades between R1 and R2.
std::tuple<std::string, std::string, int> RatioOf(double r1, double r2) {
    // Splits the scientific form into digits and exponent: 35700 gives "3.57000000000" and 4.
    // Twelve digits hide the rounding noise a value may carry after scaling by a power of ten, so
    // 3570 and 35700 yield the same digits.
    const auto digits = [](double v, int& exponent) {
        char text[32];
        std::snprintf(text, sizeof text, "%.11e", v);
        std::string s(text);
        exponent = std::stoi(s.substr(s.find('e') + 1));
        return s.substr(0, s.find('e'));
    };
    int e1 = 0;
    int e2 = 0;
    std::string d1 = digits(r1, e1);
    std::string d2 = digits(r2, e2);
    // Only the difference of the exponents is kept, so 3570/1150 and 35700/11500 share a key with
    // difference 0, while 35700/1150 has 1 and is another ratio.
    return {d1, d2, e1 - e2};
}

// The full listing grouped by ratio, the first row of each group in the listing's order kept,
// with R1 of the group's other rows; top applied to the groups.
std::vector<DesignRow> FirstOfEachRatio(const std::vector<DesignRow>& listing,
                                        std::optional<std::size_t> top) {
    std::map<std::tuple<std::string, std::string, int>, std::size_t> group;
    std::vector<DesignRow> kept;
    for (const DesignRow& row : listing) {
        // The map stores the position the row is about to take in kept, read before the push.
        // Positions stay valid when the vector grows, and kept holds the listing's order, which
        // the map's own key order would lose.
        const auto [it, first] = group.try_emplace(RatioOf(row.r1_ohm, row.r2_ohm), kept.size());
        if (first) {
            kept.push_back(row);
            // An empty list marks a grouped row without other decades, which differs from no list
            // at all.
            kept.back().other_r1_ohm.emplace();
        } else {
            kept[it->second].other_r1_ohm->push_back(row.r1_ohm);
        }
    }
    for (DesignRow& row : kept) std::sort(row.other_r1_ohm->begin(), row.other_r1_ohm->end());
    // The cut comes last. Cutting the listing first would lose other decades that stand further
    // down, and several rows of one ratio would use up the limit.
    if (top && kept.size() > *top) kept.resize(*top);
    return kept;
}

DesignRequest Rail(SortOrder sort, std::optional<std::size_t> top = std::nullopt) {
    DesignRequest r = testsupport::Regulator3V3();
    r.sort = sort;
    r.top = top;
    return r;
}

DesignRequest Adjustable() {
    DesignRequest r = testsupport::Regulator3V3();
    r.vout = 5;
    r.window = {4.75, 5.25};
    r.vs = {1.25, 1.225, 1.275};
    r.topology = Topology::Adj;
    r.ipin = {1e-6, 0, 2e-6};
    r.series = {ESeries::E24};
    r.range = OhmRange{100, 100e3};
    r.sort = SortOrder::Current;
    // 2 mA at the 1.25 V reference corresponds to 625 ohms, which the range reaches because it
    // starts at 100 ohms.
    r.targetCurrent = 2e-3;
    r.top = 6;
    return r;
}

// Values that are no series' values, at three decades, with 2468/1134 whose quotient equals
// 1234/567's but whose digits do not: a design of its own. The current floor keeps the
// lowest-resistance rows out, so the kept row of a ratio is not always its first by the order
// alone.
DesignRequest Stock() {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.0, 3.6};
    r.vs = {0.8, 0.8, 0.8};
    for (double v : {1234.0, 12340.0, 123400.0, 567.0, 5670.0, 56700.0, 2468.0, 1134.0, 417.3,
                     4173.0, 41730.0, 1234.5, 12345.0})
        r.stock.push_back({v, 0.01, 0});
    // The divider current is 0.8 V over R2, so this demands an R2 of at least 1k. 1234/417.3 would
    // draw 1.9 mA and drops out, while 12340/4173 draws 0.19 mA and stands for the ratio.
    r.idivMax = 0.8 / 1000;
    r.sort = SortOrder::Error;
    return r;
}

struct Case {
    const char* name;
    DesignRequest request;
    AcceptanceOptions acceptance;
};

// The yield threshold and the sample count are filled in for every method, so that cases differ
// only in the method and the sort flag.
AcceptanceOptions Accept(AcceptMethod method, bool byYield = false) {
    AcceptanceOptions o;
    o.method = method;
    o.minYieldPct = 99;
    o.monteCarlo.samples = 1000;
    o.sortByYield = byYield;
    return o;
}

// Two decades of values leave fewer pairs, each of which costs the yield case a simulation, and
// still allow a ratio at more than one decade.
DesignRequest Narrow(DesignRequest r) {
    r.range = OhmRange{1e3, 100e3};
    return r;
}

}  // namespace

TEST(DistinctRatios, keep_the_first_row_of_each_ratio_in_the_listings_order_and_count_every_pair) {
    const Case cases[] = {
        {"table order", Rail(SortOrder::Table), Accept(AcceptMethod::Worst)},
        {"margin, top 5", Rail(SortOrder::Margin, 5), Accept(AcceptMethod::Worst)},
        {"error, top 3", Rail(SortOrder::Error, 3), Accept(AcceptMethod::Worst)},
        {"adj by current", Adjustable(), Accept(AcceptMethod::Worst)},
        {"rss by error", Rail(SortOrder::Error, 8), Accept(AcceptMethod::Rss)},
        {"stock list", Stock(), Accept(AcceptMethod::Worst)},
        {"stock list by rss", Stock(), Accept(AcceptMethod::Rss)},
        {"yield by yield", Narrow(Rail(SortOrder::Table, 4)), Accept(AcceptMethod::Yield, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignRequest every = c.request;
        // The reference run has to list every pair; with top still set, the expected groups would
        // be built from a truncated listing.
        every.top.reset();
        const AcceptanceResult full = RunAcceptance(every, c.acceptance);
        DesignRequest distinct = c.request;
        distinct.distinctRatios = true;
        const AcceptanceResult one = RunAcceptance(distinct, c.acceptance);

        const std::vector<DesignRow> expected = FirstOfEachRatio(full.design.rows, c.request.top);
        // With a single group the comparison would say nothing about order.
        ASSERT_GT(expected.size(), 1u);
        EXPECT_TRUE(one.design.rows == expected);
        // The feasible count stays a count of pairs, whereas ratioCount below counts groups before
        // top is applied.
        EXPECT_EQ(one.design.feasibleCount, full.design.feasibleCount);
        EXPECT_EQ(one.design.ratioCount, FirstOfEachRatio(full.design.rows, {}).size());
        // Some ratio must be listed at several decades, or the case shows nothing.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [](const DesignRow& row) { return !row.other_r1_ohm->empty(); }));
        if (c.acceptance.method == AcceptMethod::Yield) {
            ASSERT_EQ(one.yieldPct.size(), one.design.rows.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                // The yields run parallel to the rows, so the pair is looked up in the full
                // listing to find its index. It is certain to be there, since expected was built
                // from those rows. Exact equality means that grouping must not alter the simulated
                // result of a pair.
                const auto at = std::find_if(
                    full.design.rows.begin(), full.design.rows.end(), [&](const DesignRow& r) {
                        return r.r1_ohm == expected[k].r1_ohm && r.r2_ohm == expected[k].r2_ohm;
                    });
                EXPECT_EQ(one.yieldPct[k], full.yieldPct[at - full.design.rows.begin()]);
            }
        }
    }
}

TEST(DistinctRatios, the_stock_list_keeps_equal_quotients_with_other_digits_apart) {
    DesignRequest r = Stock();
    // With the limit in place 1234/567 would be refused, as 0.8 V over 567 ohms is 1.41 mA against
    // the 0.8 mA allowed.
    r.idivMax.reset();
    // The ratio gives about 2.54 V, outside the 3.0 to 3.6 V of Stock(), so the window is moved to
    // 50 mV on either side of it.
    r.window = {0.8 * (1 + 1234.0 / 567) - 0.05, 0.8 * (1 + 1234.0 / 567) + 0.05};
    r.vout = 0.8 * (1 + 1234.0 / 567);
    r.sort = SortOrder::Table;
    r.distinctRatios = true;
    std::vector<std::pair<double, std::vector<double>>> listed;
    for (const DesignRow& row : RunDesign(r).rows) {
        // The exact comparison is sound: 2468 and 1134 are doubles of 1234 and 567, and scaling
        // both by two leaves the quotient's rounding unchanged. Neighbours such as 1234.5/567 are
        // filtered out.
        if (row.r1_ohm / row.r2_ohm == 1234.0 / 567)
            listed.push_back({row.r1_ohm, *row.other_r1_ohm});
    }
    const std::vector<std::pair<double, std::vector<double>>> expected = {{1234, {12340, 123400}},
                                                                          {2468, {}}};
    EXPECT_EQ(listed, expected);
}

TEST(DistinctRatios, closest_misses_are_one_per_ratio_with_every_other_decade_that_misses) {
    // Nothing of E12 from 1k to 1M holds 3.3 V within 0.3 %.
    DesignRequest r = testsupport::Regulator3V3();
    r.series = {ESeries::E12};
    r.window = {3.29, 3.31};
    r.distinctRatios = true;
    const DesignResult engine = RunDesign(r);
    ASSERT_EQ(engine.feasibleCount, 0u);
    ASSERT_EQ(engine.closestMisses.size(), ClosestMissCount);
    // Both ways of computing the design must agree on the misses, grouping included.
    EXPECT_TRUE(engine.closestMisses == WalkDesign(r).closestMisses);
    std::map<std::tuple<std::string, std::string, int>, int> ratios;
    for (const DesignRow& miss : engine.closestMisses) {
        EXPECT_EQ(++ratios[RatioOf(miss.r1_ohm, miss.r2_ohm)], 1);
        // Every pair misses here, so each decade of the range that holds both values is one.
        std::vector<double> others;
        // Three decades each way cover the range of 1k to 1M, and a scale of 1 is left out because
        // that is the row itself. For 4.7k/1.5k, 47k/15k and 470k/150k remain, in rising order as
        // the row lists them.
        for (double scale : {1e-3, 1e-2, 1e-1, 1e1, 1e2, 1e3}) {
            const double r1 = miss.r1_ohm * scale;
            const double r2 = miss.r2_ohm * scale;
            // The bounds are a little wide so that a product such as 1e6 with a rounding error is
            // not lost; rounding then restores whole ohms.
            if (r1 >= 999 && r1 <= 1.0001e6 && r2 >= 999 && r2 <= 1.0001e6)
                others.push_back(std::round(r1));
        }
        EXPECT_EQ(*miss.other_r1_ohm, others) << miss.r1_ohm << "/" << miss.r2_ohm;
    }
    // The misses of the rss listing are grouped the same way.
    const AcceptanceResult rss = RunAcceptance(r, Accept(AcceptMethod::Rss));
    ASSERT_FALSE(rss.design.closestMisses.empty());
    for (const DesignRow& miss : rss.design.closestMisses) EXPECT_TRUE(miss.other_r1_ohm);
}

TEST(DistinctRatiosWriter, ratio_columns_follow_every_other_column_in_each_format) {
    DesignRow row;
    row.r1_ohm = 35700;
    row.r2_ohm = 11500;
    row.other_r1_ohm = std::vector<double>{3570, 357000};
    DesignRow alone = row;
    alone.other_r1_ohm = std::vector<double>{};
    const std::vector<DesignRow> rows = {row, alone};
    const auto written = [&](RowFormat format) {
        std::ostringstream table;
        WriteRows(table, format, rows);
        std::ostringstream out;
        // The ratio columns are added to a table already written, so the same rows in the same
        // order must be passed to both calls.
        WriteRatioColumns(out, format, rows, table.str());
        return out.str();
    };
    const std::string csv = written(RowFormat::Csv);
    EXPECT_NE(csv.find(",power_w,other_decades,other_r1_ohm\n"), std::string::npos);
    // The R1 values are separated by spaces, because a comma would start a new cell.
    EXPECT_NE(csv.find(",2,3570 357000\n"), std::string::npos);
    EXPECT_NE(csv.find(",0,\n"), std::string::npos);
    const std::string lines = written(RowFormat::JsonLines);
    EXPECT_NE(lines.find(",\"other_decades\":2,\"other_r1_ohm\":[3570,357000]}\n"),
              std::string::npos);
    EXPECT_NE(lines.find(",\"other_decades\":0,\"other_r1_ohm\":[]}\n"), std::string::npos);
    // In an array the members go inside each object, before the comma between them.
    const std::string json = written(RowFormat::Json);
    EXPECT_EQ(json.substr(0, 2), "[\n");
    EXPECT_NE(json.find(",\"other_decades\":2,\"other_r1_ohm\":[3570,357000]},\n"),
              std::string::npos);
    EXPECT_NE(json.find(",\"other_decades\":0,\"other_r1_ohm\":[]}\n]\n"), std::string::npos);
    const std::string text = written(RowFormat::Text);
    EXPECT_NE(text.find(" other_decades\n"), std::string::npos);
    // The text shows factors instead of values: 3570 is 0.1 times 35700 and 357000 is 10 times it.
    EXPECT_NE(text.find(" x0.1,x10\n"), std::string::npos);
    EXPECT_EQ(OtherDecadesText(alone), "");
}

TEST(DistinctRatios, the_row_limit_counts_ratios_held_whatever_top_asks) {
    // 328 pairs of 130 ratios fit.
    DesignRequest r = Rail(SortOrder::Margin, 3);
    r.distinctRatios = true;
    // The limit is inclusive: 130 ratios pass at 130, although 328 pairs would exceed it, and fail
    // at 129. A top of 3 does not help, since all ratios are held before the cut.
    r.rowLimit = 130;
    EXPECT_EQ(RunDesign(r).rows.size(), 3u);
    r.rowLimit = 129;
    try {
        RunDesign(r);
        ADD_FAILURE() << "more ratios than the row limit were held";
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.option(), "--distinct-ratios");
        EXPECT_EQ(e.fault().problem, OptionProblem::TooMany);
        // The fault reports the limit, not the number of ratios found.
        EXPECT_EQ(e.fault().number, 129);
    }
    EXPECT_THROW(RunAcceptance(r, Accept(AcceptMethod::Rss)), DesignOptionError);
}
