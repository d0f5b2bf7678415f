#pragma once
// One listing as a single JSON document, for a file that a script reads whole: the conditions
// the engine listed under, how many pairs it accepted, the rows and the closest misses.
// `rezmora-calc design --format json`, the designer window's JSON files and Python's
// DesignResult.to_json() all write it here, so that the same request gives the same text.

#include <optional>
#include <ostream>

#include "design/Acceptance.h"

namespace rezmora::design {

// Writes, two blanks an indent and each row on a line of its own:
//
//   {
//     "conditions": {...},
//     "feasible_count": 328,       every accepted pair, before top
//     "value_count": 289,          the values the pairs were drawn from
//     "leg_count": 82766,          only when the rows name their parts (ListsParts): the legs
//                                  a side built from the values
//     "tolerance_class": null,     with find_class: the loosest class with a pair (0.01 for 1 %)
//     "ratio_count": null,         with distinct_ratios: the distinct ratios among the accepted
//                                  pairs, before top
//     "rows": [{...}, ...],        the listed pairs
//     "closest_misses": []         when none is accepted, the pairs that come closest
//   }
//
// Rows and misses carry the keys of the JSON lines (AcceptedJsonLine): the RSS band for the Rss
// and Yield methods, the yield for Yield, and other_decades and other_r1_ohm last with one row
// per ratio; both lists are always there, empty when there is nothing to list. The conditions are
// the request as the engine saw it, keyed as the Python module's design() keywords: vout, window
// [lo, hi], vsense, vsense_min, vsense_max, ipin, ipin_min, ipin_max, topology, series (names, or
// null with a stock list), values (the stock list's name, or null), range [lo, hi] (the default one
// for a series; null for a whole stock list), exclude, legs (1 or 2), leg_forms, bom (the
// board's values in ohms, [] without), tol1 and tol2 (as given, or null),
// tol1_with_drift and tol2_with_drift (what the values that take tol1 and tol2 are judged at: the
// given, series' own or class tolerance plus the temperature drift; null when every value has its
// own), tcr1, tcr2 (ppm per degree), temp [lo, hi] (degrees C), idiv_min, idiv_max, rtot_min,
// rtot_max, bias_ratio, sort, target_current, top and max_new (null when not given), accept
// ("worst", "rss" or "yield"), min_yield_pct, dist, samples and seed (null but for yield),
// find_class and distinct_ratios. Units are volts, amps and ohms, tolerances fractions. Voltages
// have 17 significant digits, ohms are written out in full, every other number is in its shortest
// exact form, as in the rows.
//
// result holds the rows in the order they are to be written, with a band per row and per miss
// for Rss and Yield and a yield for Yield (else std::invalid_argument).
void WriteDesignDocument(std::ostream& out, const StatisticsRequest& request,
                         const AcceptanceResult& result,
                         std::optional<double> toleranceClass = std::nullopt);

}  // namespace rezmora::design
