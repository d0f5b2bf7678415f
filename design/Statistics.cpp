#include "design/Statistics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "design/Legs.h"
#include "design/Parallel.h"
#include "design/WindowEdges.h"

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

    // The factors stay within [1 - t, 1 + t] after rounding, the very factors the worst case's
    // corners use, so no sample can leave the worst-case band.
    void Draw(Draws& draws, Distribution distribution, double& d1, double& d2) const {
        const double w1 = draws.Deviation(distribution);
        const double w2 = draws.Deviation(distribution);
        d1 = r1 * (1 + t1 * w1);
        d2 = r2 * (1 + t2 * w2);
    }
};

// A leg drawn resistor by resistor: a single leg draws once, as Pair draws its resistor.
double DrawLeg(const ResistorLeg& leg, Draws& draws, Distribution distribution) {
    const double a = leg.a * (1 + leg.ta * draws.Deviation(distribution));
    if (leg.form == LegForm::Single) return a;
    const double b = leg.b * (1 + leg.tb * draws.Deviation(distribution));
    return LegOhms(leg.form, a, b);
}

struct LegPair {
    const ModelInputs& model;
    ResistorLeg r1;
    ResistorLeg r2;

    void Draw(Draws& draws, Distribution distribution, double& d1, double& d2) const {
        d1 = DrawLeg(r1, draws, distribution);
        d2 = DrawLeg(r2, draws, distribution);
    }
};

std::size_t BlockCount(std::size_t samples) {
    return (samples + SampleBlockSize - 1) / SampleBlockSize;
}

// Calls sink(output) for every sample of one block, in order.
template <typename Source, typename Sink>
void RunBlock(const Source& pair, const MonteCarloOptions& options, std::size_t block,
              std::size_t count, Sink&& sink) {
    Draws draws(BlockSeed(options.seed, block));
    const ModelInputs& model = pair.model;
    for (std::size_t k = 0; k < count; ++k) {
        double r1 = 0;
        double r2 = 0;
        pair.Draw(draws, options.distribution, r1, r2);
        const double vs = draws.Within(model.vs);
        const double i = draws.Within(model.ipin);
        sink(Vout(model.topology, r1, r2, vs, i));
    }
}

std::size_t BlockLength(std::size_t samples, std::size_t block) {
    return std::min(SampleBlockSize, samples - block * SampleBlockSize);
}

template <typename Source>
void FillBlock(const Source& pair, const MonteCarloOptions& options, std::size_t block,
               std::span<double> out) {
    const std::size_t first = block * SampleBlockSize;
    double* target = out.data() + first;
    RunBlock(pair, options, block, BlockLength(out.size(), block),
             [&target](double v) { *target++ = v; });
}

// Fills every block, the threads taking the next free block until none is left; each block
// lands in its own place, so the outcome does not depend on which thread drew it.
template <typename Source>
void FillParallel(const Source& pair, const MonteCarloOptions& options, std::span<double> out) {
    ForEachIndex(BlockCount(out.size()), options.threads,
                 [&](std::size_t block, bool) { FillBlock(pair, options, block, out); });
}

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
        const WindowEdges edges(*window);
        summary.inWindow = static_cast<std::size_t>(
            std::count_if(values.begin(), values.end(), [&](double v) { return edges.Within(v); }));
        summary.yieldPct = YieldPercent(summary.inWindow, n);
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    summary.min = *lowest;
    summary.max = *highest;
    summary.low = UnorderedPercentile(values, LowPercentile);
    summary.high = UnorderedPercentile(values, HighPercentile);
    return summary;
}

template <typename Source>
MonteCarloSummary SummaryOf(const Source& pair, const MonteCarloOptions& options,
                            std::optional<OutputWindow> window) {
    if (options.samples == 0) return {};
    std::vector<double> values(options.samples);
    FillParallel(pair, options, values);
    return Summarise(values, window);
}

template <typename Source>
MonteCarloPicture PictureOf(const Source& pair, const MonteCarloOptions& options,
                            std::optional<OutputWindow> window, std::size_t bins) {
    if (options.samples == 0) return {};
    std::vector<double> values(options.samples);
    FillParallel(pair, options, values);
    MonteCarloPicture picture;
    picture.summary = Summarise(values, window);
    // Summarise reorders the values, which counting them into bins does not mind.
    picture.histogram = HistogramOf(values, window, bins);
    return picture;
}

