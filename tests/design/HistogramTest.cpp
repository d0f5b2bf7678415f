/*
 * Checks that a histogram splits its bins at the window's edges, so that adding up the bins marked
 * as inside gives the exact number of samples in the window. One set of 1001 evenly spaced samples
 * is run against windows that cover, cut or miss it, followed by the cases of no samples and of
 * equal samples.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "design/Design.h"
#include "design/Histogram.h"

using namespace rezmora::design;

namespace {

std::size_t CountOf(const OutputHistogram& h, bool insideOnly) {
    std::size_t n = 0;
    // The condition is read as (!insideOnly || bin.inWindow), so without the flag every bin
    // counts.
    for (const HistogramBin& bin : h.bins) n += !insideOnly || bin.inWindow ? bin.count : 0;
    return n;
}

}  // namespace

// The bins inside the window hold exactly the samples on or between its edges, wherever the
// window lies against the samples, and the bins stay few however narrow the window.
TEST(Histogram, bins_inside_the_window_hold_exactly_its_samples) {
    std::vector<double> values;
    for (int k = 0; k <= 1000; ++k) values.push_back(3 + k * 0.001);  // 3.000 to 4.000
    struct Case {
        const char* what;
        std::optional<OutputWindow> window;
        std::size_t inside;
    };
    // Edges taken from values are the very same doubles as the samples, so both ends must count:
    // 200 to 700 holds 501.
    const std::vector<Case> cases = {
        {"no window", std::nullopt, 0},
        {"edges on samples", OutputWindow{values[200], values[700]}, 501},
        {"window wider than the samples", OutputWindow{2, 5}, 1001},
        {"window below them", OutputWindow{1, 2}, 0},
        {"window above them", OutputWindow{5, 6}, 0},
        {"one sample wide", OutputWindow{values[500], values[500]}, 1},
        {"narrower than a bin, empty", OutputWindow{3.5004, 3.5008}, 0},
        {"narrower than a bin, one sample", OutputWindow{3.5009, 3.5011}, 1},
        {"on the lowest sample", OutputWindow{2, values[0]}, 1},
    };
    for (const Case& c : cases) {
        const OutputHistogram h = HistogramOf(values, c.window);
        EXPECT_EQ(CountOf(h, false), values.size()) << c.what;
        EXPECT_EQ(CountOf(h, true), c.inside) << c.what;
        EXPECT_LE(h.bins.size(), DefaultHistogramBins + 3) << c.what;
        EXPECT_EQ(h.bins.front().lo, 3) << c.what;
        EXPECT_EQ(h.bins.back().hi, 4) << c.what;
        for (std::size_t k = 1; k < h.bins.size(); ++k) {
            EXPECT_EQ(h.bins[k].lo, h.bins[k - 1].hi) << c.what << " bin " << k;
        }
    }
    EXPECT_TRUE(HistogramOf({}, std::nullopt).bins.empty());
    // Equal samples span no width, yet must give one bin instead of none.
    const std::vector<double> same(10, 3.3);
    const OutputHistogram one = HistogramOf(same, OutputWindow{3, 4});
    ASSERT_EQ(one.bins.size(), 1u);
    EXPECT_EQ(one.bins[0].count, 10u);
    EXPECT_TRUE(one.bins[0].inWindow);
}
