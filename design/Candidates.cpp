#include "design/Candidates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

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
    for (const StockValue& board : request.bom) {
        if (std::find(request.exclude.begin(), request.exclude.end(), board.ohms) !=
            request.exclude.end()) {
            continue;
        }
        const auto same = [&](const Candidate& c) { return SameOhms(c.ohms, board.ohms); };
        // A value the board lists twice is one part.
        if (std::any_of(values.begin(), values.end(),
                        [&](const Candidate& c) { return c.onBoard && same(c); })) {
            continue;
        }
        // A value of the stock list that the range left out is still the part the list names.
        std::optional<double> own = board.tolerance;
        for (const StockValue& stock : request.stock) {
            if (!own && stock.tolerance && SameOhms(stock.ohms, board.ohms)) own = stock.tolerance;
        }
        const double t1 = own.value_or(request.tol1.value_or(seriesTolerance));
        const double t2 = own.value_or(request.tol2.value_or(seriesTolerance));
        const Candidate part{board.ohms, t1 + request.drift1, t2 + request.drift2, {}, t1, t2,
                             true};
        const auto list = std::find_if(values.begin(), values.begin() + listed, same);
        if (list != values.begin() + listed && t1 <= list->ownR1 && t2 <= list->ownR2) {
            const double ohms = list->ohms;  // the list's value, as its rows name it
            *list = part;
            list->ohms = ohms;
        } else {
            values.push_back(part);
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
