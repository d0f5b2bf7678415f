#include "design/Histogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "design/WindowEdges.h"

namespace rezmora::design {

namespace {

// The samples below, inside and above the window; without a window every sample is Below's,
// which then stands for all of them.
enum Run : std::size_t { Below, Inside, Above, RunCount };

Run RunOf(double v, const std::optional<WindowEdges>& edges) {
    if (!edges) return Below;
    // The very comparisons the run's yield counts with: both edges inside.
    if (!edges->LowOk(v)) return Below;
    if (!edges->HighOk(v)) return Above;
    return Inside;
}

// One run's reach and its bins.
struct Span {
    double lo = 0;
    double hi = 0;
    std::size_t first = 0;  // index of its first bin
    std::size_t bins = 0;
};

// Which of a run's n bins over [lo, hi] holds v.
std::size_t BinWithin(double v, const Span& span) {
    const double width = span.hi - span.lo;
    if (!(width > 0)) return 0;
    const double x = (v - span.lo) / width * static_cast<double>(span.bins);
    if (!(x > 0)) return 0;
    if (!(x < static_cast<double>(span.bins))) return span.bins - 1;
    return static_cast<std::size_t>(x);
}

}  // namespace

OutputHistogram HistogramOf(std::span<const double> values, std::optional<OutputWindow> window,
                            std::size_t bins) {
    OutputHistogram histogram;
    if (values.empty()) return histogram;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double min = *lowest;
    const double max = *highest;

    // Each run reaches from its lowest to its highest sample's side of the window, clipped to
    // the samples' range, so that the runs meet edge to edge.
    std::array<Span, RunCount> spans{};
    std::array<bool, RunCount> held{};  // the runs that get bins
    std::optional<WindowEdges> edges;
    if (window) edges.emplace(*window);
    for (double v : values) held[RunOf(v, edges)] = true;
    // A window between samples keeps its (empty) bins, so that the runs still meet.
    if (window && window->lo <= max && window->hi >= min) held[Inside] = true;
    if (window) {
        // Clipped so that no span runs backwards: samples within the rounding of an edge count
        // as inside even when the window lies just beyond all of them.
        const double lo = std::clamp(window->lo, min, max);
        const double hi = std::clamp(window->hi, min, max);
        spans[Below] = {min, lo};
        spans[Inside] = {lo, hi};
        spans[Above] = {hi, max};
    } else {
        spans[Below] = {min, max};
    }

    // One width for every bin as near as the runs allow: each run gets the share of the bins
    // its reach asks for, rounded up.
    const double step = (max - min) / static_cast<double>(std::max<std::size_t>(bins, 1));
    std::size_t total = 0;
    for (std::size_t r = 0; r < RunCount; ++r) {
        if (!held[r]) continue;
        Span& span = spans[r];
        const double wanted = step > 0 ? std::ceil((span.hi - span.lo) / step) : 1;
        span.bins =
            static_cast<std::size_t>(std::clamp<double>(wanted, 1, static_cast<double>(bins) + 1));
        span.first = total;
        total += span.bins;
    }

    histogram.bins.resize(total);
    for (std::size_t r = 0; r < RunCount; ++r) {
        if (!held[r]) continue;
        const Span& span = spans[r];
        const double width = span.hi - span.lo;
        for (std::size_t k = 0; k < span.bins; ++k) {
            HistogramBin& bin = histogram.bins[span.first + k];
            const double n = static_cast<double>(span.bins);
            bin.lo = span.lo + width * static_cast<double>(k) / n;
            bin.hi =
                k + 1 == span.bins ? span.hi : span.lo + width * static_cast<double>(k + 1) / n;
            bin.inWindow = window && r == Inside;
        }
    }
    for (double v : values) {
        const Span& span = spans[RunOf(v, edges)];
        ++histogram.bins[span.first + BinWithin(v, span)].count;
    }
    return histogram;
}

}  // namespace rezmora::design
