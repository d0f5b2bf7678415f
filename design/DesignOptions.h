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
#include "design/OptionError.h"
#include "design/Statistics.h"

namespace rezmora::design {

// ---- Numbers -------------------------------------------------------------------------------

// A number with an optional SI prefix: "3.3", "1e-7", "100n", "-50u", "2.2M", "4k7" (the prefix
// standing for the point), "4R7" (R for the point of plain ohms). Prefixes p, n, u (or µ), m,
// k (or K), M, G, T; no blanks. Nothing for any other text or a value beyond the double range;
// a value too small for a double is the smallest double of its sign.
std::optional<double> ParseSiNumber(std::string_view text);

// A percentage with its sign, "1%" or "0.5%", as a fraction (0.01, 0.005). Nothing otherwise.
std::optional<double> ParsePercent(std::string_view text);

// Reads a stock list: one value per line, optionally followed by its tolerance ("10k 1%"); '#'
// starts a comment; blank lines are skipped. A bad line throws DesignOptionError for --values
// naming the file, the line number and the line.
std::vector<StockValue> ParseStockList(std::istream& in, std::string_view fileName);

// ---- The design -----------------------------------------------------------------------------

// The texts as typed, each absent when not given.
struct DesignOptionTexts {
    std::optional<std::string> vout;       // --vout V
    std::optional<std::string> window;     // --window LO:HI | P%
    std::optional<std::string> vsense;     // --vsense V
    std::optional<std::string> vsenseMin;  // --vsense-min V
    std::optional<std::string> vsenseMax;  // --vsense-max V
    std::optional<std::string> ipin;       // --ipin A
    std::optional<std::string> ipinMin;    // --ipin-min A
    std::optional<std::string> ipinMax;    // --ipin-max A
    std::optional<std::string> topology;   // --topology fb|adj
    // --regulator NAME: a part of the regulator library (RegulatorLibrary.h) whose reference,
    // pin current and topology stand in for the three options above where they are not given.
    // Any of --vsense, --vsense-min and --vsense-max replaces the part's whole reference spread
    // (the part's limits belong to its typical value, not to another), and likewise for the pin
    // current; --topology replaces the part's.
    std::optional<std::string> regulator;
    std::optional<std::string> series;         // --series E96+E24
    std::optional<std::string> values;         // --values FILE
    std::optional<std::string> range;          // --range LO:HI
    std::optional<std::string> exclude;        // --exclude 910,1.1k
    std::optional<std::string> tol;            // --tol P%
    std::optional<std::string> tol1;           // --tol1 P%
    std::optional<std::string> tol2;           // --tol2 P%
    std::optional<std::string> idivMin;        // --idiv-min A
    std::optional<std::string> idivMax;        // --idiv-max A
    std::optional<std::string> rtotMin;        // --rtot-min OHMS
    std::optional<std::string> rtotMax;        // --rtot-max OHMS
    std::optional<std::string> biasRatio;      // --bias-ratio N
    std::optional<std::string> sort;           // --sort table|error|margin|current|new|parts
    std::optional<std::string> targetCurrent;  // --target-current A
    std::optional<std::string> top;            // --top N
    bool distinctRatios = false;               // --distinct-ratios
    std::optional<std::string> legs;           // --legs 1|2
    std::optional<std::string> legForms;       // --leg-forms series|parallel|both|all
    std::optional<std::string> bom;            // --bom FILE: the board's values, a stock list
    // The board's values as the text of such a list, one value a line, where they come from
    // no file (Python's bom=[...], the designer's list); not with bom. Messages call it "board
    // values"; a text without a value is no board at all.
    std::optional<std::string> bomText;
    std::optional<std::string> maxNew;  // --max-new N
};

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

// The checks of ParseDesignOptions on a request built in code; the messages show the values in
// their shortest exact form. RunDesign calls it.
void ValidateDesignRequest(const DesignRequest& request);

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

// The checks of the acceptance options built in code (DesignOptionError naming --accept,
// --samples or --sort). RunAcceptance calls it.
void ValidateAcceptanceOptions(const AcceptanceOptions& options);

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
