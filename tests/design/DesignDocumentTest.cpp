/*
 * Checks the JSON document written for a design run and the text helpers that format its strings
 * and numbers, along with CSV cells, percentages and engineering notation. The document tests
 * start from one regulator request, change it, and pass it with a result to WriteDesignDocument;
 * some results come from RunAcceptance and others are filled by hand. Expected pieces include
 * their newlines and indents, so layout and key order are checked together with the values. The
 * helper tests are tables of input and exact output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/Acceptance.h"
#include "design/DesignDocument.h"
#include "design/TextFormat.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora::design;
using rezmora::ESeries;

namespace {

// Collects the document in a string. Without a tolerance class the document carries null for it.
std::string Document(const StatisticsRequest& request, const AcceptanceResult& result,
                     std::optional<double> toleranceClass = std::nullopt) {
    std::ostringstream out;
    WriteDesignDocument(out, request, result, toleranceClass);
    return out.str();
}

// Each call builds a fresh request, so a test or a table row can change it without touching the
// next one.
StatisticsRequest Regulator() {
    StatisticsRequest r;
    r.design = rezmora::testsupport::Regulator3V3();
    return r;
}

TEST(DesignDocument, holds_the_conditions_the_counts_and_each_row_on_a_line_of_its_own) {
    StatisticsRequest request = Regulator();
    request.design.sort = SortOrder::Margin;
    request.design.top = 2;
    request.acceptance.method = AcceptMethod::Rss;
    const AcceptanceResult result = RunAcceptance(request.design, request.acceptance);
    // Two rows are needed before going on, as the expected text below reads rows and RSS bands at
    // index 0 and 1.
    ASSERT_EQ(result.design.rows.size(), 2u);
    const std::string document = Document(request, result);

    // Matches at the very start of the document. The numbers carry 17 significant digits, so 3.3
    // shows as 3.2999999999999998, and the window is 4% either side: 3.3 - 0.132 = 3.168 and 3.3 +
    // 0.132 = 3.432.
    EXPECT_EQ(document.rfind("{\n  \"conditions\": {\n    \"vout\": 3.2999999999999998,\n"
                             "    \"window\": [3.1680000000000001, 3.4319999999999999],\n",
                             0),
              0u)
        << document;
    const auto& rows = result.design.rows;
    // The counts and row texts come from the result itself, so this fixes the layout around them
    // and not the figures the engine finds. Rows sit one to a line, four spaces in, with a comma
    // after the first and none after the last.
    const std::string tail =
        "\n    \"find_class\": false,\n    \"distinct_ratios\": false\n  },"
        "\n  \"feasible_count\": " +
        std::to_string(result.design.feasibleCount) +
        ",\n  \"value_count\": " + std::to_string(result.design.valueCount) +
        ",\n  \"tolerance_class\": null,\n  \"ratio_count\": null,\n  \"rows\": [\n    " +
        AcceptedJsonLine(rows[0], &result.rss[0], nullptr) + ",\n    " +
        AcceptedJsonLine(rows[1], &result.rss[1], nullptr) +
        "\n  ],\n  \"closest_misses\": []\n}\n";
    // Without this, a document shorter than the tail would make the unsigned subtraction below
    // wrap round, and substr would throw instead of the test reporting a plain failure.
    ASSERT_GT(document.size(), tail.size());
    EXPECT_EQ(document.substr(document.size() - tail.size()), tail);
    // The same function wrote the rows on both sides of the comparison, so a missing RSS band
    // would go unseen there; this makes sure the band is really in the text.
    EXPECT_NE(tail.find("\"rss_lo_v\":"), std::string::npos);
}

TEST(DesignDocument, conditions_are_the_request_as_the_engine_took_it) {
    const struct {
        const char* name;
        std::function<void(StatisticsRequest&)> change;
        std::optional<double> toleranceClass;
        std::vector<std::string> members;
    } cases[] = {
        {"a series without a range or tolerance takes the defaults",
         [](StatisticsRequest& r) {
             // With the range and first tolerance unset, the document still shows the range in
             // force, 1000 to 1000000, while tol1 stays null because none was asked for.
             r.design.series = {ESeries::E96, ESeries::E24};
             r.design.range.reset();
             r.design.tol1.reset();
             r.design.tol2 = 0.25;
             // Drift adds to the tolerance: the unset tol1 falls back to 0.01 and gives 0.01 +
             // 0.125 = 0.135, and tol2 gives 0.25 + 0.125 = 0.375.
             r.design.drift1 = 0.125;
             r.design.drift2 = 0.125;
             r.tcr1Ppm = 25;
             r.tcr2Ppm = 100;
             r.temperatures = {-40, 85};
         },
         std::nullopt,
         {"\"series\": [\"E96\", \"E24\"]", "\"values\": null", "\"range\": [1000, 1000000]",
          "\"tol1\": null", "\"tol2\": 0.25", "\"tol1_with_drift\": 0.135",
          "\"tol2_with_drift\": 0.375", "\"tcr1\": 25", "\"tcr2\": 100", "\"temp\": [-40, 85]"}},
        {"a stock list is named, its own tolerances are no one number",
         [](StatisticsRequest& r) {
             r.design.series.clear();
             // Both parts are 1% here, yet tol1_with_drift is expected to be null, because with a
             // stock list the tolerance belongs to the part and not to the request.
             r.design.stock = {{4700, 0.01, 1}, {1500, 0.01, 2}};
             r.design.stockName = "odd \"stock\"\tlist.txt";
             r.design.range.reset();
             r.design.tol1.reset();
             r.design.tol2.reset();
             r.design.exclude = {910, 1100.5};
         },
         std::nullopt,
         {"\"series\": null", "\"values\": \"odd \\\"stock\\\"\\u0009list.txt\"", "\"range\": null",
          "\"exclude\": [910, 1100.5]", "\"tol1_with_drift\": null"}},
        {"a class search names the class that gave the pairs",
         [](StatisticsRequest& r) {
             // The class passed beside the request, 0.005, appears as tol1_with_drift, while tol1
             // itself stays null as the request left it.
             r.findClass = true;
             r.design.tol1.reset();
             r.design.tol2.reset();
         },
         0.005,
         {"\"tol1\": null", "\"tol1_with_drift\": 0.005", "\"find_class\": true"}},
        {"a class search without a class shows the finest class's misses",
         [](StatisticsRequest& r) {
             // With no class found the bands still need a tolerance, so the document shows the
             // finest class, 0.001.
             r.findClass = true;
             r.design.tol1.reset();
         },
         std::nullopt,
         {"\"tol1_with_drift\": 0.001", "\"tol2_with_drift\": 0.001"}},
        {"a yield listing records its sampling",
         [](StatisticsRequest& r) {
             r.acceptance.method = AcceptMethod::Yield;
             r.acceptance.minYieldPct = 99.5;
             // This flag decides the sort the document names: "yield" is written without
             // design.sort being set here.
             r.acceptance.sortByYield = true;
             r.acceptance.monteCarlo.samples = 5000;
             // The largest 64-bit seed has to be written as an integer. Passed through a double it
             // would round up to 18446744073709551616 and no longer repeat the run.
             r.acceptance.monteCarlo.seed = std::numeric_limits<std::uint64_t>::max();
             r.acceptance.monteCarlo.distribution = Distribution::Normal;
         },
         std::nullopt,
         {"\"sort\": \"yield\"", "\"accept\": \"yield\"", "\"min_yield_pct\": 99.5",
          "\"dist\": \"normal\"", "\"samples\": 5000", "\"seed\": 18446744073709551615"}},
        {"the worst case has no sampling, and the filters their values",
         [](StatisticsRequest& r) {
             r.design.topology = Topology::Adj;
             // The first number is written as ipin and the third as ipin_max, so the list does not
             // run from low to high.
             r.design.ipin = {50e-6, 20e-6, 100e-6};
             r.design.top = 3;
             r.design.rtotMax = 2e5;
             r.design.idivMin = 20e-6;
             r.design.sort = SortOrder::Current;
             r.design.targetCurrent = 1e-4;
         },
         std::nullopt,
         {"\"topology\": \"adj\"", "\"ipin\": 5e-05", "\"ipin_max\": 0.0001", "\"top\": 3",
          "\"rtot_max\": 200000", "\"idiv_min\": 2e-05", "\"bias_ratio\": null",
          "\"sort\": \"current\"", "\"target_current\": 0.0001", "\"accept\": \"worst\"",
          "\"min_yield_pct\": null", "\"seed\": null"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatisticsRequest request = Regulator();
        c.change(request);
        // The conditions come from the request and the class, so a result without rows will do and
        // the engine need not run. With no rows, the yield case needs no yields either.
        AcceptanceResult empty;
        empty.design.feasibleCount = 0;
        const std::string document = Document(request, empty, c.toleranceClass);
        for (const std::string& member : c.members) {
            // The newline and four spaces tie the member to the start of a line, so a key name
            // that merely ends in the same letters, or sits inside a row, does not match.
            EXPECT_NE(document.find("\n    " + member), std::string::npos) << member << "\n"
                                                                           << document;
        }
    }
}

// Legs of two and the board's values are conditions like any other, with their defaults when
// not asked for, and no leg forms without legs of two, which alone take them; the rows then
// carry their parts and the document the legs a side.
TEST(DesignDocument, legs_and_the_board_are_conditions_and_their_rows_name_their_parts) {
    const std::string plain = Document(Regulator(), RunAcceptance(Regulator().design, {}));
    for (const char* member :
         {"\"legs\": 1,", "\"leg_forms\": null,", "\"bom\": [],", "\"max_new\": null,"}) {
        EXPECT_NE(plain.find(std::string("\n    ") + member), std::string::npos) << member;
    }
    // With single parts the leg count is left out altogether, not written as null like the unused
    // conditions above.
    EXPECT_EQ(plain.find("leg_count"), std::string::npos);

    StatisticsRequest request = Regulator();
    request.design.legs = 2;
    request.design.legForms = LegForms::Series;
    // One value has a tolerance and the other has none, but the document lists just the
    // resistances, [4700, 10000]. The list's name is not expected in its place, unlike the stock
    // list's.
    request.design.bom = {{4700, std::nullopt, 1}, {10e3, 0.01, 2}};
    request.design.bomName = "board.txt";
    request.design.maxNew = 1;
    request.design.sort = SortOrder::New;
    request.design.top = 2;
    const AcceptanceResult result = RunAcceptance(request.design, request.acceptance);
    ASSERT_EQ(result.design.rows.size(), 2u);
    ASSERT_TRUE(result.design.rows[0].parts.has_value());
    const std::string document = Document(request, result);
    // The first piece runs over several lines on purpose: it fixes that legs, leg_forms and bom
    // stand in this order between exclude and tol1.
    for (const char* member :
         {"\"exclude\": [],\n    \"legs\": 2,\n    \"leg_forms\": \"series\",\n    \"bom\": [4700, "
          "10000],\n    \"tol1\":",
          "\"sort\": \"new\",", "\"top\": 2,\n    \"max_new\": 1,"}) {
        EXPECT_NE(document.find(std::string("\n    ") + member), std::string::npos)
            << member << "\n"
            << document;
    }
    EXPECT_NE(document.find("\n  \"value_count\": " + std::to_string(result.design.valueCount) +
                            ",\n  \"leg_count\": " + std::to_string(result.design.legCount) +
                            ",\n  \"tolerance_class\""),
              std::string::npos)
        << document;
    // A leg may be one value or two in series, so there are more legs than values to build them
    // from.
    EXPECT_GT(result.design.legCount, result.design.valueCount);
    EXPECT_NE(
        document.find("\n    " + AcceptedJsonLine(result.design.rows[0], nullptr, nullptr) + ",\n"),
        std::string::npos);
    EXPECT_NE(document.find("\"new_values\":"), std::string::npos);
}

TEST(DesignDocument, rows_without_their_bands_are_refused_before_anything_is_written) {
    StatisticsRequest request = Regulator();
    request.acceptance.method = AcceptMethod::Yield;
    AcceptanceResult result;
    // Two rows and two RSS bands but a single yield, so the missing yield is what gets refused.
    result.design.rows.resize(2);
    result.rss.resize(2);
    result.yieldPct.resize(1);
    std::ostringstream out;
    EXPECT_THROW(WriteDesignDocument(out, request, result), std::invalid_argument);
    // Shows that the sizes are checked before the first write, so a refused call leaves no half
    // document in the stream.
    EXPECT_EQ(out.str(), "");
    result.yieldPct.resize(2);
    // The rows now have their yields, so what is left to refuse is this one closest miss, added
    // without any figures.
    result.design.closestMisses.resize(1);
    EXPECT_THROW(WriteDesignDocument(out, request, result), std::invalid_argument);
}

TEST(JsonText, strings_escape_what_json_needs_and_replace_broken_utf8) {
    const struct {
        std::string text;
        const char* json;
    } cases[] = {
        {"plain.txt", "\"plain.txt\""},
        {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
        {std::string("line\nfeed\x01\x7f\0", 12), "\"line\\u000afeed\\u0001\\u007f\\u0000\""},
        {"\xe5\x9c\x96 \xce\xa9", "\"\xe5\x9c\x96 \xce\xa9\""},  // UTF-8 passes as it is
        {"\xff\xc3(\xe0\x80\x80", "\"\\ufffd\\ufffd(\\ufffd\\ufffd\\ufffd\""},  // not UTF-8
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},                          // a surrogate
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.json) << c.text;
    }
    std::string numbers;
    // JSON has no infinity, so null stands in and the volts formatter's text is not used. Both
    // calls append to the same string without a separator, hence "null3.2999999999999998".
    AppendJsonNumber(numbers, std::numeric_limits<double>::infinity(), AppendVolts);
    AppendJsonNumber(numbers, 3.3, AppendVolts);
    EXPECT_EQ(numbers, "null3.2999999999999998");
}

TEST(TextFormat, csv_cell_quotes_only_what_would_split_it) {
    // A comma, a quote, a line feed or a carriage return brings quotes around the cell, and quotes
    // inside are doubled. An empty text stays empty.
    const struct {
        const char* text;
        const char* csv;
    } cases[] = {
        {"VOUT_3V3", "VOUT_3V3"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.csv) << c.text;
}

TEST(TextFormat, percent_keeps_each_writers_digits) {
    // In doubles 0.07 * 100 is 7.000000000000001, which Shortest shows; MovedPoint shifts the
    // decimal point instead and gives 7, never an exponent, as 1e-7 shows. With at most four
    // decimals, 0.0000001 percent comes out as 0.
    const struct {
        double fraction;
        PercentDigits digits;
        const char* unit;
        const char* text;
    } cases[] = {
        {0.01, PercentDigits::Shortest, "%", "1%"},
        {0.07, PercentDigits::Shortest, "%", "7.000000000000001%"},
        {0.07, PercentDigits::MovedPoint, "%", "7%"},
        {1e-7, PercentDigits::MovedPoint, "%", "0.00001%"},
        {-0.125, PercentDigits::MovedPoint, "%", "-12.5%"},
        {12.5, PercentDigits::MovedPoint, "%", "1250%"},
        {0, PercentDigits::MovedPoint, "%", "0%"},
        {0.0123456789, PercentDigits::Significant6, "%", "1.23457%"},
        {0.0123456789, PercentDigits::Significant6, "", "1.23457"},
        {0.0125, PercentDigits::AtMost4Decimals, "", "1.25"},
        {1, PercentDigits::AtMost4Decimals, " %", "100 %"},
        {0.000000001, PercentDigits::AtMost4Decimals, "", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentText(c.fraction, c.digits, c.unit), c.text) << c.fraction;
    }
}

TEST(TextFormat, engineering_text_clamps_for_listings_and_keeps_an_exponent_for_windows) {
    // The separator comes before the prefix and remains when there is none, which is why "1e15 "
    // ends in a space.
    const EngineeringStyle windows{" ", "\u00b5", true};
    // The prefix follows the rounding: 999999 to four digits is 1000 k and so becomes 1 M, as
    // 9999.5 becomes 10k. Past the largest and smallest prefixes the default style keeps them,
    // 1000T and 0.025f, while this one turns to an exponent.
    const struct {
        double value;
        int significant;
        const EngineeringStyle* style;
        const char* text;
    } cases[] = {
        {80e-6, 3, nullptr, "80u"},           {9999.5, 4, nullptr, "10k"},
        {-4700, 4, nullptr, "-4.7k"},         {1e15, 4, nullptr, "1000T"},
        {2.5e-17, 4, nullptr, "0.025f"},      {100, 4, nullptr, "100"},
        {80e-6, 3, &windows, "80 \u00b5"},    {1e15, 4, &windows, "1e15 "},
        {-2.5e-17, 4, &windows, "-2.5e-17 "}, {999999, 4, &windows, "1 M"},
    };
    for (const auto& c : cases) {
        // A null style takes the overload without a style argument, so the default used by
        // listings is tested too.
        const std::string text = c.style != nullptr
                                     ? EngineeringText(c.value, c.significant, *c.style)
                                     : EngineeringText(c.value, c.significant);
        EXPECT_EQ(text, c.text) << c.value;
    }
}

}  // namespace