template <typename Source>
std::size_t CountOf(const Source& pair, const MonteCarloOptions& options, OutputWindow window) {
    std::size_t count = 0;
    const WindowEdges edges(window);
    for (std::size_t b = 0; b < BlockCount(options.samples); ++b) {
        RunBlock(pair, options, b, BlockLength(options.samples, b),
                 [&count, &edges](double v) { count += edges.Within(v) ? 1 : 0; });
    }
    return count;
}

template <typename Source>
std::optional<std::size_t> CountUnlessOutside(const Source& pair, const MonteCarloOptions& options,
                                              OutputWindow window, std::size_t maxOutside) {
    std::size_t count = 0;
    std::size_t drawn = 0;
    const WindowEdges edges(window);
    for (std::size_t b = 0; b < BlockCount(options.samples); ++b) {
        const std::size_t length = BlockLength(options.samples, b);
        RunBlock(pair, options, b, length,
                 [&count, &edges](double v) { count += edges.Within(v) ? 1 : 0; });
        drawn += length;
        if (drawn - count > maxOutside || options.stop.stop_requested()) return std::nullopt;
    }
    return count;
}

// One side's contributions from its resistors: each resistor's tolerance times its relative
// weight in the leg, (r_k / R) dR/dr_k, which is exactly 1 for a single leg.
struct LegWeights {
    double a = 0;
    double b = 0;
};

LegWeights WeightsOf(const ResistorLeg& leg) {
    switch (leg.form) {
        case LegForm::Single: return {leg.ta, 0};
        case LegForm::Series: {
            const double ohms = leg.a + leg.b;
            return {leg.ta * (leg.a / ohms), leg.tb * (leg.b / ohms)};
        }
        case LegForm::Parallel: {
            const double ohms = LegOhms(leg.form, leg.a, leg.b);
            return {leg.ta * (ohms / leg.a), leg.tb * (ohms / leg.b)};
        }
    }
    return {leg.ta, 0};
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
    return SummaryOf(Pair{model, r1, t1, r2, t2}, options, window);
}

MonteCarloPicture MonteCarloWithHistogram(const ModelInputs& model, double r1, double t1, double r2,
                                          double t2, const MonteCarloOptions& options,
                                          std::optional<OutputWindow> window, std::size_t bins) {
    return PictureOf(Pair{model, r1, t1, r2, t2}, options, window, bins);
}

std::size_t CountInWindow(const ModelInputs& model, double r1, double t1, double r2, double t2,
                          const MonteCarloOptions& options, OutputWindow window) {
    return CountOf(Pair{model, r1, t1, r2, t2}, options, window);
}

std::optional<std::size_t> CountInWindowUnlessOutside(const ModelInputs& model, double r1,
                                                      double t1, double r2, double t2,
                                                      const MonteCarloOptions& options,
                                                      OutputWindow window, std::size_t maxOutside) {
    return CountUnlessOutside(Pair{model, r1, t1, r2, t2}, options, window, maxOutside);
}

// ---- Legs of two ---------------------------------------------------------------------------

ResistorLeg LegOf(const LegParts& parts, double ta, double tb) {
    ResistorLeg leg{parts.form, parts.a_ohm, ta, 0, 0};
    if (parts.form != LegForm::Single) {
        leg.b = parts.b_ohm.value_or(0);
        leg.tb = tb;
    }
    return leg;
}

double LegNominal(const ResistorLeg& leg) { return LegOhms(leg.form, leg.a, leg.b); }

