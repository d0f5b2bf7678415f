#include "cli/RegulatorsCommand.h"

#include <CLI/CLI.hpp>

#include "cli/CalcCommand.h"
#include "cli/TextOption.h"
#include "design/DesignOptions.h"
#include "design/RegulatorLibrary.h"

namespace rezmora::cli {

using namespace rezmora::design;

namespace {

constexpr const char* ProgramName = "rezmora-calc";

constexpr const char* Description =
    "Lists the regulator library that --regulator takes its parts from: for each part its "
    "topology, its reference voltage and pin current, lowest, typical and highest over the "
    "widest temperature range its datasheet gives, the limits that hold at 25 °C only "
    "(at_25c), whether the datasheet's own typical application, computed through the part's "
    "topology, typical reference and typical pin current, gives the output the datasheet states "
    "(proven, else unproven and why in no_example), and the datasheet, revision and table the "
    "numbers come from. The pin current is positive into an fb pin and out of an adj pin. The "
    "library shipped with the program is read from REZMORA_DATA_DIR/regulators.toml where that "
    "is set (a folder without one is an error), else from share/rezmora/regulators.toml beside "
    "the program's folder, else from the folder it was installed in; the user's "
    "parts from $XDG_DATA_HOME/rezmora/regulators.toml (default "
    "~/.local/share/rezmora/regulators.toml), which add to the shipped parts or replace one of "
    "the same name or alias. Both are TOML, one [[regulator]] table a part with the keys the "
    "csv header names (but origin and proven); a file's example that the part's own numbers do "
    "not reproduce is refused.";

constexpr const char* Footer = R"(Regulators exit status:
  0     the library was printed
  2     a library file cannot be read or breaks the format, named with its
        file, line and key; or an unknown --format

Regulators examples:
  $ rezmora-calc regulators
        The parts, their numbers and their datasheets, as a table.

  $ rezmora-calc regulators --format json
        Every field of every part, the notes and the source's address too.)";

}  // namespace

RegulatorsCommand::RegulatorsCommand(CLI::App& app) {
    command_ = app.add_subcommand("regulators", Description);
    AddTextOption(*command_, "--format", format_, "FORMAT",
                  "text (default), csv (a header and a row a part), json (one document) or "
                  "jsonl (an object a line)");
    command_->footer(Footer);
}

RegulatorsCommand::~RegulatorsCommand() = default;

bool RegulatorsCommand::Chosen() const { return command_->parsed(); }

int RegulatorsCommand::Run(std::ostream& out, std::ostream& err) const {
    try {
        const RowFormat format = ParseRowFormat(format_);
        WriteRegulatorLibrary(out, format, LoadRegulatorLibrary());
    } catch (const DesignOptionError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    } catch (const RegulatorLibraryError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    }
    return ExitResults;
}

}  // namespace rezmora::cli
