#pragma once
// Every option text the engine takes, turned into its request: the design's, the statistics'
// that `rezmora-calc design` adds, and the analysis of one pair. Each throws DesignOptionError
// naming the option and the text. The command line, the designer window and the Python module
// all go through here, so a bad value gets the same message everywhere. Keywords (fb, normal,
// rss, csv, ...) are read in either letter case.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/Acceptance.h"
#include "design/Analysis.h"
#include "design/Design.h"
#include "design/DesignOptionTexts.h"
#include "design/DesignValidation.h"
#include "design/OptionError.h"
#include "design/SiNumber.h"
#include "design/Statistics.h"

namespace rezmora::design {

// ---- Numbers -------------------------------------------------------------------------------

// Reads a stock list: one value per line, optionally followed by its tolerance ("10k 1%"); '#'
// starts a comment; blank lines are skipped. A bad line throws DesignOptionError for --values
// naming the file, the line number and the line.
std::vector<StockValue> ParseStockList(std::istream& in, std::string_view fileName);

// ---- The design -----------------------------------------------------------------------------

// The texts with --regulator's part filled in (see DesignOptionTexts::regulator), its numbers
// in their shortest exact form; the texts as they are without --regulator. Reads the library
// (LoadRegulatorLibrary); throws DesignOptionError for --regulator naming no part (with up to
// five names near it) or a library file that cannot be read.
DesignOptionTexts WithRegulator(DesignOptionTexts texts);

// Converts and checks every text (after WithRegulator), reading the stock lists named by --values
// and --bom (whose lines are refused with the same messages, naming their own option), and throws
// DesignOptionError at the first problem in the order of the fields above. --distinct-ratios
// is refused with anything that makes the rows name their parts (ListsParts).
DesignRequest ParseDesignOptions(const DesignOptionTexts& texts);

// --topology: "fb" or "adj".
Topology ParseTopology(std::string_view text);

// --format: "text", "csv", "json" (one document) or "jsonl" (JSON lines).
RowFormat ParseRowFormat(std::string_view text);

// ---- The statistics' values ------------------------------------------------------------------

// --temp LO:HI in degrees Celsius, LO not above HI ("-40:85").
TemperatureRange ParseTemperatureRange(std::string_view option, std::string_view text);
// --tcr, --tcr1, --tcr2: ppm per degree, not negative ("100", "25ppm").
double ParseTcr(std::string_view option, std::string_view text);
// --samples: a whole number from 1 to MaxSamples, SI prefixes allowed ("20000", "50k").
std::size_t ParseSampleCount(std::string_view option, std::string_view text);
// --seed: a whole number from 0 to 2^64 - 1.
std::uint64_t ParseSeed(std::string_view option, std::string_view text);
// A yield in percent from 0 to 100, with or without the sign ("99", "99.5%").
double ParseYieldPercent(std::string_view option, std::string_view text);
// --dist uniform|normal.
Distribution ParseDistribution(std::string_view option, std::string_view text);

// --accept: "worst", "rss" or "yield:P" with P from 0 to 100 ("yield:99", "yield:99.5%").
struct AcceptChoice {
    AcceptMethod method = AcceptMethod::Worst;
    double minYieldPct = DefaultMinYieldPct;
};
AcceptChoice ParseAcceptMethod(std::string_view option, std::string_view text);

// ---- The design with the statistics ----------------------------------------------------------

// The texts of the options the statistics add to `rezmora-calc design`, each absent when not
// given.
struct StatisticsOptionTexts {
    std::optional<std::string> accept;   // --accept worst|rss|yield:P
    std::optional<std::string> tcr;      // --tcr PPM, both resistors
    std::optional<std::string> tcr1;     // --tcr1 PPM
    std::optional<std::string> tcr2;     // --tcr2 PPM
    std::optional<std::string> temp;     // --temp LO:HI
    std::optional<std::string> dist;     // --dist uniform|normal
    std::optional<std::string> samples;  // --samples N
    std::optional<std::string> seed;     // --seed S
    bool findClass = false;              // --find-class

    bool Any() const {
        return accept || tcr || tcr1 || tcr2 || temp || dist || samples || seed || findClass;
    }
};

// Everything `rezmora-calc design` takes: the engine's options (whose --sort may also be
// "yield") and the statistics'. Throws DesignOptionError at the first problem: the engine's
// options first, then --accept, the temperature options, the Monte Carlo options and the
// combinations (--sort yield without --accept yield, --find-class with a tolerance option).
StatisticsRequest ParseStatisticsOptions(DesignOptionTexts design,
                                         const StatisticsOptionTexts& statistics);

// ---- One pair's analysis -------------------------------------------------------------------

// The tolerance of both resistors when none is given.
inline constexpr double DefaultAnalyzeTolerance = 0.01;

// The texts as typed, so that a message can quote them.
struct AnalyzeOptionTexts {
    std::string r1;  // R1, output to the pin
    std::string r2;  // R2, pin to ground
    // The model's options and --vout and --window, as the design command takes them; the
    // fields for values, filters and sorting are not read.
    DesignOptionTexts model;
    std::optional<std::string> tcr;       // --tcr PPM, both resistors
    std::optional<std::string> tcr1;      // --tcr1 PPM
    std::optional<std::string> tcr2;      // --tcr2 PPM
    std::optional<std::string> temp;      // --temp LO:HI
    std::optional<std::string> dist;      // --dist uniform|normal
    std::optional<std::string> samples;   // --samples N
    std::optional<std::string> seed;      // --seed S
    std::optional<std::string> minYield;  // --min-yield P
};

// Converts and checks every text in the order the usage lists the options, so that the first
// bad one is named; throws DesignOptionError.
AnalyzeRequest ParseAnalyzeOptions(const AnalyzeOptionTexts& texts);

}  // namespace rezmora::design
