/*
 * Checks the printed resistor table, which ReferenceTableLines gives as 130 lines of tab-separated
 * cells and ReferenceTableText as one string. Some tests compare chosen lines and cells literally;
 * others work out every value and its code as integers and hold them against each other, against
 * the neighbouring decades and against the series. Lines and their cells are reached through the
 * fixture by line number, so the layout constants below must agree with the table. Tests assert
 * the line count or cell count before they index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ReferenceTable.h"
#include "core/Series.h"

namespace {

// Line numbers count from 1, as a reader of the table counts them.
constexpr int FirstE24Line = 6;
// Both ends are included: 6 to 29 is 24 lines, and 34 to 129 is 96, one for each value of the
// series.
constexpr int LastE24Line = 29;
constexpr int FirstE96Line = 34;
constexpr int LastE96Line = 129;

// Empty cells are kept: a line ending in a tab yields an empty last cell, and an empty line yields
// one empty cell.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // On the last cell tab is npos, and the huge length that results is cut by substr to the
        // end of the line.
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

class ReferenceTableTest : public ::testing::Test {
protected:
    const std::vector<std::string> lines = ReferenceTableLines();

    const std::string& Line(int number) const {
        // A number of 0 or less wraps to a huge index, which at() answers with an exception, as it
        // does for a number past the end.
        return lines.at(static_cast<std::size_t>(number - 1));
    }
    std::vector<std::string> Cells(int number) const { return SplitCells(Line(number)); }
};

struct LineCase {
    int number;
    const char* text;
};

TEST_F(ReferenceTableTest, has_130_lines_with_blank_separators_and_an_empty_last_line) {
    ASSERT_EQ(lines.size(), 130u);
    EXPECT_EQ(Line(3), "");
    EXPECT_EQ(Line(30), "");
    EXPECT_EQ(Line(31), "");
    EXPECT_EQ(Line(130), "");
}

TEST_F(ReferenceTableTest, headings_and_the_first_and_last_value_lines_read_exactly) {
    const LineCase cases[] = {
        {1, "RALEC\tISO-9001/ISO-14001     CHIP RESISTORS\t"},
        {2, "标准阻值表"},
        {4, "E-24 (±5%) Standard Resistance Table"},
        {5, "阻值\t代码\t阻值\t代码\t阻值\t代码\t阻值\t代码\t阻值\t代码\t阻值\t代码\t阻值\t代码"},
        {6, "1\t1R0\t10\t100\t100\t101\t1.0K\t102\t10K\t103\t100K\t104\t1.0M\t105"},
        {29, "9.1\t9R1\t91\t910\t910\t911\t9.1K\t912\t91K\t913\t910K\t914\t9.1M\t915"},
        {32, "E-96 (±1%) Standard Resistance Table"},
        {33, "阻值\t代码\t阻值\t代码\t阻值\t代码\t阻值\t代码\t阻值\t代码"},
        {34, "10\t01X\t100\t01A\t1.00K\t01B\t10.0K\t01C\t100K\t01D"},
        {129, "97.6\t96X\t976\t96A\t9.76K\t96B\t97.6K\t96C\t976K\t96D"},
    };
    ASSERT_EQ(lines.size(), 130u);
    for (const LineCase& c : cases) EXPECT_EQ(Line(c.number), c.text) << "line " << c.number;
}

TEST_F(ReferenceTableTest, cells_that_drop_or_keep_a_fraction_read_exactly) {
    struct CellCase {
        int line;
        int cell;  // from 1
        const char* text;
    };
    // Odd cells hold values and even cells their codes, so cell 7 is the value of the fourth pair,
    // the first in kilo-ohms.
    const CellCase cases[] = {
        {7, 1, "1.1"},    // E24 11: a.b when b is not 0
        {13, 1, "2"},     // E24 20: a alone when b is 0 ...
        {13, 7, "2.0K"},  // ... but the kilo and mega cells keep the .0
        {13, 13, "2.0M"}, {13, 2, "2R0"},   {35, 1, "10.2"},  // E96 102
        {38, 1, "11"},                                        // E96 110: no trailing .0
        {38, 2, "05X"},   {63, 1, "20"},                      // E96 200
        {63, 5, "2.00K"}, {37, 5, "1.07K"},  // E96 107, the value an old version missed
        {37, 7, "10.7K"},
    };
    ASSERT_EQ(lines.size(), 130u);
    for (const CellCase& c : cases) {
        const std::vector<std::string> cells = Cells(c.line);
        ASSERT_GE(cells.size(), static_cast<std::size_t>(c.cell)) << "line " << c.line;
        EXPECT_EQ(cells[static_cast<std::size_t>(c.cell - 1)], c.text)
            << "line " << c.line << " cell " << c.cell;
    }
}

TEST_F(ReferenceTableTest, every_line_has_the_cells_of_its_section) {
    ASSERT_EQ(lines.size(), 130u);
    for (int number = 1; number <= 130; ++number) {
        // Headings and blank lines count as one cell, since they have no tab.
        std::size_t expected = 1;
        // The first line has two texts and ends in a tab, which adds an empty third cell.
        if (number == 1) expected = 3;
        // Seven decades of a value and its code.
        if (number == 5 || (number >= FirstE24Line && number <= LastE24Line)) expected = 14;
        // Five decades of a value and its code.
        if (number == 33 || (number >= FirstE96Line && number <= LastE96Line)) expected = 10;
        EXPECT_EQ(Cells(number).size(), expected) << "line " << number << ": " << Line(number);
    }
}

// A value cell in tenths of an ohm: digits with an optional point and a K or M suffix.
std::int64_t ValueTenths(const std::string& cell) {
    std::string digits = cell;
    // One ohm is ten tenths. The value doubles as the sign that no suffix was found, which decides
    // below whether a character is removed.
    std::int64_t multiplier = 10;
    if (!digits.empty() && digits.back() == 'K') multiplier = 10'000;
    if (!digits.empty() && digits.back() == 'M') multiplier = 10'000'000;
    if (multiplier != 10) digits.pop_back();
    std::int64_t divisor = 1;
    const std::size_t point = digits.find('.');
    if (point != std::string::npos) {
        EXPECT_LT(point + 1, digits.size()) << "trailing point in " << cell;
        for (std::size_t i = point + 1; i < digits.size(); ++i) divisor *= 10;
        digits.erase(point, 1);
    }
    EXPECT_FALSE(digits.empty()) << cell;
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << cell;
    // Multiplying before dividing keeps the fraction; the remainder check then fails on any value
    // finer than a tenth of an ohm.
    const std::int64_t scaled = std::stoll(digits) * multiplier;
    EXPECT_EQ(scaled % divisor, 0) << cell;
    return scaled / divisor;
}

// An exponent of 0 gives 1, which is what the first decade needs.
std::int64_t Pow10(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

TEST_F(ReferenceTableTest, e24_codes_mean_the_value_beside_them_and_decades_step_by_ten) {
    ASSERT_EQ(lines.size(), 130u);
    for (int number = FirstE24Line; number <= LastE24Line; ++number) {
        const std::vector<std::string> cells = Cells(number);
        ASSERT_EQ(cells.size(), 14u) << "line " << number;
        for (std::size_t pair = 0; pair < 7; ++pair) {
            const std::string& code = cells[2 * pair + 1];
            ASSERT_EQ(code.size(), 3u) << "line " << number << ": " << code;
            // aRb is a.b ohms; abN is ab followed by N zeros.
            const std::int64_t coded = code[1] == 'R' ? (code[0] - '0') * 10 + (code[2] - '0')
                                                      : ((code[0] - '0') * 10 + (code[1] - '0')) *
                                                            Pow10(code[2] - '0') * 10;
            const std::int64_t value = ValueTenths(cells[2 * pair]);
            EXPECT_EQ(value, coded)
                << "line " << number << ": " << cells[2 * pair] << " vs " << code;
            // Each pair is ten times the one before it, counted from the first cell of the line.
            // This catches a value and code that agree with each other but sit in the wrong
            // column.
            EXPECT_EQ(value, ValueTenths(cells[0]) * Pow10(static_cast<int>(pair)))
                << "line " << number << " cell " << 2 * pair + 1;
        }
    }
}

TEST_F(ReferenceTableTest, e96_codes_name_the_series_index_and_decade_of_the_value_beside_them) {
    ASSERT_EQ(lines.size(), 130u);
    const char letters[] = {'X', 'A', 'B', 'C', 'D'};
    for (int number = FirstE96Line; number <= LastE96Line; ++number) {
        const std::vector<std::string> cells = Cells(number);
        ASSERT_EQ(cells.size(), 10u) << "line " << number;
        for (std::size_t pair = 0; pair < 5; ++pair) {
            const std::string& code = cells[2 * pair + 1];
            ASSERT_EQ(code.size(), 3u) << "line " << number << ": " << code;
            const int index = (code[0] - '0') * 10 + (code[1] - '0');
            // The column alone fixes the letter: X for the first pair, D for the fifth.
            EXPECT_EQ(code[2], letters[pair]) << "line " << number;
            // These bounds keep the line looked up below inside the E96 section.
            ASSERT_GE(index, 1);
            ASSERT_LE(index, 96);
            // The code names a series value by its index; its three digits sit in that line's
            // ohm cell, and the letter multiplies them by 0.1 to 1000.
            const std::int64_t digits = std::stoll(Cells(FirstE96Line + index - 1)[2]);
            EXPECT_EQ(ValueTenths(cells[2 * pair]), digits * Pow10(static_cast<int>(pair)))
                << "line " << number << ": " << cells[2 * pair] << " vs " << code;
            // The lookup above would accept a value and code that moved together to another line;
            // this ties the index to the line's own place.
            EXPECT_EQ(index, number - FirstE96Line + 1) << "line " << number;
        }
    }
}

TEST_F(ReferenceTableTest, series_values_are_the_standard_ones) {
    ASSERT_EQ(lines.size(), 130u);
    // E24 as the 5% search knows it (its first decade, in kilo-ohms).
    for (int number = FirstE24Line; number <= LastE24Line; ++number) {
        const double kiloOhms = rezmora::SeriesE24[number - FirstE24Line];
        // Cell 2 is the second decade, 10 to 91, so 4.7 from the series matches 47. Rounding
        // absorbs the binary error of the product.
        EXPECT_EQ(std::stoll(Cells(number)[2]), std::llround(kiloOhms * 10)) << "line " << number;
    }
    // E96 follows the geometric rule exactly: value k is 10^(k/96) rounded to three digits.
    for (int number = FirstE96Line; number <= LastE96Line; ++number) {
        const int k = number - FirstE96Line;
        // For k = 1 the rule gives 102.4, so 102; for k = 95 it gives 976.3, so 976.
        EXPECT_EQ(std::stoll(Cells(number)[2]), std::llround(100.0 * std::pow(10.0, k / 96.0)))
            << "line " << number;
    }
}

TEST(ReferenceTableText, joins_the_lines_so_that_a_view_shows_all_130_with_the_empty_last) {
    const std::string text = ReferenceTableText();
    // 130 lines joined by newlines need 129 of them. The text therefore ends in a newline, after
    // which a view shows the empty last line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 129);
    EXPECT_TRUE(
        text.starts_with("RALEC\tISO-9001/ISO-14001     CHIP RESISTORS\t\n标准阻值表\n\nE-24"));
    EXPECT_TRUE(text.ends_with("\t976K\t96D\n"));
}

}  // namespace
