#include "cli/CalcCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/AnalyzeCommand.h"
#include "cli/BoardCommand.h"
#include "cli/DesignCommand.h"
#include "cli/HelpFormatter.h"
#include "cli/RegulatorsCommand.h"
#include "core/CalculationRecord.h"
#include "core/ForwardCalc.h"
#include "core/FrameworkError.h"
#include "core/NumberConversion.h"
#include "core/ReverseSearch.h"
#include "core/Series.h"
#include "core/ValueText.h"
#include "design/TextFormat.h"

namespace rezmora::cli {

namespace {

constexpr const char* ProgramName = "rezmora-calc";

// A value as the messages name it: its place on the command line and the text typed there.
struct NamedText {
    const char* name;
    std::string_view text;
};

// Values stay text until the command runs: a conversion error must quote them verbatim, and the
// range messages repeat them as typed. Vsense and its spread have the same shape in both
// commands; the bounds default to Vsense itself, a spread of zero unless the user widens it.
struct SenseTexts {
    std::string nominal = "1";
    std::optional<std::string> min;
    std::optional<std::string> max;
};

struct ForwardArgs {
    std::string r1;
    std::string r2;
    SenseTexts sense;
    std::optional<std::string> tol1;
    std::optional<std::string> tol2;
};

struct ReverseArgs {
    std::string vout;
    std::string voutMin;
    std::string voutMax;
    SenseTexts sense;
    std::string tol = "5%";
    bool csv = false;
};

ToleranceClass ToleranceFromText(const std::string& text) {
    return text == "1%" ? ToleranceClass::Percent1 : ToleranceClass::Percent5;
}

std::optional<ToleranceClass> ToleranceFromText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return ToleranceFromText(*text);
}

// Both commands convert their values in the order the window converts its fields, so that the
// first bad one named is the one the window would name; the Vsense bounds come last in both.
void ConvertSenseBounds(const SenseTexts& texts, CalculationRecord& record) {
    record.VsMin = texts.min ? StrToFloat(*texts.min) : record.Vsense;
    record.VsMax = texts.max ? StrToFloat(*texts.max) : record.Vsense;
}

// Adds the Vsense bounds that were given to the values a command checks for emptiness.
void AddSenseBounds(std::vector<NamedText>& values, const SenseTexts& texts) {
    if (texts.min) values.push_back({"--vsense-min", *texts.min});
    if (texts.max) values.push_back({"--vsense-max", *texts.max});
}

const std::string& SenseText(const std::optional<std::string>& bound, const SenseTexts& texts) {
    return bound ? *bound : texts.nominal;
}

// The window refuses to calculate while a field is empty, and so does the command: an empty
// resistor would read as 0 and give a result for a value nobody typed. Names every empty one.
bool ReportEmpty(std::ostream& err, const std::vector<NamedText>& values) {
    bool any = false;
    for (const NamedText& value : values) {
        if (!value.text.empty()) continue;
        err << ProgramName << ": " << value.name << " is empty\n";
        any = true;
    }
    return any;
}

enum class Bound { Lowest, Highest };

// A bound on the wrong side of its nominal value: a lowest one above it, a highest one below.
void ReportBound(std::ostream& err, Bound side, const NamedText& bound, const NamedText& nominal,
                 const char* what) {
    const bool lowest = side == Bound::Lowest;
    err << ProgramName << ": " << bound.name << ' ' << bound.text
        << (lowest ? " is above " : " is below ") << nominal.name << ' ' << nominal.text
        << (lowest ? ": the lowest " : ": the highest ") << what
        << (lowest ? " cannot exceed" : " cannot be under") << " the nominal one\n";
}

void ReportSenseChecks(std::ostream& err, const SenseTexts& texts, bool minOk, bool maxOk) {
    const NamedText nominal{"--vsense", texts.nominal};
    if (!minOk) {
        ReportBound(err, Bound::Lowest, {"--vsense-min", SenseText(texts.min, texts)}, nominal,
                    "Vsense");
    }
    if (!maxOk) {
        ReportBound(err, Bound::Highest, {"--vsense-max", SenseText(texts.max, texts)}, nominal,
                    "Vsense");
    }
}

int RunForward(const ForwardArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<NamedText> values{
        {"R1", args.r1}, {"R2", args.r2}, {"--vsense", args.sense.nominal}};
    AddSenseBounds(values, args.sense);
    if (ReportEmpty(err, values)) return ExitBadInput;

    CalculationRecord record;
    record.R1 = ParseOhms(args.r1);
    record.R2 = ParseOhms(args.r2);
    record.Vsense = StrToFloat(args.sense.nominal);
    ConvertSenseBounds(args.sense, record);

    const ForwardChecks checks =
        ForwardCalc(record, ToleranceFromText(args.tol1), ToleranceFromText(args.tol2));
    out << "Vout = " << FormatFixed4(record.Vout) << " V\n";
    if (!checks.vsMinOk || !checks.vsMaxOk) {
        out.flush();
        ReportSenseChecks(err, args.sense, checks.vsMinOk, checks.vsMaxOk);
        return ExitBadInput;
    }
    if (checks.rangeComputed()) {
        out << "Vout min = " << FormatFixed4(record.VoutMin) << " V\n";
        out << "Vout max = " << FormatFixed4(record.VoutMax) << " V\n";
    }
    return ExitResults;
}

void PrintCsv(const TPairResultList& results, std::ostream& out) {
    out << "r1_kohm,r2_kohm,vout_v,vout_min_v,vout_max_v\n";
    const std::uint32_t count = results.count.load();
    for (std::uint32_t i = 0; i < count; ++i) {
        const TPairResult& pair = results.records[i];
        out << FloatToStr(pair.R1) << ',' << FloatToStr(pair.R2) << ',' << FormatFixed4(pair.Vnom)
            << ',' << FormatFixed4(pair.Vlow) << ',' << FormatFixed4(pair.Vhigh) << '\n';
    }
}

int RunReverse(const ReverseArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<NamedText> values{{"VOUT", args.vout},
                                  {"--vsense", args.sense.nominal},
                                  {"VOUT_MIN", args.voutMin},
                                  {"VOUT_MAX", args.voutMax}};
    AddSenseBounds(values, args.sense);
    if (ReportEmpty(err, values)) return ExitBadInput;

    CalculationRecord record;
    record.Vout = StrToFloat(args.vout);
    record.Vsense = StrToFloat(args.sense.nominal);
    record.VoutMin = StrToFloat(args.voutMin);
    record.VoutMax = StrToFloat(args.voutMax);
    ConvertSenseBounds(args.sense, record);

    const ReverseCheckResult checks = ReverseChecks(record.Vout, record.VoutMin, record.VoutMax,
                                                    record.Vsense, record.VsMin, record.VsMax);
    if (!checks.allOk()) {
        const NamedText vout{"VOUT", args.vout};
        if (!checks.voutMinOk) {
            ReportBound(err, Bound::Lowest, {"VOUT_MIN", args.voutMin}, vout, "output voltage");
        }
        if (!checks.voutMaxOk) {
            ReportBound(err, Bound::Highest, {"VOUT_MAX", args.voutMax}, vout, "output voltage");
        }
        ReportSenseChecks(err, args.sense, checks.vsMinOk, checks.vsMaxOk);
        return ExitBadInput;
    }

    const ToleranceClass tolerance = ToleranceFromText(args.tol);
    // Too large for the stack: the list holds its full capacity inline.
    const auto results = std::make_unique<TPairResultList>();
    ReverseSearch(tolerance, record, *results);

    const std::uint32_t count = results->count.load();
    const bool tooMany = results->TooManyPairs.load();
    const char* hint = NoPairHint(tolerance);

    if (args.csv) {
        // The notes go to stderr so that the output stays a clean table.
        PrintCsv(*results, out);
        if (tooMany) err << ProgramName << ": " << TooManyPairsLine << '\n';
        if (count == 0) err << ProgramName << ": " << hint << '\n';
    } else {
        for (std::uint32_t i = 0; i < count; ++i) out << ResultLine(results->records[i]) << '\n';
        if (tooMany) out << TooManyPairsLine << '\n';
        if (count == 0) out << hint << '\n';
    }
    return count == 0 ? ExitNoFit : ExitResults;
}

void AddSenseOptions(CLI::App& command, SenseTexts& sense) {
    command
        .add_option("--vsense", sense.nominal, "Regulator's feedback (sense) voltage, default 1")
        ->type_name("V");
    command.add_option("--vsense-min", sense.min, "Lowest sense voltage, default --vsense")
        ->type_name("V");
    command.add_option("--vsense-max", sense.max, "Highest sense voltage, default --vsense")
        ->type_name("V");
}

void AddTolerance(CLI::App& command, const std::string& name, auto& target,
                  const std::string& description) {
    // The two classes are written as the program's selector shows them, percent sign included.
    const CLI::Validator tolerance(
        [](std::string& text) -> std::string {
            return text == "5%" || text == "1%" ? "" : "must be 5% or 1%, not '" + text + "'";
        },
        "");
    command.add_option(name, target, description)->check(tolerance)->type_name("5%|1%");
}

// "Exit status:" comes before "Examples:" and the commands start with a "$ ", which is how
// help2man recognises a subsection and example commands.
constexpr const char* Footer = R"(Exit status:
  0     results were printed
  1     no resistor pair fits the output window
  2     bad input: an empty value, a value that is not a number, a division by
        zero, a lowest value above its nominal or a highest below it, or a usage
        error
  3     the results could not be written (for example to a full disk)

Examples:
  $ rezmora-calc forward 4.7K 1.5K --vsense 0.8
        Output of a 0.8 V regulator with R1 = 4.7 kilo-ohm, R2 = 1.5 kilo-ohm.

