/*
 * Compares the text of the CSV, JSON Lines, JSON and aligned text writers with exact expected
 * strings. A fixed row, or three variants of it with resistor parts, goes through a writer into a
 * string stream, and the string is checked for order, digits, separators and line ends. Later
 * tests build their expectations from the single-line functions, whose own output is pinned by
 * literals first. The last test swaps single numbers in the row and reads back the text cells to
 * check rounding at ties and prefix changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "design/Acceptance.h"
#include "design/Design.h"
#include "design/TextFormat.h"

using namespace rezmora::design;

namespace {

// The figures agree with each other: 33k + 10k is 43k, 3.44 V across it draws 80 uA, and 3.44 V
// times 80 uA is 275.2 uW. The expected strings below repeat these values, so a change here has to
// be carried into them.
DesignRow Row() {
    DesignRow row;
    row.r1_ohm = 33e3;
    row.r2_ohm = 10e3;
    row.code1 = "333";
    row.code2 = "103";
    row.vnom_v = 3.44;
    row.vmin_v = 3.336906930693069;
    row.vmax_v = 3.545733333333334;
    row.error_pct = 4.2424242424242431;
    row.margin_v = 0.16890693069306916;
    row.idiv_a = 8e-5;
    row.rtot_ohm = 43e3;
    row.power_w = 0.00027520000000000001;
    return row;
}

// Returns everything WriteRows puts out, header and final newline included, so a missing or
// doubled line end fails the comparison too.
std::string Written(RowFormat format, const std::vector<DesignRow>& rows) {
    std::ostringstream out;
    WriteRows(out, format, rows);
    return out.str();
}

TEST(DesignWriter, csv_has_the_header_and_voltages_to_17_digits) {
    EXPECT_EQ(Written(RowFormat::Csv, {Row()}),
              "r1_ohm,r2_ohm,code1,code2,vnom_v,vmin_v,vmax_v,error_pct,margin_v,idiv_a,rtot_ohm,"
              "power_w\n"
              "33000,10000,333,103,3.4399999999999999,3.3369069306930692,3.5457333333333341,"
              "4.242424242424243,0.16890693069306917,8e-05,43000,0.0002752\n");
    // Written numbers read back as the very same doubles.
    const std::string line = CsvLine(Row());
    std::vector<double> numbers;
    std::istringstream in(line);
    // The two code cells look like numbers but are text, so they are left out by value. That works
    // because no numeric cell of this row is written as 333 or 103; ten numbers remain of the
    // twelve cells.
    for (std::string cell; std::getline(in, cell, ',');) {
        if (cell != "333" && cell != "103") numbers.push_back(std::stod(cell));
    }
    const DesignRow r = Row();
    // Exact equality of doubles is intended. It holds for both ways of writing: vnom_v takes 17
    // digits, 3.4399999999999999, while power_w takes the short form 0.0002752.
    EXPECT_EQ(numbers, (std::vector{r.r1_ohm, r.r2_ohm, r.vnom_v, r.vmin_v, r.vmax_v, r.error_pct,
                                    r.margin_v, r.idiv_a, r.rtot_ohm, r.power_w}));
}

TEST(DesignWriter, json_lines_write_one_object_per_line_with_the_csv_keys) {
    DesignRow noCode = Row();
    // An empty code still has to appear as an empty string, so that every object keeps the same
    // keys.
    noCode.code2.clear();
    noCode.r2_ohm = 10.2;
    EXPECT_EQ(Written(RowFormat::JsonLines, {Row(), noCode}),
              "{\"r1_ohm\":33000,\"r2_ohm\":10000,\"code1\":\"333\",\"code2\":\"103\","
              "\"vnom_v\":3.4399999999999999,\"vmin_v\":3.3369069306930692,"
              "\"vmax_v\":3.5457333333333341,\"error_pct\":4.242424242424243,"
              "\"margin_v\":0.16890693069306917,\"idiv_a\":8e-05,\"rtot_ohm\":43000,"
              "\"power_w\":0.0002752}\n"
              "{\"r1_ohm\":33000,\"r2_ohm\":10.2,\"code1\":\"333\",\"code2\":\"\","
              "\"vnom_v\":3.4399999999999999,\"vmin_v\":3.3369069306930692,"
              "\"vmax_v\":3.5457333333333341,\"error_pct\":4.242424242424243,"
              "\"margin_v\":0.16890693069306917,\"idiv_a\":8e-05,\"rtot_ohm\":43000,"
              "\"power_w\":0.0002752}\n");
    DesignRow broken = Row();
    // JSON has no literal for infinity, so the writer must put null in its place to keep the line
    // parseable.
    broken.power_w = INFINITY;
    EXPECT_NE(JsonLine(broken).find("\"power_w\":null}"), std::string::npos);
}

TEST(DesignWriter, json_writes_one_array_of_the_lines_objects) {
    const std::string line = JsonLine(Row());
    EXPECT_EQ(Written(RowFormat::Json, {Row(), Row()}), "[\n  " + line + ",\n  " + line + "\n]\n");
    // Without rows the array closes on the same line, with no blank line or stray comma between
    // the brackets.
    EXPECT_EQ(Written(RowFormat::Json, {}), "[]\n");
}

TEST(DesignWriter, text_aligns_the_columns_in_engineering_notation) {
    // Numbers are right-aligned under their headings, and the error carries its sign even when
    // positive, as in +4.242.
    EXPECT_EQ(
        Written(RowFormat::Text, {Row()}),
        "  r1_ohm   r2_ohm code1 code2    vnom_v    vmin_v    vmax_v error_pct  margin_v   "
        "idiv_a rtot_ohm  power_w\n"
        "     33k      10k   333   103   3.44000   3.33691   3.54573    +4.242   0.16891      "
        "80u      43k     275u\n");
}

// Three rows of a listing with parts: R1 of two in series, R2 of two in parallel, and a pair of
// single values, with some of their parts the board's. The writers take the numbers as given.
std::vector<DesignRow> RowsWithParts() {
    std::vector<DesignRow> rows(3, Row());
    rows[0].r1_ohm = 12.2e3;
    rows[0].r2_ohm = 3.9e3;
    rows[0].code1 = "103 + 222";
    rows[0].code2 = "392";
    // Each leg lists its two values, its form and whether the first and the second value are the
    // board's. The closing 3 and 1 are the parts and the new values: 10k and 3.9k are the board's,
    // which leaves only 2.2k new.
    rows[0].parts = RowParts{
        {10e3, 2.2e3, LegForm::Series, true, false}, {3.9e3, {}, LegForm::Single, true}, 3, 1};
    // Two in parallel give 470e6 / 57e3, about 8245.614 ohms, a value with no short decimal form.
    // The voltages stay those of Row(), which lets the test below reuse one common tail for all
    // three rows.
    rows[1].r2_ohm = 10e3 * 47e3 / (10e3 + 47e3);
    rows[1].code2 = "103 \u2225 473";
    rows[1].parts = RowParts{
        {33e3, {}, LegForm::Single, true}, {10e3, 47e3, LegForm::Parallel, true, true}, 3, 0};
    rows[2].parts = RowParts{{33e3, {}, LegForm::Single}, {10e3, {}, LegForm::Single}, 2, 2};
    return rows;
}

TEST(DesignWriter, rows_with_parts_add_the_part_columns_after_the_base_columns) {
    const std::vector<DesignRow> rows = RowsWithParts();
    const std::string base = CsvLine(Row());
    // Everything from vnom_v on, with its leading comma. The three rows differ from Row() only
    // before this point and in the part columns after it.
    const std::string tail = base.substr(base.find(",3.4399999999999999"));
    EXPECT_EQ(Written(RowFormat::Csv, rows),
              CsvHeader(false) +
                  ",r1a_ohm,r1b_ohm,r1_form,r2a_ohm,r2b_ohm,r2_form,parts,new_values,on_board\n"
                  "12200,3900,103 + 222,392" +
                  tail + ",10000,2200,series,3900,,single,3,1,R1a R2\n" +
                  "33000,8245.61403508772,333,103 \u2225 473" + tail +
                  ",33000,,single,10000,47000,parallel,3,0,R1 R2a R2b\n" + base +
                  ",33000,,single,10000,,single,2,2,\n");

    const std::string json = JsonLine(rows[0]);
    EXPECT_EQ(json.rfind("{\"r1_ohm\":12200,\"r2_ohm\":3900,\"code1\":\"103 + 222\",", 0), 0u);
    // Taking the rest of the line up to its end also proves that nothing follows on_board. A
    // single leg has no second value, which is null here and an empty cell in the CSV, and its
    // place is named R2 rather than R2a.
    EXPECT_EQ(json.substr(json.find(",\"r1a_ohm\"")),
              ",\"r1a_ohm\":10000,\"r1b_ohm\":2200,\"r1_form\":\"series\",\"r2a_ohm\":3900,"
              "\"r2b_ohm\":null,\"r2_form\":\"single\",\"parts\":3,\"new_values\":1,"
              "\"on_board\":\"R1a R2\"}");
    EXPECT_NE(JsonLine(rows[2]).find("\"new_values\":2,\"on_board\":\"\"}"), std::string::npos);
    EXPECT_NE(
        JsonLine(rows[1]).find("\"r2a_ohm\":10000,\"r2b_ohm\":47000,\"r2_form\":\"parallel\""),
        std::string::npos);
    EXPECT_EQ(Written(RowFormat::JsonLines, rows),
              JsonLine(rows[0]) + "\n" + JsonLine(rows[1]) + "\n" + JsonLine(rows[2]) + "\n");
    EXPECT_EQ(Written(RowFormat::Json, rows), "[\n  " + JsonLine(rows[0]) + ",\n  " +
                                                  JsonLine(rows[1]) + ",\n  " + JsonLine(rows[2]) +
                                                  "\n]\n");

    // The RSS band follows the part columns.
    const std::vector<RssBand> bands(3, RssBand{.lo = 3.3, .hi = 3.5});
    std::ostringstream csv;
    WriteAcceptedRows(csv, RowFormat::Csv, rows, &bands, nullptr);
    EXPECT_EQ(csv.str().substr(0, csv.str().find('\n')), CsvHeader(true) + ",rss_lo_v,rss_hi_v");
    EXPECT_EQ(CsvHeader(true), ListingCsvHeader(true, false, false, false));
    // The limits are formatted by AppendVolts, so the checks below concern where the band stands
    // in the line and not how its digits are written.
    std::string lo;
    std::string hi;
    AppendVolts(lo, 3.3);
    AppendVolts(hi, 3.5);
    EXPECT_NE(csv.str().find(",series,3900,,single,3,1,R1a R2," + lo + ',' + hi + '\n'),
              std::string::npos)
        << csv.str();
    EXPECT_NE(AcceptedJsonLine(rows[0], &bands[0], nullptr)
                  .find("\"on_board\":\"R1a R2\",\"rss_lo_v\":" + lo + ",\"rss_hi_v\":" + hi + '}'),
              std::string::npos);
}

// The legs and their codes in the text, and the places of the board's parts, every column as
// wide as its widest cell counted in characters: "∥" is three bytes but one column.
TEST(DesignWriter, text_shows_the_legs_aligned_by_their_width_on_screen) {
    // The r2_ohm column is nine characters wide because of "10k ∥ 47k", which takes eleven bytes;
    // padding by bytes would shift that row by two. A row with none of the board's parts shows a
    // dash, where CSV and JSON leave on_board empty.
    EXPECT_EQ(Written(RowFormat::Text, RowsWithParts()),
              "    r1_ohm    r2_ohm     code1     code2    vnom_v    vmin_v    vmax_v error_pct "
              " margin_v   idiv_a rtot_ohm  power_w parts new      board\n"
              "10k + 2.2k      3.9k 103 + 222       392   3.44000   3.33691   3.54573    +4.242 "
              "  0.16891      80u      43k     275u     3   1     R1a R2\n"
              "       33k 10k \u2225 47k       333 103 \u2225 473   3.44000   3.33691   3.54573    "
              "+4.242   0.16891      80u      43k     275u     3   0 R1 R2a R2b\n"
              "       33k       10k       333       103   3.44000   3.33691   3.54573    +4.242 "
              "  0.16891      80u      43k     275u     2   2          -\n");
    // The values keep the order they are given in, so a smaller first value stays first.
    EXPECT_EQ(LegText({10e3, 47e3, LegForm::Parallel}), "10k \u2225 47k");
    EXPECT_EQ(LegText({2.2e3, 10e3, LegForm::Series}), "2.2k + 10k");
    EXPECT_EQ(LegText({4.7e3, {}, LegForm::Single}), "4.7k");
}

// The text cells of one row whose numbers are set by the caller.
std::vector<std::string> Cells(const DesignRow& row) {
    // Drops the header line and splits the rest at whitespace. The index of a cell matches its
    // column only for rows without parts, since a leg such as "10k + 2.2k" would fall into three
    // cells.
    const std::string text = Written(RowFormat::Text, {row});
    std::istringstream in(text.substr(text.find('\n') + 1));
    std::vector<std::string> cells;
    for (std::string cell; in >> cell;) cells.push_back(cell);
    return cells;
}

TEST(DesignWriter, text_rounds_each_number_at_its_last_digit) {
    const struct {
        double ohms;
        const char* text;
    } ohms[] = {{4700, "4.7k"},  {10.2, "10.2"}, {1e6, "1M"}, {0.47, "0.47"},    {249e3, "249k"},
                {1.5e9, "1.5G"}, {999, "999"},   {1e3, "1k"}, {10.2e3, "10.2k"}, {0.001, "0.001"}};
    // Resistances below one ohm keep plain decimals, 0.47 and not 470m, unlike the current and
    // power cells further down, which do use small prefixes.
    for (const auto& o : ohms) {
        DesignRow row = Row();
        row.r1_ohm = o.ohms;
        EXPECT_EQ(Cells(row)[0], o.text) << o.ohms;
    }

    // Voltages at five decimals: just below a tie rounds down, an exact binary tie to even.
    DesignRow row = Row();
    row.vnom_v = 3.3369149999;
    row.vmin_v = 3.3369150001;
    row.vmax_v = 0.000005;    // the double nearest 5e-6 lies just above the tie
    row.error_pct = -0.0625;  // exactly representable: a real tie at the third decimal
    // Rounds to zero at five decimals, yet the minus sign has to survive, so a slightly negative
    // margin can still be told from a positive one.
    row.margin_v = -0.0000049;
    auto cells = Cells(row);
    EXPECT_EQ(cells[4], "3.33691");
    EXPECT_EQ(cells[5], "3.33692");
    EXPECT_EQ(cells[6], "0.00001");
    EXPECT_EQ(cells[7], "-0.062");
    EXPECT_EQ(cells[8], "-0.00000");

    // Engineering cells: three significant digits for current and power, four for Rtot, with a
    // carry into the next prefix.
    row = Row();
    // At three digits 999.6u becomes 1000u, which must be shown as 1m. The prefix therefore has to
    // be settled after rounding; 999.4u below stays 999u.
    row.idiv_a = 999.6e-6;
    row.rtot_ohm = 9999.5;  // exactly a tie: to even
    row.power_w = 1.2345e-3;
    cells = Cells(row);
    EXPECT_EQ(cells[9], "1m");
    EXPECT_EQ(cells[10], "10k");
    EXPECT_EQ(cells[11], "1.23m");
    row.idiv_a = 999.4e-6;
    row.rtot_ohm = 9998.5;  // a tie that rounds down to even
    // Half a femtowatt is still written with the prefix f, as a fraction, instead of moving to a
    // smaller prefix.
    row.power_w = 0.5e-15;
    cells = Cells(row);
    EXPECT_EQ(cells[9], "999u");
    EXPECT_EQ(cells[10], "9.998k");
    EXPECT_EQ(cells[11], "0.5f");
}

}  // namespace
