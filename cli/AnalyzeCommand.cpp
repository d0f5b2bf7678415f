#include "cli/AnalyzeCommand.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/CalcCommand.h"
#include "cli/TextOption.h"
#include "design/Analysis.h"
#include "design/DesignOptions.h"
#include "design/PairDetails.h"

namespace rezmora::cli {

using namespace rezmora::design;

namespace {

constexpr const char* ProgramName = "rezmora-calc";

constexpr const char* Description =
    "Analyses one pair, R1 (output to the pin) over R2 (pin to ground), by every method: the "
    "nominal output; the worst case over the 16 corners of the tolerances and the Vsense and "
    "pin-current spreads; the RSS band, each input's one-sided contribution added in "
    "quadrature around the nominal output; and a Monte Carlo run (resistors uniform within "
    "their tolerance, or normal with sigma a third of it and cut there; Vsense and the pin "
    "current uniform over their spreads) with its mean, standard deviation and 0.135 % and "
    "99.865 % percentiles. A seed gives the same numbers on every machine. With --window, also "
    "the yield inside the window and whether each method accepts the pair: the worst case "
    "inside the window, the RSS band inside it, or the nominal output inside it with at least "
    "--min-yield of the samples. --tcr and --temp widen each tolerance to t + TCR x 1e-6 x the "
    "largest distance of --temp from 25 degrees C, in every method. The model options are the "
    "design command's.";

constexpr const char* Footer = R"(Analyze exit status:
  0     the analysis was printed, whether or not a method accepts the pair
  2     bad input, named with its option: a value that is not a number, out
        of range or the wrong way round, a sample count below 1 or above
        10000000, a yield outside 0 to 100, a negative temperature coefficient

Analyze examples:
  $ rezmora-calc analyze 33k 10k --vsense 0.8 --vsense-min 0.788 --vsense-max 0.812 --tol 1% --window 3.2:3.5
        Worst case, RSS band and Monte Carlo yield of 1% parts in 3.2 to 3.5 V.

  $ rezmora-calc analyze 33k 10k --vsense 0.8 --tol 1% --tcr 100 --temp -40:85 --dist normal --window 3% --format json
        The same from -40 to 85 degrees C with 100 ppm parts, normally spread,
        in 3.44 V +-3%, as one JSON object.)";

}  // namespace

struct AnalyzeCommand::Options {
    AnalyzeOptionTexts texts;
    std::string format = "text";  // --format text|csv|json
    bool details = false;         // --details
};

AnalyzeCommand::AnalyzeCommand(CLI::App& app) : options_(std::make_unique<Options>()) {
    AnalyzeOptionTexts& t = options_->texts;
    DesignOptionTexts& m = t.model;
    command_ = app.add_subcommand("analyze", Description);
    command_->add_option("R1", t.r1, "Upper resistor in ohms, e.g. 33k or 4k7")->required();
    command_->add_option("R2", t.r2, "Lower resistor in ohms, e.g. 10k")->required();
    const auto add = [&](const char* name, auto& text, const char* type, const char* help) {
        AddTextOption(*command_, name, text, type, help);
    };
    AddReferenceOptions(*command_, m);
    add("--tol", m.tol, "P%", "Tolerance of both resistors, default 1%");
    add("--tol1", m.tol1, "P%", "Tolerance of R1, default --tol");
    add("--tol2", m.tol2, "P%", "Tolerance of R2, default --tol");
    add("--tcr", t.tcr, "PPM", "Temperature coefficient of both resistors, default 0");
    add("--tcr1", t.tcr1, "PPM", "Temperature coefficient of R1, default --tcr");
    add("--tcr2", t.tcr2, "PPM", "Temperature coefficient of R2, default --tcr");
    add("--temp", t.temp, "LO:HI", "Operating temperatures in degrees C, default 25:25");
    add("--vout", m.vout, "V", "Target output voltage; a percentage window centres on it");
    add("--window", m.window, "LO:HI|P%",
        "Output window in volts, or P percent around --vout (without --vout, around the "
        "nominal output)");
    add("--dist", t.dist, "uniform|normal", "Resistor distribution, default uniform");
    add("--samples", t.samples, "N", "Monte Carlo samples, default 20000, at most 10000000");
    add("--seed", t.seed, "S", "Monte Carlo seed, default 1");
    add("--min-yield", t.minYield, "P",
        "Percentage of samples in the window the Monte Carlo method accepts, default 99");
    add("--format", options_->format, "FORMAT",
        "text (default), csv (a header and one row), json or jsonl (one object on one line "
        "either way)");
    command_->add_flag("--details", options_->details,
                       "Also the pair's details: the tolerances' own and drift parts, the corners "
                       "of the worst case and their margins, each input's share of the RSS band, "
                       "the divider current, the dissipation at the highest output and the "
                       "marking codes; in json also the Monte Carlo histogram");
    command_->footer(Footer);
}

AnalyzeCommand::~AnalyzeCommand() = default;

bool AnalyzeCommand::Chosen() const { return command_->parsed(); }

int AnalyzeCommand::Run(std::ostream& out, std::ostream& err) const {
    AnalyzeRequest request;
    RowFormat format = RowFormat::Text;
    try {
        request = ParseAnalyzeOptions(options_->texts);
        format = ParseRowFormat(options_->format);
    } catch (const DesignOptionError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    }
    if (options_->details) {
        WritePairDetails(out, format, request, RunPairDetails(request));
    } else {
        WriteAnalysis(out, format, request, RunAnalysis(request));
    }
    return ExitResults;
}

std::unique_ptr<AnalyzeCommand> AddAnalyzeCommand(CLI::App& app) {
    return std::make_unique<AnalyzeCommand>(app);
}

}  // namespace rezmora::cli
