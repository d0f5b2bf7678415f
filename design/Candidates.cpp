#include "design/Candidates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace rezmora::design {

namespace {

// Powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest double to digits x 10^exponent, so that 4.7k and 47 x 100 are the very same
// double whichever series they come from. One product or quotient of exact operands is
// correctly rounded; beyond the exact powers the decimal text is converted instead.
double DecimalValue(unsigned digits, int exponent) {
    if (exponent >= 0 && exponent <= 22) return digits * ExactPowersOfTen[exponent];
    if (exponent < 0 && exponent >= -22) return digits / ExactPowersOfTen[-exponent];
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double value = 0;
    std::from_chars(text, end, value);
    return value;
}
// Every value that has a marking code, with its code, ascending: looked up once per process
// instead of asking MarkingCode about each value of every listing.
struct CodedValue {
    double ohms;
    std::string code;
};

const std::vector<CodedValue>& CodedValues() {
    static const std::vector<CodedValue> table = [] {
        std::vector<CodedValue> coded;
        const ESeries series[] = {ESeries::E24, ESeries::E96};
        for (double ohms : SeriesValues(series, 1, 10e6)) {
            std::string code = MarkingCode(ohms);
            if (!code.empty()) coded.push_back({ohms, std::move(code)});
        }
        return coded;
    }();
    return table;
}

// MarkingCode(ohms), which accepts a value within a billionth of a coded one.
std::string CodeOf(double ohms) {
    const auto& coded = CodedValues();
    const auto above = std::lower_bound(coded.begin(), coded.end(), ohms,
                                        [](const CodedValue& c, double v) { return c.ohms < v; });
    for (auto it : {above, above == coded.begin() ? coded.end() : above - 1}) {
        if (it != coded.end() && std::fabs(ohms - it->ohms) <= 1e-9 * it->ohms) return it->code;
    }
    return {};
}

// Where the board's parts stand among values of equal resistance: first, so that a pair of the
// board's parts comes before the same pair of the list's.
bool CandidateBefore(const Candidate& a, const Candidate& b) {
    if (a.ohms != b.ohms) return a.ohms < b.ohms;
    return a.onBoard && !b.onBoard;
}

// The board's values join the values a design draws from, whatever the range: they are on the
// board already, each at its own tolerance, else its stock line's, else the design's. A board
// part as fine as the list's part of its value in both places takes its place; a coarser one
// cannot serve where the list's is asked for, so that part stays too, as a new value.
void AddBoardValues(const DesignRequest& request, std::vector<Candidate>& values) {
    if (request.bom.empty()) return;
    const double seriesTolerance = request.stock.empty() ? DefaultTolerance(request.series) : 0;
    const auto listed = static_cast<std::ptrdiff_t>(values.size());
    // A board of a hundred thousand values meets each of them against the list, the stock and
    // the board's values so far: each by bisection, in order of value, never by a walk.
    std::vector<double> excluded = request.exclude;
    std::sort(excluded.begin(), excluded.end());
    // The stock's lines with a tolerance, by value and then by line: the first line of a value
    // names its tolerance.
    std::vector<std::pair<double, std::size_t>> stockTolerances;
    for (std::size_t k = 0; k < request.stock.size(); ++k) {
        if (request.stock[k].tolerance) stockTolerances.emplace_back(request.stock[k].ohms, k);
    }
    std::sort(stockTolerances.begin(), stockTolerances.end());
    // The list's values ascend; the board's lines are ranked by value beside them, each with
    // the value of the part it placed (the list's, where it took a list part's place), NaN
    // where it placed none.
    const std::vector<StockValue>& bom = request.bom;
    std::vector<std::size_t> byOhms(bom.size());
    for (std::size_t k = 0; k < bom.size(); ++k) byOhms[k] = k;
    std::stable_sort(byOhms.begin(), byOhms.end(),
                     [&](std::size_t a, std::size_t b) { return bom[a].ohms < bom[b].ohms; });
    std::vector<std::size_t> rank(bom.size());
    for (std::size_t r = 0; r < bom.size(); ++r) rank[byOhms[r]] = r;
    std::vector<double> placed(bom.size(), std::numeric_limits<double>::quiet_NaN());
    const auto near = [](auto first, auto last, double ohms, auto key) {
        return std::lower_bound(first, last, ohms * (1 - 2e-9),
                                [&](const auto& e, double v) { return key(e) < v; });
    };
    for (std::size_t line = 0; line < bom.size(); ++line) {
        const StockValue& board = bom[line];
        if (std::binary_search(excluded.begin(), excluded.end(), board.ohms)) continue;
        const auto same = [&](const Candidate& c) { return SameOhms(c.ohms, board.ohms); };
        // A value the board lists twice is one part: an earlier line placed it.
        const auto placedBefore = [&](std::size_t r) {
            const std::size_t other = byOhms[r];
            return other < line && !std::isnan(placed[other]) &&
                   SameOhms(placed[other], board.ohms);
        };
        bool twice = false;
        for (std::size_t r = rank[line];
             r-- > 0 && bom[byOhms[r]].ohms >= board.ohms * (1 - 3e-9);) {
            twice = twice || placedBefore(r);
        }
        for (std::size_t r = rank[line] + 1;
             r < bom.size() && bom[byOhms[r]].ohms <= board.ohms * (1 + 3e-9); ++r) {
            twice = twice || placedBefore(r);
        }
        if (twice) continue;
        // A value of the stock list that the range left out is still the part the list names.
        std::optional<double> own = board.tolerance;
        if (!own) {
            std::size_t firstLine = request.stock.size();
            for (auto it = near(stockTolerances.begin(), stockTolerances.end(), board.ohms,
                                [](const auto& e) { return e.first; });
                 it != stockTolerances.end() && it->first <= board.ohms * (1 + 2e-9); ++it) {
                if (SameOhms(it->first, board.ohms)) firstLine = std::min(firstLine, it->second);
            }
            if (firstLine < request.stock.size()) own = request.stock[firstLine].tolerance;
        }
        const double t1 = own.value_or(request.tol1.value_or(seriesTolerance));
        const double t2 = own.value_or(request.tol2.value_or(seriesTolerance));
        const Candidate part{board.ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2,
                             true};
        auto list = near(values.begin(), values.begin() + listed, board.ohms,
                         [](const Candidate& c) { return c.ohms; });
        while (list != values.begin() + listed && list->ohms <= board.ohms * (1 + 2e-9) &&
               !same(*list)) {
            ++list;
        }
        if (list != values.begin() + listed && !same(*list)) list = values.begin() + listed;
        if (list != values.begin() + listed && t1 <= list->ownR1 && t2 <= list->ownR2) {
            const double ohms = list->ohms;  // the list's value, as its rows name it
            *list = part;
            list->ohms = ohms;
            placed[line] = ohms;
        } else {
            values.push_back(part);
            placed[line] = board.ohms;
        }
    }
    std::sort(values.begin(), values.end(), CandidateBefore);
}

}  // namespace

