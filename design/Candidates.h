#pragma once
// The list of values a design draws its pairs from, with each value's tolerance in either place:
// shared by the engine and the checks of the request, which refuse a list that comes out empty.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/SeriesDigits.h"
#include "design/DesignRequest.h"

namespace rezmora::design {

struct Candidate {
    double ohms = 0;
    double tolR1 = 0;  // tolerance when the value is R1, the drift included
    double tolR2 = 0;  // tolerance when it is R2
    std::string code;  // marking code, empty where it has none
    // The part's own tolerance in each place, before the drift: what a bill of materials buys.
    double ownR1 = 0;
    double ownR2 = 0;
    // The board's own part (--bom), at the board's tolerance: it adds no value to the board.
    // Where the board's part is coarser than the list's in either place, the list's part of the
    // same value stays beside it as a new one, so one value may come twice.
    bool onBoard = false;
};

// The values of a union of series from lo to hi ohms inclusive, ascending, each once; every
// value is the double nearest its decimal value.
std::vector<double> SeriesValues(std::span<const ESeries> series, double lo, double hi);

// A series' own tolerance as a fraction (E3 40 %, E6 20 %, E12 10 %, E24 5 %, E48 2 %, E96 1 %,
// E192 0.5 %).
double SeriesTolerance(ESeries series);

// 1 kilohm to 1 megohm: where the series are drawn from when no range is given.
inline constexpr OhmRange DefaultRange{1e3, 1e6};

// The finest of the series' own tolerances: a union is bought at the class of its finest member.
double DefaultTolerance(const std::vector<ESeries>& series);

// Whether two resistances are the same value: within a billionth, as a value read from a list
// and the same value built from a series may differ in the last digits.
bool SameOhms(double a, double b);

// Ascending, without the excluded ones, with the board's values (--bom) as the board's parts:
// each list value once, except that a board part coarser than the list's part of its value in
// either place comes first beside it (the board's part then and the list's finer one are two
// parts of one value). Expects a request whose stock list gives every value a tolerance
// (directly or through tol1 and tol2) and never one value two tolerances;
// ValidateDesignRequest sees to both. Marking codes are looked up only withCodes.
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

// FirstFailing, galloping out from a guess before bisecting: a few tests when the guess is
// close, as it is when the previous search of a listing lies close by.
template <typename Test>
std::size_t FirstFailingNear(std::size_t lo, std::size_t hi, std::size_t guess, Test holds) {
    guess = std::clamp(guess, lo, hi);
    std::size_t step = 1;
    if (guess < hi && holds(guess)) {
        std::size_t from = guess + 1;  // holds just below from
        for (;;) {
            const std::size_t probe = from + step - 1;
            if (probe >= hi) return FirstFailing(from, hi, holds);
            if (!holds(probe)) return FirstFailing(from, probe, holds);
            from = probe + 1;
            step *= 2;
        }
    }
    std::size_t to = guess;  // fails at to, or to is hi
    for (;;) {
        if (to - lo <= step) return FirstFailing(lo, to, holds);
        const std::size_t probe = to - step;
        if (holds(probe)) return FirstFailing(probe + 1, to, holds);
        to = probe;
        step *= 2;
    }
}

}  // namespace rezmora::design
