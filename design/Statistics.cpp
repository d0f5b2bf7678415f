#include "design/Statistics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "design/Parallel.h"

namespace rezmora::design {

// ---- Temperature ---------------------------------------------------------------------------

double TemperatureDrift(double tcrPpm, TemperatureRange range) {
    const double span = std::max(std::fabs(range.lo - ReferenceTemperature),
                                 std::fabs(range.hi - ReferenceTemperature));
    return tcrPpm * 1e-6 * span;
}

double WidenedTolerance(double tolerance, double tcrPpm, TemperatureRange range) {
    return tolerance + TemperatureDrift(tcrPpm, range);
}

// ---- RSS band ------------------------------------------------------------------------------

RssBand RssBandOf(const ModelInputs& model, double r1, double r2) {
    return RssBandOf(model, r1, model.t1, r2, model.t2);
}

RssContributions RssContributionsOf(const ModelInputs& model, double r1, double t1, double r2,
                                    double t2) {
    // Both topologies are Vs x (1 + a/b) + I x a, with a the resistor from the output to the
    // pin that is not across the reference: R1 in fb, R2 in adj.
    const bool fb = model.topology == Topology::Fb;
    const double a = fb ? r1 : r2;
    const double ta = fb ? t1 : t2;
    const double b = fb ? r2 : r1;
    const double tb = fb ? t2 : t1;
    const double vs = model.vs.typ;
    const double i = model.ipin.typ;
    const double gain = 1 + a / b;

    const double cA = ta * a * std::fabs(vs / b + i);
    const double cB = tb * std::fabs(vs) * (a / b);
    RssContributions c;
    c.r1 = fb ? cA : cB;
    c.r2 = fb ? cB : cA;
    c.vsUp = (model.vs.max - vs) * gain;
    c.vsDown = (vs - model.vs.min) * gain;
    c.ipinUp = (model.ipin.max - i) * a;
    c.ipinDown = (i - model.ipin.min) * a;
    return c;
}

RssBand RssBandOf(const ModelInputs& model, double r1, double t1, double r2, double t2) {
    const RssContributions c = RssContributionsOf(model, r1, t1, r2, t2);
    // The squares are added with the resistor over the pin first, as they always were, so that
    // the band's bounds stay the very doubles every listing compared.
    const bool fb = model.topology == Topology::Fb;
    const double cA = fb ? c.r1 : c.r2;
    const double cB = fb ? c.r2 : c.r1;

    RssBand band;
    band.vnom = NominalVout(model, r1, r2);
    band.plus = std::sqrt(c.vsUp * c.vsUp + cA * cA + cB * cB + c.ipinUp * c.ipinUp);
    band.minus = std::sqrt(c.vsDown * c.vsDown + cA * cA + cB * cB + c.ipinDown * c.ipinDown);
    band.lo = band.vnom - band.minus;
    band.hi = band.vnom + band.plus;
    return band;
}

// ---- Monte Carlo ---------------------------------------------------------------------------

namespace {

// SplitMix64's finaliser: neighbouring block indices give unrelated generator seeds.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t BlockSeed(std::uint64_t seed, std::size_t block) {
    return Mix(seed + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(block) + 1));
}

// Doubles from the generator's bits, converted here because the standard distributions are
// free to differ between libraries.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : bits_(seed) {}

    // [0, 1) in steps of 2^-53.
    double Unit() { return static_cast<double>(bits_() >> 11) * 0x1p-53; }

    // [-1, 1), exactly: 2u - 1 needs no rounding.
    double Signed() { return 2 * Unit() - 1; }

    // A resistor's deviation as a fraction of its tolerance, in [-1, 1].
    double Deviation(Distribution distribution) {
        if (distribution == Distribution::Uniform) return Signed();
        for (;;) {
            // sigma = t/3: z/3 is the deviation; anything beyond the tolerance is drawn again.
            // Dividing before the check keeps t x w within t after rounding.
            const double w = Normal() / 3;
            if (w >= -1 && w <= 1) return w;
        }
    }

    // Uniform between a spread's bounds; the rounding of min + (max - min) u may step past max.
    double Within(const Spread& spread) {
        return std::min(spread.min + (spread.max - spread.min) * Unit(), spread.max);
    }

