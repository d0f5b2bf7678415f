#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "design/Design.h"

using namespace rezmora::design;

namespace {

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
    for (std::string cell; std::getline(in, cell, ',');) {
        if (cell != "333" && cell != "103") numbers.push_back(std::stod(cell));
    }
    const DesignRow r = Row();
    EXPECT_EQ(numbers, (std::vector{r.r1_ohm, r.r2_ohm, r.vnom_v, r.vmin_v, r.vmax_v, r.error_pct,
                                    r.margin_v, r.idiv_a, r.rtot_ohm, r.power_w}));
}

TEST(DesignWriter, json_lines_write_one_object_per_line_with_the_csv_keys) {
    DesignRow noCode = Row();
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
    broken.power_w = INFINITY;
    EXPECT_NE(JsonLine(broken).find("\"power_w\":null}"), std::string::npos);
}

TEST(DesignWriter, json_writes_one_array_of_the_lines_objects) {
    const std::string line = JsonLine(Row());
    EXPECT_EQ(Written(RowFormat::Json, {Row(), Row()}), "[\n  " + line + ",\n  " + line + "\n]\n");
    EXPECT_EQ(Written(RowFormat::Json, {}), "[]\n");
}

TEST(DesignWriter, text_aligns_the_columns_in_engineering_notation) {
    EXPECT_EQ(
        Written(RowFormat::Text, {Row()}),
        "  r1_ohm   r2_ohm code1 code2    vnom_v    vmin_v    vmax_v error_pct  margin_v   "
        "idiv_a rtot_ohm  power_w\n"
        "     33k      10k   333   103   3.44000   3.33691   3.54573    +4.242   0.16891      "
        "80u      43k     275u\n");
}

// The text cells of one row whose numbers are set by the caller.
std::vector<std::string> Cells(const DesignRow& row) {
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
    row.idiv_a = 999.6e-6;
    row.rtot_ohm = 9999.5;  // exactly a tie: to even
    row.power_w = 1.2345e-3;
    cells = Cells(row);
    EXPECT_EQ(cells[9], "1m");
    EXPECT_EQ(cells[10], "10k");
    EXPECT_EQ(cells[11], "1.23m");
    row.idiv_a = 999.4e-6;
    row.rtot_ohm = 9998.5;  // a tie that rounds down to even
    row.power_w = 0.5e-15;
    cells = Cells(row);
    EXPECT_EQ(cells[9], "999u");
    EXPECT_EQ(cells[10], "9.998k");
    EXPECT_EQ(cells[11], "0.5f");
}

}  // namespace
