#pragma once
// The walk over every candidate pair that the acceptance listings share, whether the pairs are
// of single values or of legs. Internal to the engine.

#include <cstddef>

#include "design/Candidates.h"
#include "design/Model.h"
#include "design/WindowEdges.h"

namespace rezmora::design {

// Calls each(i1, i2) for every pair among `count` ascending values (or legs) with its nominal
// output inside the window and within the filters. With the other resistor fixed, the nominal
// output falls (or stays) as the resistor holding the reference grows, in the rounded
// arithmetic too, so each fixed value's partners inside the window form one run that two
// bisections find. The pairs come one at a time, so that a listing holds only what it keeps,
// whatever the number of candidates. Pairs gives Nominal(i1, i2) and PassesFilters(i1, i2).
template <typename Pairs, typename Each>
void ForEachCandidate(const Pairs& pairs, const OutputWindow& window, std::size_t count, bool fb,
                      Each each) {
    const WindowEdges edges(window);
    for (std::size_t outer = 0; outer < count; ++outer) {
        const auto nominal = [&](std::size_t k) {
            return fb ? pairs.Nominal(outer, k) : pairs.Nominal(k, outer);
        };
        const std::size_t from =
            FirstFailing(0, count, [&](std::size_t k) { return !edges.HighOk(nominal(k)); });
        const std::size_t to =
            FirstFailing(from, count, [&](std::size_t k) { return edges.LowOk(nominal(k)); });
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i1 = fb ? outer : k;
            const std::size_t i2 = fb ? k : outer;
            if (edges.Within(nominal(k)) && pairs.PassesFilters(i1, i2)) each(i1, i2);
        }
    }
}

}  // namespace rezmora::design