private:
    // Marsaglia's polar method; each accepted pair of points gives two normal values.
    double Normal() {
        if (haveSpare_) {
            haveSpare_ = false;
            return spare_;
        }
        double v1 = 0;
        double v2 = 0;
        double s = 0;
        do {
            v1 = Signed();
            v2 = Signed();
            s = v1 * v1 + v2 * v2;
        } while (s >= 1 || s == 0);
        const double f = std::sqrt(-2 * std::log(s) / s);
        spare_ = v2 * f;
        haveSpare_ = true;
        return v1 * f;
    }

    std::mt19937_64 bits_;
    double spare_ = 0;
    bool haveSpare_ = false;
};

struct Pair {
    const ModelInputs& model;
    double r1;
    double t1;
    double r2;
    double t2;
};

std::size_t BlockCount(std::size_t samples) {
    return (samples + SampleBlockSize - 1) / SampleBlockSize;
}

// Calls sink(output) for every sample of one block, in order.
template <typename Sink>
void RunBlock(const Pair& pair, const MonteCarloOptions& options, std::size_t block,
              std::size_t count, Sink&& sink) {
    Draws draws(BlockSeed(options.seed, block));
    const ModelInputs& model = pair.model;
    for (std::size_t k = 0; k < count; ++k) {
        // The factors stay within [1 - t, 1 + t] after rounding, the very factors the worst
        // case's corners use, so no sample can leave the worst-case band.
        const double w1 = draws.Deviation(options.distribution);
        const double w2 = draws.Deviation(options.distribution);
        const double vs = draws.Within(model.vs);
        const double i = draws.Within(model.ipin);
        const double r1 = pair.r1 * (1 + pair.t1 * w1);
        const double r2 = pair.r2 * (1 + pair.t2 * w2);
        sink(Vout(model.topology, r1, r2, vs, i));
    }
}

std::size_t BlockLength(std::size_t samples, std::size_t block) {
    return std::min(SampleBlockSize, samples - block * SampleBlockSize);
}

void FillBlock(const Pair& pair, const MonteCarloOptions& options, std::size_t block,
               std::span<double> out) {
    const std::size_t first = block * SampleBlockSize;
    double* target = out.data() + first;
    RunBlock(pair, options, block, BlockLength(out.size(), block),
             [&target](double v) { *target++ = v; });
}

// Fills every block, the threads taking the next free block until none is left; each block
// lands in its own place, so the outcome does not depend on which thread drew it.
void FillParallel(const Pair& pair, const MonteCarloOptions& options, std::span<double> out) {
    ForEachIndex(BlockCount(out.size()), options.threads,
                 [&](std::size_t block, bool) { FillBlock(pair, options, block, out); });
}

bool InWindow(double v, OutputWindow window) { return v >= window.lo && v <= window.hi; }

// The order statistic at index k of values partly ordered by earlier calls.
double OrderStatistic(std::vector<double>& values, std::size_t k) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

// Percentile of unordered values: the k-th and the least of those above it.
double UnorderedPercentile(std::vector<double>& values, double p) {
    const double h = static_cast<double>(values.size() - 1) * p / 100;
    const auto k = static_cast<std::size_t>(h);
    const double below = OrderStatistic(values, k);
    if (k + 1 >= values.size()) return below;
    const double above =
        *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(k) + 1, values.end());
    return below + (h - static_cast<double>(k)) * (above - below);
}

// The figures of a run's outputs; reorders them.
MonteCarloSummary Summarise(std::vector<double>& values, std::optional<OutputWindow> window) {
    MonteCarloSummary summary;
    const std::size_t n = values.size();
    summary.samples = n;

    // Sums in sample order, so the figures do not depend on the threads either.
    double sum = 0;
    for (double v : values) sum += v;
    summary.mean = sum / static_cast<double>(n);
    double squares = 0;
    for (double v : values) squares += (v - summary.mean) * (v - summary.mean);
    summary.stddev = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0;

    if (window) {
        summary.inWindow = static_cast<std::size_t>(std::count_if(
            values.begin(), values.end(), [&](double v) { return InWindow(v, *window); }));
        summary.yieldPct = YieldPercent(summary.inWindow, n);
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    summary.min = *lowest;
    summary.max = *highest;
    summary.low = UnorderedPercentile(values, LowPercentile);
    summary.high = UnorderedPercentile(values, HighPercentile);
    return summary;
}

}  // namespace

void SampleOutputs(const ModelInputs& model, double r1, double t1, double r2, double t2,
                   const MonteCarloOptions& options, std::span<double> out) {
    const Pair pair{model, r1, t1, r2, t2};
    for (std::size_t b = 0; b < BlockCount(out.size()); ++b) FillBlock(pair, options, b, out);
}

