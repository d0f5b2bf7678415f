#pragma once
// Where an output window's edges lie for outputs computed in doubles. Every test of a pair
// against a window (the worst case, the RSS band, the nominal output, each Monte Carlo sample)
// and every listed margin goes through WindowEdges, so that a listing, the walk that checks it,
// the statistics, the analysis and the board all draw the edge in one place.
//
// Why the edges are not the bounds themselves: an output is the resistor values, the tolerances
// and the reference rounded to doubles and then put through a dozen rounded operations. 10.1k /
// 3.3k and 11.11k / 3.63k at 1 % from 0.8 V both have a lowest output of exactly 3.2 V, yet one
// comes out as 3.2 and the other as 3.1999999999999997; a design exactly on an edge would fit or
// not by the decade it is built at. So a value counts as inside when it lies within EdgeTolerance
// of the window, and a margin within it counts as zero.
//
// How wide: with u = 2^-53, each input carries up to 1 u (0.8, 1.02k) and each operation adds
// 1 u. The worst case of a pair of single values rounds 1 - t, 1 + t, the two products, the
// quotient, the sum with 1, the product with the reference and the pin current's term: about
// 9 u of the output, 3 u more from the inputs and 1 u for the bound's own text. A leg of
// two of mixed tolerances rounds each resistor's extreme and then its sum, product and quotient,
// which brings the whole to about 25 u. EdgeRelative is 32 u (16 x DBL_EPSILON, 3.6e-15 of the
// bound), above every one of these; measured over E96 values at several tolerances and
// references, single values and legs of two stay within 6 units in the last place of the exact
// output. (A pin current's term that cancels most of the output would carry more; no real
// divider is built that way.) A window 3.6e-15 of its bound wider accepts nothing a resistor
// could tell apart.
//
// The corner outputs are left as they are computed. Dividing the two nominal values first would
// make copies of whole-ohm values bit-identical where no pin current flows, but 1.02 or 10.2 are
// not exact in binary, legs of two round their sums and quotients, and a pin current makes the
// copies truly differ: only the tolerance gives the same answer everywhere.
//
// Every test is monotone in the value it checks, as the bounds' own comparisons were, so the
// bisections that find the runs of fitting partners still find exactly what a walk finds.

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/DesignRequest.h"

namespace rezmora::design {

// The rounding an output may carry, relative to its size (see above).
inline constexpr double EdgeRelative = 16 * std::numeric_limits<double>::epsilon();

// How far a value may lie beyond a bound and still count as on it.
inline double EdgeTolerance(double bound) { return EdgeRelative * std::fabs(bound); }

// A window with its tolerances, worked out once for the comparisons of a whole listing.
// The room to a bound is the difference as computed (vmin - lo, hi - vmax): a value is inside
// when neither room is below minus the bound's tolerance, and a room within that tolerance of
// zero is shown as zero, so that a pair that fits never shows a margin of -4e-16 and a pair
// whose margin shows 0 fits.
class WindowEdges {
public:
    explicit WindowEdges(const OutputWindow& window)
        : lo_(window.lo),
          hi_(window.hi),
          lowSlack_(-EdgeTolerance(window.lo)),
          highSlack_(-EdgeTolerance(window.hi)) {}

    bool LowOk(double lowest) const { return lowest - lo_ >= lowSlack_; }
    bool HighOk(double highest) const { return hi_ - highest >= highSlack_; }
    bool Within(double v) const { return LowOk(v) && HighOk(v); }
    bool Within(double lowest, double highest) const { return LowOk(lowest) && HighOk(highest); }

    // The rooms as listed: within the tolerance of zero, zero.
    double LowRoom(double lowest) const { return Shown(lowest - lo_, lowSlack_); }
    double HighRoom(double highest) const { return Shown(hi_ - highest, highSlack_); }
    // The margin: the smaller room. Each room only rises with its side's room as computed, so
    // along a run of partners the margin still climbs to where the rooms cross and then falls.
    double Margin(double lowest, double highest) const {
        const double low = LowRoom(lowest);
        const double high = HighRoom(highest);
        return low < high ? low : high;
    }

private:
    static double Shown(double room, double slack) { return room < 0 && room >= slack ? 0 : room; }

    double lo_;
    double hi_;
    double lowSlack_;  // minus each bound's tolerance
    double highSlack_;
};

// Whether lowest..highest (one value when they are equal) lies within the window's edges.
inline bool WithinWindow(double lowest, double highest, const OutputWindow& window) {
    return WindowEdges(window).Within(lowest, highest);
}

// Two margins relative to a window's half (the board's) that differ by less than this are
// equal: each carries the rounding of its outputs, EdgeTolerance of the window's larger bound,
// taken twice since both may be off.
inline double RelativeMarginTolerance(const OutputWindow& window) {
    const double half = (window.hi - window.lo) / 2;
    if (!(half > 0)) return 0;
    return 2 * EdgeTolerance(std::max(std::fabs(window.lo), std::fabs(window.hi))) / half;
}

}  // namespace rezmora::design
