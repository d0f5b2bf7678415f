#include "design/Candidates.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rezmora::design {

namespace {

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
