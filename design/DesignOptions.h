#pragma once
// The option texts of `rezmora-calc design` turned into a DesignRequest, with one error type
// whose message names the option and the text. The command line, the designer window and the
// Python module all go through here, so a bad value gets the same message everywhere.

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "design/Design.h"

namespace rezmora::design {

// A value that cannot be used: what() reads "--vsense-min: '0.9' is above --vsense (0.8)".
class DesignOptionError : public std::runtime_error {
public:
    DesignOptionError(std::string option, const std::string& problem);
    // The option at fault ("--vsense-min"), so that a window can mark the field.
    const std::string& option() const noexcept { return option_; }

private:
    std::string option_;
};

// A number with an optional SI prefix: "3.3", "1e-7", "100n", "-50u", "2.2M", "4k7" (the prefix
// standing for the point), "4R7" (R for the point of plain ohms). Prefixes p, n, u (or µ), m,
// k (or K), M, G; no blanks. Nothing for any other text or a value beyond the double range.
std::optional<double> ParseSiNumber(std::string_view text);

// A percentage with its sign, "1%" or "0.5%", as a fraction (0.01, 0.005). Nothing otherwise.
std::optional<double> ParsePercent(std::string_view text);

// Reads a stock list: one value per line, optionally followed by its tolerance ("10k 1%"); '#'
// starts a comment; blank lines are skipped. A bad line throws DesignOptionError for --values
// naming the file, the line number and the line.
std::vector<StockValue> ParseStockList(std::istream& in, std::string_view fileName);

// The texts as typed, each absent when not given.
struct DesignOptionTexts {
    std::optional<std::string> vout;           // --vout V
    std::optional<std::string> window;         // --window LO:HI | P%
    std::optional<std::string> vsense;         // --vsense V
    std::optional<std::string> vsenseMin;      // --vsense-min V
    std::optional<std::string> vsenseMax;      // --vsense-max V
    std::optional<std::string> ipin;           // --ipin A
    std::optional<std::string> ipinMin;        // --ipin-min A
    std::optional<std::string> ipinMax;        // --ipin-max A
    std::optional<std::string> topology;       // --topology fb|adj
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
    std::optional<std::string> sort;           // --sort table|error|margin|current
    std::optional<std::string> targetCurrent;  // --target-current A
    std::optional<std::string> top;            // --top N
};

// Converts and checks every text, reading the stock list named by --values, and throws
// DesignOptionError at the first problem in the order of the fields above.
DesignRequest ParseDesignOptions(const DesignOptionTexts& texts);

// The checks of ParseDesignOptions on a request built in code; the messages show the values in
// their shortest exact form. RunDesign calls it.
void ValidateDesignRequest(const DesignRequest& request);

// --topology: "fb" or "adj", in either case.
Topology ParseTopology(std::string_view text);

// --format: "text", "csv" or "json".
RowFormat ParseRowFormat(std::string_view text);

}  // namespace rezmora::design
