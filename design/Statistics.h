#pragma once
// How a divider's output spreads beyond the guaranteed worst case: the root-sum-square band of
// the one-sided contributions, a Monte Carlo run over the tolerances and spreads with its yield
// inside an output window, and the widening of the tolerances by the resistors' temperature
// coefficient. Every random number comes from std::mt19937_64 and is turned into a double here,
// so a seed gives the same samples with every standard library and any number of threads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "design/Design.h"
#include "design/Histogram.h"
#include "design/Model.h"

namespace rezmora::design {

// ---- Temperature ---------------------------------------------------------------------------

// The temperature a resistor's tolerance holds at, degrees Celsius.
inline constexpr double ReferenceTemperature = 25;

// The operating temperatures, degrees Celsius, inclusive.
struct TemperatureRange {
    double lo = ReferenceTemperature;
    double hi = ReferenceTemperature;
};

// A tolerance (fraction) widened by the drift at the farther end of the range from 25 degrees:
// t + TCR x 1e-6 x max(|lo - 25|, |hi - 25|), TCR in ppm per degree.
double WidenedTolerance(double tolerance, double tcrPpm, TemperatureRange range);
// The drift alone, TCR x 1e-6 x max(|lo - 25|, |hi - 25|): t + TemperatureDrift(...) is the very
// double WidenedTolerance gives.
double TemperatureDrift(double tcrPpm, TemperatureRange range);

// ---- RSS band ------------------------------------------------------------------------------

// The nominal output and how far below and above it the quadrature sum of the one-sided
// contributions reaches: lo = vnom - minus, hi = vnom + plus.
struct RssBand {
    double vnom = 0;
    double minus = 0;
    double plus = 0;
    double lo = 0;
    double hi = 0;
};

// Each input's contribution is its deviation from nominal times the output's sensitivity to it:
// the reference and the pin current on the side their own spread reaches, each resistor by its
// tolerance on both sides. In `fb` (R1 over the pin), with Vs, I the typical values:
//   cVs+- = (Vs max|min - Vs) (1 + R1/R2), cR1 = t1 R1 |Vs/R2 + I|, cR2 = t2 Vs R1/R2,
//   cI+- = (I max|min - I) R1;
// `adj` holds the reference across R1, so R1 and R2 trade places in the same formulas.
RssBand RssBandOf(const ModelInputs& model, double r1, double r2);
// The same with the tolerances given per resistor.
RssBand RssBandOf(const ModelInputs& model, double r1, double t1, double r2, double t2);

// The one-sided contributions the band adds in quadrature, in volts, none negative: each
// resistor's counts on both sides, the reference's and the pin current's on the side their own
// spread reaches (minus = sqrt(vsDown^2 + r1^2 + r2^2 + ipinDown^2), plus with the Up ones).
struct RssContributions {
    double r1 = 0;
    double r2 = 0;
    double vsDown = 0;
    double vsUp = 0;
    double ipinDown = 0;
    double ipinUp = 0;
};
RssContributions RssContributionsOf(const ModelInputs& model, double r1, double t1, double r2,
                                    double t2);

// ---- Monte Carlo ---------------------------------------------------------------------------

enum class Distribution {
    Uniform,  // each resistor uniform within +-t
    Normal,   // each resistor normal with sigma = t/3, values beyond +-t drawn again
};

inline constexpr std::size_t DefaultSamples = 20'000;
// More samples than this would hold hundreds of megabytes and tell nothing new.
inline constexpr std::size_t MaxSamples = 10'000'000;
inline constexpr std::uint64_t DefaultSeed = 1;

// The samples are drawn in blocks of this many, each from its own generator seeded from the
// run's seed and the block's index, so that threads can share a run without changing it.
inline constexpr std::size_t SampleBlockSize = 1024;

struct MonteCarloOptions {
    std::size_t samples = DefaultSamples;
    std::uint64_t seed = DefaultSeed;
    Distribution distribution = Distribution::Uniform;
    unsigned threads = 0;  // 0: one per core
    // Asked to stop, a listing's counts end after their current block of samples; the caller
    // that asked throws their counts away (RunAcceptance throws AcceptanceStopped).
    std::stop_token stop;
};

// The percentiles of a normal distribution's +-3 sigma.
inline constexpr double LowPercentile = 0.135;
inline constexpr double HighPercentile = 99.865;

struct MonteCarloSummary {
    std::size_t samples = 0;
    double mean = 0;
    double stddev = 0;  // sample standard deviation (n - 1)
    double low = 0;     // LowPercentile, interpolated between neighbouring order statistics
    double high = 0;    // HighPercentile
    double min = 0;
    double max = 0;
    std::size_t inWindow = 0;  // samples inside the window, its bounds included
    double yieldPct = 0;       // 100 x inWindow / samples; 0 without a window
};

// The outputs of every sample, in the order of the run: out.size() samples of `options` (its
// sample count is not used). R1, R2, Vs and I are drawn per sample in that order; Vs and I
// uniform over their spreads.
void SampleOutputs(const ModelInputs& model, double r1, double t1, double r2, double t2,
                   const MonteCarloOptions& options, std::span<double> out);

// A full run over options.samples samples, threads as the options say.
MonteCarloSummary MonteCarlo(const ModelInputs& model, double r1, double r2,
                             const MonteCarloOptions& options,
                             std::optional<OutputWindow> window = std::nullopt);
MonteCarloSummary MonteCarlo(const ModelInputs& model, double r1, double t1, double r2, double t2,
                             const MonteCarloOptions& options,
                             std::optional<OutputWindow> window = std::nullopt);

// The same run, its outputs also counted into a histogram of about `bins` bins (Histogram.h)
// before they are dropped, so that the picture and the figures come from the very same samples.
struct MonteCarloPicture {
    MonteCarloSummary summary;
    OutputHistogram histogram;
};
MonteCarloPicture MonteCarloWithHistogram(const ModelInputs& model, double r1, double t1, double r2,
                                          double t2, const MonteCarloOptions& options,
                                          std::optional<OutputWindow> window, std::size_t bins);

// Only the number of samples inside the window, on the calling thread and without keeping the
// samples: the same count a full run reports, for listing many pairs side by side.
std::size_t CountInWindow(const ModelInputs& model, double r1, double t1, double r2, double t2,
                          const MonteCarloOptions& options, OutputWindow window);

// The same count, unless more than maxOutside samples fall outside the window: then nothing,
// as soon as a block of samples shows it. A listing that only needs to know whether a yield
// reaches its minimum stops there.
std::optional<std::size_t> CountInWindowUnlessOutside(const ModelInputs& model, double r1,
                                                      double t1, double r2, double t2,
                                                      const MonteCarloOptions& options,
                                                      OutputWindow window, std::size_t maxOutside);

// The fewest samples inside the window whose YieldPercent reaches minYieldPct; samples + 1
// when no count does.
std::size_t SamplesNeeded(double minYieldPct, std::size_t samples);

// 100 x inWindow / samples, computed so that a count exactly on a percentage compares equal to
// that percentage as typed.
double YieldPercent(std::size_t inWindow, std::size_t samples);

// The percentile p (0 to 100) of ascending values, interpolated linearly between the order
// statistics at (n - 1) x p / 100.
double Percentile(std::span<const double> ascending, double p);

// ---- Legs of two ---------------------------------------------------------------------------
// A side of the divider as the resistors it is made of, each at its own tolerance: one resistor
// (b and tb unused), or two in series or in parallel. The band and the runs below treat every
// resistor as its own source; a pair of single legs gives the very doubles the pair functions
// above give for the same values and tolerances.

struct ResistorLeg {
    LegForm form = LegForm::Single;
    double a = 0;
    double ta = 0;  // tolerance of a, as a fraction
    double b = 0;
    double tb = 0;
};

inline ResistorLeg SingleLeg(double ohms, double tolerance) {
    return {LegForm::Single, ohms, tolerance, 0, 0};
}
// A leg as a listing's row names it, with each part's tolerance.
ResistorLeg LegOf(const LegParts& parts, double ta, double tb);
// a, a + b, or a in parallel with b.
double LegNominal(const ResistorLeg& leg);

// The contributions of every resistor (zero for the second of a single leg), and of the
// reference and the pin current as RssContributionsOf gives them. A resistor r_k of a leg R
// moves R by dR/dr_k: 1 in series, (R/r_k)^2 in parallel, so its contribution is its tolerance
// times r_k dR/dr_k times the output's sensitivity to R.
struct LegRssContributions {
    double r1a = 0;
    double r1b = 0;
    double r2a = 0;
    double r2b = 0;
    double vsDown = 0;
    double vsUp = 0;
    double ipinDown = 0;
    double ipinUp = 0;
};
LegRssContributions RssContributionsOf(const ModelInputs& model, const ResistorLeg& r1,
                                       const ResistorLeg& r2);
RssBand RssBandOf(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2);

// The runs with every resistor drawn on its own, per sample in the order R1a, R1b, R2a, R2b
// (the second of a single leg not drawn), then Vs and I, so that single legs draw the samples
// the pair functions draw.
void SampleOutputs(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2,
                   const MonteCarloOptions& options, std::span<double> out);
MonteCarloSummary MonteCarlo(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2,
                             const MonteCarloOptions& options,
                             std::optional<OutputWindow> window = std::nullopt);
MonteCarloPicture MonteCarloWithHistogram(const ModelInputs& model, const ResistorLeg& r1,
                                          const ResistorLeg& r2, const MonteCarloOptions& options,
                                          std::optional<OutputWindow> window, std::size_t bins);
std::size_t CountInWindow(const ModelInputs& model, const ResistorLeg& r1, const ResistorLeg& r2,
                          const MonteCarloOptions& options, OutputWindow window);
std::optional<std::size_t> CountInWindowUnlessOutside(const ModelInputs& model,
                                                      const ResistorLeg& r1, const ResistorLeg& r2,
                                                      const MonteCarloOptions& options,
                                                      OutputWindow window, std::size_t maxOutside);

// ---- Acceptance ----------------------------------------------------------------------------
// A window's bounds count as inside, and so does a value within the rounding of one
// (EdgeTolerance in WindowEdges.h): the same edges every listing tests with.

// The guarantee: the worst case stays inside the window.
bool WorstCaseAccepts(const WorstCase& worst, OutputWindow window);
// The RSS band stays inside the window (and with it the nominal output).
bool RssAccepts(const RssBand& band, OutputWindow window);
// The nominal output lies inside the window and at least minYieldPct percent of the samples do.
bool YieldAccepts(double vnom, double yieldPct, double minYieldPct, OutputWindow window);

}  // namespace rezmora::design
