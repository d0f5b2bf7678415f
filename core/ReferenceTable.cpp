#include "core/ReferenceTable.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/SeriesDigits.h"

namespace {

// The pieces with the separator between them and none after the last.
template <typename Range>
std::string Join(const Range& pieces, char separator) {
    std::string joined;
    bool first = true;
    for (const std::string& piece : pieces) {
        if (!first) joined += separator;
        joined += piece;
        first = false;
    }
    return joined;
}

std::string JoinCells(std::initializer_list<std::string> cells) { return Join(cells, '\t'); }

std::string RepeatedHeading(int pairs) {
    return Join(std::vector<std::string>(static_cast<std::size_t>(pairs), "阻值\t代码"), '\t');
}

std::string Digit(int digit) { return std::string(1, static_cast<char>('0' + digit)); }

// Seven decades from 1 ohm to 1 megohm; below 10 ohms the code puts an R where the point is.
std::string E24Line(int ab) {
    const std::string a = Digit(ab / 10);
    const std::string b = Digit(ab % 10);
    const std::string digits = a + b;
    const std::string ohms = ab % 10 == 0 ? a : a + "." + b;
    return JoinCells({ohms, a + "R" + b, digits, digits + "0", digits + "0", digits + "1",
                      a + "." + b + "K", digits + "2", digits + "K", digits + "3", digits + "0K",
                      digits + "4", a + "." + b + "M", digits + "5"});
}

// Five decades from 10 ohms to 976 kilohms; the EIA-96 code is the series index followed by the
// multiplier letter of the decade.
std::string E96Line(int index, int abc) {
    const std::string a = Digit(abc / 100);
    const std::string b = Digit(abc / 10 % 10);
    const std::string c = Digit(abc % 10);
    const std::string digits = a + b + c;
    const std::string code = Digit(index / 10) + Digit(index % 10);
    // Tenths are only shown when there are any: 11 and 20, but 10.2.
    const std::string ohms = abc % 10 == 0 ? a + b : a + b + "." + c;
    return JoinCells({ohms, code + "X", digits, code + "A", a + "." + b + c + "K", code + "B",
                      a + b + "." + c + "K", code + "C", digits + "K", code + "D"});
}

}  // namespace

std::vector<std::string> ReferenceTableLines() {
    std::vector<std::string> lines;
    lines.reserve(130);
    lines.push_back("RALEC\tISO-9001/ISO-14001     CHIP RESISTORS\t");
    lines.push_back("标准阻值表");
    lines.push_back("");
    lines.push_back("E-24 (±5%) Standard Resistance Table");
    lines.push_back(RepeatedHeading(7));
    for (int ab : rezmora::SeriesDigits(rezmora::ESeries::E24)) lines.push_back(E24Line(ab));
    lines.push_back("");
    lines.push_back("");
    lines.push_back("E-96 (±1%) Standard Resistance Table");
    lines.push_back(RepeatedHeading(5));
    const auto e96 = rezmora::SeriesDigits(rezmora::ESeries::E96);
    for (std::size_t k = 0; k < e96.size(); ++k) {
        lines.push_back(E96Line(static_cast<int>(k) + 1, e96[k]));
    }
    lines.push_back("");
    return lines;
}

std::string ReferenceTableText() { return Join(ReferenceTableLines(), '\n'); }