  $ rezmora-calc forward 10 10 --tol1 5% --tol2 5%
        Nominal, lowest and highest output with two 5% resistors.

  $ rezmora-calc reverse 3.3 3.0 3.6 --vsense 0.8
        Every E24 pair that keeps a 0.8 V regulator's output in 3.0 to 3.6 V.

  $ rezmora-calc reverse 5 4.8 5.2 --vsense 1.25 --vsense-max 1.27 --csv
        The same with a reference of up to 1.27 V, as a table.)";

int UsageError(std::ostream& err, const std::string& message) {
    err << ProgramName << ": " << message << "\nRun '" << ProgramName << " --help' for usage.\n";
    return ExitBadInput;
}

constexpr std::string_view Commands[] = {"forward", "reverse",    "design",
                                         "analyze", "regulators", "board"};

// A first word that is no command, named with the nearest command when one is close.
std::optional<std::string> UnknownCommand(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty() || args[0][0] == '-') return std::nullopt;
    if (std::find(std::begin(Commands), std::end(Commands), args[0]) != std::end(Commands)) {
        return std::nullopt;
    }
    std::string message = "unknown command " + design::QuotedInput(args[0]);
    std::string_view nearest;
    std::size_t best = 3;  // a slip of up to two letters
    for (std::string_view command : Commands) {
        const std::size_t distance = design::EditDistance(args[0], command);
        if (distance < best) {
            best = distance;
            nearest = command;
        }
    }
    if (!nearest.empty()) message += "; did you mean '" + std::string(nearest) + "'?";
    return message;
}

