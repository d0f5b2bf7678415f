/*
 * Builds the standard resistor table as tab-separated text, computing each row from its series
 * digits so that values and codes cannot drift apart. ReferenceTableLines puts the E-24 section
 * before the E-96 one, each with a heading repeated once per decade, and ReferenceTableText joins
 * the lines for display in a memo.
 */
#include "ReferenceTable.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Significant digits of the series; every line of the table is derived from one of them.
constexpr std::array<int, 24> E24Digits = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                           33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// The order matters: a value's position, counted from 1, becomes the number in its code.
constexpr std::array<int, 96> E96Digits = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

std::string JoinCells(std::initializer_list<std::string> cells) {
    std::string line;
    bool first = true;
    for (const std::string& cell : cells) {
        if (!first) line += '\t';
        line += cell;
        first = false;
    }
    return line;
}

// The pair count must match the value and code pairs in the rows below: 7 for E24Line, 5 for
// E96Line.
std::string RepeatedHeading(int pairs) {
    std::string line;
    for (int i = 0; i < pairs; ++i) {
        if (i > 0) line += '\t';
        line += "阻值\t代码";
    }
    return line;
}

// Valid for 0 to 9 only; callers split numbers with / and % first.
std::string Digit(int digit) { return std::string(1, static_cast<char>('0' + digit)); }

// Seven decades from 1 ohm to 1 megohm; below 10 ohms the code puts an R where the point is.
std::string E24Line(int ab) {
    // For 47 the row runs 4.7 and 4R7, 47 and 470, 470 and 471, 4.7K and 472, up to 4.7M and 475.
    // The code's last digit counts the zeros after the two digits.
    const std::string a = Digit(ab / 10);
    const std::string b = Digit(ab % 10);
    const std::string digits = a + b;
    const std::string ohms = ab % 10 == 0 ? a : a + "." + b;
    return JoinCells({ohms, a + "R" + b,
                      digits, digits + "0",
                      digits + "0", digits + "1",
                      a + "." + b + "K", digits + "2",
                      digits + "K", digits + "3",
                      digits + "0K", digits + "4",
                      a + "." + b + "M", digits + "5"});
}

// Five decades from 10 ohms to 976 kilohms; the EIA-96 code is the series index followed by the
// multiplier letter of the decade.
std::string E96Line(int index, int abc) {
    const std::string a = Digit(abc / 100);
    const std::string b = Digit(abc / 10 % 10);
    const std::string c = Digit(abc % 10);
    const std::string digits = a + b + c;
    // Two digits are enough because the index ends at 96. Index 2 with 102 gives 10.2 and 02X, 102
    // and 02A, 1.02K and 02B, up to 102K and 02D.
    const std::string code = Digit(index / 10) + Digit(index % 10);
    // Tenths are only shown when there are any: 11 and 20, but 10.2.
    const std::string ohms = abc % 10 == 0 ? a + b : a + b + "." + c;
    return JoinCells({ohms, code + "X",
                      digits, code + "A",
                      a + "." + b + c + "K", code + "B",
                      a + b + "." + c + "K", code + "C",
                      digits + "K", code + "D"});
}

}  // namespace

std::vector<std::string> ReferenceTableLines() {
    std::vector<std::string> lines;
    // Exactly the number of lines pushed: 24 and 96 value rows plus 10 titles, headings and
    // blanks.
    lines.reserve(130);
    lines.push_back("RALEC\tISO-9001/ISO-14001     CHIP RESISTORS\t");
    lines.push_back("标准阻值表");
    lines.push_back("");
    lines.push_back("E-24 (±5%) Standard Resistance Table");
    lines.push_back(RepeatedHeading(7));
    for (int ab : E24Digits) lines.push_back(E24Line(ab));
    lines.push_back("");
    lines.push_back("");
    lines.push_back("E-96 (±1%) Standard Resistance Table");
    lines.push_back(RepeatedHeading(5));
    for (std::size_t k = 0; k < E96Digits.size(); ++k) {
        lines.push_back(E96Line(static_cast<int>(k) + 1, E96Digits[k]));
    }
    lines.push_back("");
    return lines;
}

// Newlines go between lines only, but the last line is empty, so the text still ends with one.
std::string ReferenceTableText() {
    std::string text;
    bool first = true;
    for (const std::string& line : ReferenceTableLines()) {
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}
