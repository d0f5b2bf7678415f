#pragma once
// The picture of a Monte Carlo run's outputs: their count in bins over the samples' range. With
// an output window, no bin straddles one of its edges: the samples below, inside and above the
// window get bins of their own, so that the bins inside hold exactly the samples the run's yield
// counts and a picture can colour whole bins. Memory grows with the bins, never the samples.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "design/Design.h"

namespace rezmora::design {

// About this many bins over the samples' range: a picture a few hundred pixels wide still
// shows each, and 20,000 samples still fill the middle ones well.
inline constexpr std::size_t DefaultHistogramBins = 60;

struct HistogramBin {
    // Volts. A sample on the edge between two bins of one run counts in the upper one; the
    // window's own edges count inside it.
    double lo = 0;
    double hi = 0;
    std::size_t count = 0;
    bool inWindow = false;  // every sample of the bin lies inside the window; false without one
};

// The bins in ascending order, each one's hi the next one's lo: the samples below the window
// first, then those inside, then those above, each run of bins as wide as its samples reach.
struct OutputHistogram {
    std::vector<HistogramBin> bins;
};

// Counts the values into about `bins` bins of near equal width: each run that holds a sample,
// and the window's run wherever the window meets the samples' range, has at least one, so at
// most bins + 3 in all. No bins without values.
OutputHistogram HistogramOf(std::span<const double> values, std::optional<OutputWindow> window,
                            std::size_t bins = DefaultHistogramBins);

}  // namespace rezmora::design