// design and analyze read "--window=" as an empty --window rather than letting it take the
// next argument, which their parsers then name as empty.
void SplitEmptyOptions(std::vector<std::string>& args) {
    if (args.empty() || (args[0] != "design" && args[0] != "analyze")) return;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg == "--") return;
        if (arg.size() > 3 && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
            args[k].pop_back();
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::string());
            ++k;
        }
    }
}

// The classic commands, as the desktop program's two modes.
CLI::App* AddForwardCommand(CLI::App& app, ForwardArgs& forward) {
    CLI::App* command = app.add_subcommand(
        "forward",
        "Prints the output voltage of the divider R1 (output to feedback pin) over R2 (feedback "
        "pin to ground). Resistors are written as in the program's fields: a number with an "
        "optional trailing K for kilo-ohms (4.7K); only their ratio matters. With --tol1 and "
        "--tol2 both given, also prints the lowest and highest output under the tolerances and "
        "the Vsense spread.");
    command->add_option("R1", forward.r1, "Upper resistor, e.g. 4.7K")->required();
    command->add_option("R2", forward.r2, "Lower resistor, e.g. 1.5K")->required();
    AddSenseOptions(*command, forward.sense);
    AddTolerance(*command, "--tol1", forward.tol1, "Tolerance of R1");
    AddTolerance(*command, "--tol2", forward.tol2, "Tolerance of R2");
    return command;
}

CLI::App* AddReverseCommand(CLI::App& app, ReverseArgs& reverse) {
    CLI::App* command = app.add_subcommand(
        "reverse",
        "Lists every pair of standard values whose output stays within VOUT_MIN to VOUT_MAX at "
        "the worst case of the resistor tolerance and the Vsense spread, by ascending R1, then "
        "R2: E24 values for 5% parts, E96 and E24 values for 1%, from 1 to 97.6 kilo-ohm. At "
        "most 4560 pairs are listed; a note then says that there are too many.");
    command->add_option("VOUT", reverse.vout, "Nominal output voltage")->required();
    command->add_option("VOUT_MIN", reverse.voutMin, "Lowest acceptable output voltage")
        ->required();
    command->add_option("VOUT_MAX", reverse.voutMax, "Highest acceptable output voltage")
        ->required();
    AddSenseOptions(*command, reverse.sense);
    AddTolerance(*command, "--tol", reverse.tol, "Tolerance of both resistors, default 5%");
    command->add_flag("--csv", reverse.csv,
                      "Print a table: r1_kohm,r2_kohm,vout_v,vout_min_v,vout_max_v");
    return command;
}