MonteCarloSummary MonteCarlo(const ModelInputs& model, double r1, double r2,
                             const MonteCarloOptions& options, std::optional<OutputWindow> window) {
    return MonteCarlo(model, r1, model.t1, r2, model.t2, options, window);
}

MonteCarloSummary MonteCarlo(const ModelInputs& model, double r1, double t1, double r2, double t2,
                             const MonteCarloOptions& options, std::optional<OutputWindow> window) {
    if (options.samples == 0) return {};
    std::vector<double> values(options.samples);
    FillParallel({model, r1, t1, r2, t2}, options, values);
    return Summarise(values, window);
}

MonteCarloPicture MonteCarloWithHistogram(const ModelInputs& model, double r1, double t1, double r2,
                                          double t2, const MonteCarloOptions& options,
                                          std::optional<OutputWindow> window, std::size_t bins) {
    if (options.samples == 0) return {};
    std::vector<double> values(options.samples);
    FillParallel({model, r1, t1, r2, t2}, options, values);
    MonteCarloPicture picture;
    picture.summary = Summarise(values, window);
    // Summarise reorders the values, which counting them into bins does not mind.
    picture.histogram = HistogramOf(values, window, bins);
    return picture;
}

std::size_t CountInWindow(const ModelInputs& model, double r1, double t1, double r2, double t2,
                          const MonteCarloOptions& options, OutputWindow window) {
    const Pair pair{model, r1, t1, r2, t2};
    std::size_t count = 0;
    for (std::size_t b = 0; b < BlockCount(options.samples); ++b) {
        RunBlock(pair, options, b, BlockLength(options.samples, b),
                 [&count, window](double v) { count += InWindow(v, window) ? 1 : 0; });
    }
    return count;
}

std::optional<std::size_t> CountInWindowUnlessOutside(const ModelInputs& model, double r1,
                                                      double t1, double r2, double t2,
                                                      const MonteCarloOptions& options,
                                                      OutputWindow window, std::size_t maxOutside) {
    const Pair pair{model, r1, t1, r2, t2};
    std::size_t count = 0;
    std::size_t drawn = 0;
    for (std::size_t b = 0; b < BlockCount(options.samples); ++b) {
        const std::size_t length = BlockLength(options.samples, b);
        RunBlock(pair, options, b, length,
                 [&count, window](double v) { count += InWindow(v, window) ? 1 : 0; });
        drawn += length;
        if (drawn - count > maxOutside || options.stop.stop_requested()) return std::nullopt;
    }
    return count;
}

std::size_t SamplesNeeded(double minYieldPct, std::size_t samples) {
    // A first guess from the product, then steps to the exact edge of the rounded comparison;
    // YieldPercent never falls as the count grows.
    const double guess = std::ceil(minYieldPct / 100 * static_cast<double>(samples));
    std::size_t k = guess > 0 ? std::min(static_cast<std::size_t>(guess), samples) : 0;
    while (k > 0 && YieldPercent(k - 1, samples) >= minYieldPct) --k;
    while (k <= samples && YieldPercent(k, samples) < minYieldPct) ++k;
    return k;
}

double YieldPercent(std::size_t inWindow, std::size_t samples) {
    // 100 x count is exact and the division rounds once, so a yield that is exactly P in
    // decimal becomes the very double that P's text converts to.
    return 100 * static_cast<double>(inWindow) / static_cast<double>(samples);
}

double Percentile(std::span<const double> ascending, double p) {
    if (ascending.empty()) return 0;
    const double h = static_cast<double>(ascending.size() - 1) * p / 100;
    const auto k = static_cast<std::size_t>(h);
    if (k + 1 >= ascending.size()) return ascending[k];
    return ascending[k] + (h - static_cast<double>(k)) * (ascending[k + 1] - ascending[k]);
}

// ---- Acceptance ----------------------------------------------------------------------------

bool WorstCaseAccepts(const WorstCase& worst, OutputWindow window) {
    return worst.vmin >= window.lo && worst.vmax <= window.hi;
}

bool RssAccepts(const RssBand& band, OutputWindow window) {
    return band.lo >= window.lo && band.hi <= window.hi;
}

bool YieldAccepts(double vnom, double yieldPct, double minYieldPct, OutputWindow window) {
    return InWindow(vnom, window) && yieldPct >= minYieldPct;
}

}  // namespace rezmora::design
