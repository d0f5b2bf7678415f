#pragma once
// rezmora-calc analyze: one resistor pair seen by every method at once, the guaranteed worst
// case, the RSS band and a Monte Carlo run, and with an output window whether each accepts it.

#include <optional>
#include <ostream>
#include <string>

#include "design/DesignOptions.h"

namespace CLI {
class App;
}

namespace rezmora::cli {

// The texts as typed, so that a message can quote them.
struct AnalyzeArgs {
    std::string r1;
    std::string r2;
    // The model's options and --vout and --window, as the design command takes them; the
    // fields for values, filters and sorting stay empty.
    design::DesignOptionTexts model;
    std::optional<std::string> tcr;        // --tcr PPM, both resistors
    std::optional<std::string> tcr1;       // --tcr1 PPM
    std::optional<std::string> tcr2;       // --tcr2 PPM
    std::optional<std::string> temp;       // --temp LO:HI
    std::optional<std::string> dist;       // --dist uniform|normal
    std::optional<std::string> samples;    // --samples N
    std::optional<std::string> seed;       // --seed S
    std::optional<std::string> minYield;   // --min-yield P
    std::optional<std::string> format;     // --format text|csv|json
};

// Adds the command and its options to the program's parser, filling args as it parses.
CLI::App* AddAnalyzeCommand(CLI::App& app, AnalyzeArgs& args);

// Converts and checks the texts, analyses the pair and prints it; returns the exit status
// (0 printed, 2 bad input with the message on err).
int RunAnalyze(const AnalyzeArgs& args, std::ostream& out, std::ostream& err);

}  // namespace rezmora::cli