void SetUpApp(CLI::App& app) {
    app.set_version_flag("--version", std::string(ProgramName) + " " + REZMORA_VERSION,
                         "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.require_subcommand(1);
    // Extra arguments are reported below, in the order they were typed (CLI11's own message
    // lists them backwards). Set before the commands are added: they take it over.
    app.allow_extras();
    // Set before the commands are added: they take the formatter over from the app.
    app.formatter(std::make_shared<HelpFormatter>());
}

// The option typed with no value before the next option: CLI11 would take that option for its
// value and then refuse the value after it, naming neither. Its message, or none.
std::optional<std::string> MissingValue(CLI::App& app, const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    CLI::App* command = nullptr;
    for (CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->check_name(args[0])) command = sub;
    }
    if (command == nullptr) return std::nullopt;
    const auto optionNamed = [&](const std::string& arg) -> const CLI::Option* {
        if (!arg.starts_with("--") || arg.size() < 3) return nullptr;
        return command->get_option_no_throw(arg.substr(0, arg.find('=')));
    };
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg == "--") return std::nullopt;
        const CLI::Option* option = optionNamed(arg);
        if (option == nullptr || arg.find('=') != std::string::npos ||
            option->get_expected_min() < 1) {
            continue;
        }
        if (k + 1 < args.size() && args[k + 1] != "--help" &&
            (args[k + 1] == "--" || optionNamed(args[k + 1]))) {
            return arg + ": a value is missing: " + args[k + 1] + " follows it";
        }
        ++k;  // its value, whatever it looks like
    }
    return std::nullopt;
}

// Parses args into the commands' options; the exit status when that already ends the run
// (help, version, a usage error).
std::optional<int> Parse(CLI::App& app, std::vector<std::string> args, std::ostream& out,
                         std::ostream& err) {
    if (const std::optional<std::string> missing = MissingValue(app, args)) {
        return UsageError(err, *missing);
    }
    try {
        std::reverse(args.begin(), args.end());  // CLI11 consumes the vector from its back
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here too, as errors that succeed.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out, err);
        }
        return UsageError(err, e.what());
    }
    std::vector<std::string> extras = app.remaining(true);
    std::erase(extras, "--");  // the separator before positional values is no value itself
    if (extras.empty()) return std::nullopt;
    std::string message = extras.size() > 1 ? "The following arguments were not expected:"
                                            : "The following argument was not expected:";
    for (const std::string& extra : extras) message += ' ' + extra;
    return UsageError(err, message);
}

// Runs the chosen command; the calculation's errors and running out of memory become messages.
template <typename Command>
int RunChosen(Command run, std::ostream& out, std::ostream& err) {
    try {
        return run();
    } catch (const FrameworkError& e) {
        out.flush();
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    } catch (const std::bad_alloc&) {
        // A listing holds at most --top rows, and a million without it; what still runs out
        // of memory says so instead of aborting.
        out.flush();
        err << ProgramName
            << ": out of memory; narrow --window or --range, or keep fewer rows "
               "with --top\n";
        return ExitBadInput;
    }
}

int RunCommand(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    if (const std::optional<std::string> unknown = UnknownCommand(args)) {
        return UsageError(err, *unknown);
    }
    SplitEmptyOptions(args);
    CLI::App app(
        "Computes the feedback divider of a voltage regulator, Vout = Vsense x (1 + R1/R2): the "
        "output of a given pair (forward), every standard pair whose worst-case output stays "
        "inside a window as the desktop program lists them (reverse), the general design "
        "engine over any series and range with pin current, filters and ranking (design), one "
        "pair by every method (analyze), the regulator library (regulators), or every rail of a "
        "board at once, sharing values (board).",
        ProgramName);
    SetUpApp(app);
    ForwardArgs forward;
    const CLI::App* forwardCommand = AddForwardCommand(app, forward);
    ReverseArgs reverse;
    AddReverseCommand(app, reverse);
    const std::unique_ptr<DesignCommand> design = AddDesignCommand(app);
    const std::unique_ptr<AnalyzeCommand> analyze = AddAnalyzeCommand(app);
    const RegulatorsCommand regulators(app);
    const BoardCommand board(app);
    app.footer(Footer);

    if (const std::optional<int> ended = Parse(app, std::move(args), out, err)) return *ended;
    return RunChosen(
        [&] {
            if (design->Chosen()) return design->Run(out, err);
            if (analyze->Chosen()) return analyze->Run(out, err);
            if (regulators.Chosen()) return regulators.Run(out, err);
            if (board.Chosen()) return board.Run(out, err);
            if (*forwardCommand) return RunForward(forward, out, err);
            return RunReverse(reverse, out, err);
        },
        out, err);
}

}  // namespace

int RunCalc(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    const int status = RunCommand(std::move(args), out, err);
    // A full disk shows only in the stream's state, and the last lines may still wait in its
    // buffer: a script must not take a cut listing for a whole one.
    if (!out.flush()) {
        err << ProgramName << ": the results could not be written\n";
        return ExitWriteFailed;
    }
    return status;
}

}  // namespace rezmora::cli
