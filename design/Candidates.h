#pragma once
// The list of values a design draws its pairs from, with each value's tolerance in either place:
// shared by the engine and the checks of the request, which refuse a list that comes out empty.

#include <cstddef>
#include <string>
#include <vector>

#include "design/Design.h"

namespace rezmora::design {

struct Candidate {
    double ohms = 0;
    double tolR1 = 0;  // tolerance when the value is R1
    double tolR2 = 0;  // tolerance when it is R2
    std::string code;  // marking code, empty where it has none
};

// 1 kilohm to 1 megohm: where the series are drawn from when no range is given.
inline constexpr OhmRange DefaultRange{1e3, 1e6};

// The finest of the series' own tolerances: a union is bought at the class of its finest member.
double DefaultTolerance(const std::vector<ESeries>& series);

// Whether two resistances are the same value: within a billionth, as a value read from a list
// and the same value built from a series may differ in the last digits.
bool SameOhms(double a, double b);

// Ascending, each value once, without the excluded ones, with the board's values (--bom) that
// the list lacks. Expects a request whose stock list
// gives every value a tolerance (directly or through tol1 and tol2) and never one value two
// tolerances; ValidateDesignRequest sees to both. Marking codes are looked up only withCodes.
std::vector<Candidate> BuildCandidates(const DesignRequest& request, bool withCodes = true);

// The first index in [lo, hi) where holds(index) is false, for a test that holds on a leading
// run of the ascending values and fails after it; hi when it holds throughout.
template <typename Test>
std::size_t FirstFailing(std::size_t lo, std::size_t hi, Test holds) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (holds(mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

}  // namespace rezmora::design