LegRssContributions RssContributionsOf(const ModelInputs& model, const ResistorLeg& r1,
                                       const ResistorLeg& r2) {
    // As RssContributionsOf for values, with a the leg from the output to the pin that is not
    // across the reference; each resistor's weighted tolerance takes the place of the value's
    // tolerance, in the same products, so that a single leg's weight of exactly t gives its
    // very contribution.
    const bool fb = model.topology == Topology::Fb;
    const double r1ohms = LegNominal(r1);
    const double r2ohms = LegNominal(r2);
    const double a = fb ? r1ohms : r2ohms;
    const double b = fb ? r2ohms : r1ohms;
    const LegWeights wa = WeightsOf(fb ? r1 : r2);
    const LegWeights wb = WeightsOf(fb ? r2 : r1);
    const double vs = model.vs.typ;
    const double i = model.ipin.typ;
    const double gain = 1 + a / b;

    const double slopeA = std::fabs(vs / b + i);
    const double cAa = wa.a * a * slopeA;
    const double cAb = wa.b * a * slopeA;
    const double cBa = wb.a * std::fabs(vs) * (a / b);
    const double cBb = wb.b * std::fabs(vs) * (a / b);
    LegRssContributions c;
    c.r1a = fb ? cAa : cBa;
    c.r1b = fb ? cAb : cBb;
    c.r2a = fb ? cBa : cAa;
    c.r2b = fb ? cBb : cAb;
    c.vsUp = (model.vs.max - vs) * gain;
    c.vsDown = (vs - model.vs.min) * gain;
    c.ipinUp = (model.ipin.max - i) * a;
    c.ipinDown = (i - model.ipin.min) * a;
    return c;
}

RssBand RssBandOf(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2) {
    const LegRssContributions c = RssContributionsOf(model, r1, r2);
    // The squares in RssBandOf's order, the leg over the pin first; a single leg's second
    // resistor adds an exact zero, so single legs keep the pair's very bounds.
    const bool fb = model.topology == Topology::Fb;
    const double aa = fb ? c.r1a : c.r2a;
    const double ab = fb ? c.r1b : c.r2b;
    const double ba = fb ? c.r2a : c.r1a;
    const double bb = fb ? c.r2b : c.r1b;
    const double resistors[4] = {aa, ab, ba, bb};
    const auto root = [&](double vs, double ipin) {
        double squares = vs * vs;
        for (double r : resistors) squares += r * r;
        return std::sqrt(squares + ipin * ipin);
    };

    RssBand band;
    band.vnom = NominalVout(model, LegNominal(r1), LegNominal(r2));
    band.plus = root(c.vsUp, c.ipinUp);
    band.minus = root(c.vsDown, c.ipinDown);
    band.lo = band.vnom - band.minus;
    band.hi = band.vnom + band.plus;
    return band;
}

void SampleOutputs(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2,
                   const MonteCarloOptions& options, std::span<double> out) {
    const LegPair pair{model, r1, r2};
    for (std::size_t b = 0; b < BlockCount(out.size()); ++b) FillBlock(pair, options, b, out);
}

MonteCarloSummary MonteCarlo(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2,
                             const MonteCarloOptions& options, std::optional<OutputWindow> window) {
    return SummaryOf(LegPair{model, r1, r2}, options, window);
}

MonteCarloPicture MonteCarloWithHistogram(const ModelInputs& model, const ResistorLeg& r1,
                                          const ResistorLeg& r2, const MonteCarloOptions& options,
                                          std::optional<OutputWindow> window, std::size_t bins) {
    return PictureOf(LegPair{model, r1, r2}, options, window, bins);
}

std::size_t CountInWindow(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2,
                          const MonteCarloOptions& options, OutputWindow window) {
    return CountOf(LegPair{model, r1, r2}, options, window);
}

std::optional<std::size_t> CountInWindowUnlessOutside(const ModelInputs& model,
                                                      const ResistorLeg& r1, const ResistorLeg& r2,
                                                      const MonteCarloOptions& options,
                                                      OutputWindow window, std::size_t maxOutside) {
    return CountUnlessOutside(LegPair{model, r1, r2}, options, window, maxOutside);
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
    return WithinWindow(worst.vmin, worst.vmax, window);
}

bool RssAccepts(const RssBand& band, OutputWindow window) {
    return WithinWindow(band.lo, band.hi, window);
}

bool YieldAccepts(double vnom, double yieldPct, double minYieldPct, OutputWindow window) {
    return WithinWindow(vnom, vnom, window) && yieldPct >= minYieldPct;
}

}  // namespace rezmora::design
