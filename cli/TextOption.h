#pragma once
// How the commands take their options: each keeps its text as typed for the request parsers.
// Only the cli sources include this, as it brings in CLI11.

#include <CLI/CLI.hpp>

#include "design/DesignOptions.h"

namespace rezmora::cli {

// Adds an option that keeps its text and names its type in the help. As with most commands, an
// option given twice takes its last value.
template <typename Text>
CLI::Option* AddTextOption(CLI::App& command, const char* name, Text& text, const char* type,
                           const char* help) {
    return command.add_option(name, text, help)
        ->type_name(type)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The reference and the pin current the divider works against, and the topology, as design and
// analyze both take them.
inline void AddReferenceOptions(CLI::App& command, design::DesignOptionTexts& texts) {
    AddTextOption(command, "--vsense", texts.vsense, "V",
                  "Reference (sense) voltage, nominal (required without --regulator)");
    AddTextOption(command, "--vsense-min", texts.vsenseMin, "V",
                  "Lowest reference voltage, default --vsense");
    AddTextOption(command, "--vsense-max", texts.vsenseMax, "V",
                  "Highest reference voltage, default --vsense");
    AddTextOption(command, "--ipin", texts.ipin, "A",
                  "Pin current, nominal, default 0 (fb: into the pin; adj: out of it)");
    AddTextOption(command, "--ipin-min", texts.ipinMin, "A", "Lowest pin current, default --ipin");
    AddTextOption(command, "--ipin-max", texts.ipinMax, "A", "Highest pin current, default --ipin");
    AddTextOption(command, "--topology", texts.topology, "fb|adj",
                  "Feedback pin (default) or adjustable regulator");
    AddTextOption(command, "--regulator", texts.regulator, "NAME",
                  "A part of the regulator library (rezmora-calc regulators lists them): its "
                  "reference, pin current and topology from its datasheet. Any of --vsense, "
                  "--vsense-min, --vsense-max replaces the part's whole reference spread, any "
                  "--ipin option its whole pin current, --topology its topology");
}

}  // namespace rezmora::cli