double SeriesTolerance(ESeries series) {
    switch (series) {
        case ESeries::E3: return 0.40;
        case ESeries::E6: return 0.20;
        case ESeries::E12: return 0.10;
        case ESeries::E24: return 0.05;
        case ESeries::E48: return 0.02;
        case ESeries::E96: return 0.01;
        case ESeries::E192: return 0.005;
    }
    return 0;
}

std::vector<double> SeriesValues(std::span<const ESeries> series, double lo, double hi) {
    std::vector<double> values;
    if (!(lo > 0) || !(hi >= lo) || !std::isfinite(hi)) return values;
    // Every decade the range touches, and one on either side for the rounding of log10.
    const int first = static_cast<int>(std::floor(std::log10(lo))) - 1;
    const int last = static_cast<int>(std::floor(std::log10(hi))) + 1;
    for (ESeries s : series) {
        const int digitPlaces = SeriesDigitScale(s) == 10 ? 1 : 2;
        for (int decade = first; decade <= last; ++decade) {
            for (std::uint16_t digits : SeriesDigits(s)) {
                const double value = DecimalValue(digits, decade - digitPlaces);
                if (value >= lo && value <= hi) values.push_back(value);
            }
        }
    }
    // One series comes out ascending already; a union is merged.
    if (series.size() > 1) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    }
    return values;
}

bool SameOhms(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

double DefaultTolerance(const std::vector<ESeries>& series) {
    double finest = 1;
    for (ESeries s : series) finest = std::min(finest, SeriesTolerance(s));
    return finest;
}

std::vector<Candidate> BuildCandidates(const DesignRequest& request, bool withCodes) {
    std::vector<Candidate> values;
    const auto excluded = [&](double ohms) {
        return std::find(request.exclude.begin(), request.exclude.end(), ohms) !=
               request.exclude.end();
    };
    if (request.stock.empty()) {
        const OhmRange range = request.range.value_or(DefaultRange);
        const double tolerance = DefaultTolerance(request.series);
        for (double ohms : SeriesValues(request.series, range.lo, range.hi)) {
            if (excluded(ohms)) continue;
            const double t1 = request.tol1.value_or(tolerance);
            const double t2 = request.tol2.value_or(tolerance);
            values.push_back({ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2, false});
        }
    } else {
        for (const StockValue& stock : request.stock) {
            if (excluded(stock.ohms)) continue;
            if (request.range &&
                !(stock.ohms >= request.range->lo && stock.ohms <= request.range->hi)) {
                continue;
            }
            const double t1 = stock.tolerance ? *stock.tolerance : request.tol1.value_or(0);
            const double t2 = stock.tolerance ? *stock.tolerance : request.tol2.value_or(0);
            values.push_back(
                {stock.ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2, false});
        }
        std::sort(values.begin(), values.end(),
                  [](const Candidate& a, const Candidate& b) { return a.ohms < b.ohms; });
        values.erase(
            std::unique(values.begin(), values.end(),
                        [](const Candidate& a, const Candidate& b) { return a.ohms == b.ohms; }),
            values.end());
    }
    AddBoardValues(request, values);
    if (withCodes) {
        for (Candidate& c : values) c.code = CodeOf(c.ohms);
    }
    return values;
}

}  // namespace rezmora::design
