/*
 * Turns the command line of the design subcommand into a listing and an exit status. The
 * constructor ties each option to a text field, the app's parse fills those fields, and Run reads
 * them afterwards, so the object has to exist before the parse and still be there after it.
 * Numbers and keywords stay text until Run has them parsed into a row format and a request. From
 * there control takes one of two paths: a request that needs statistics is handed over whole to
 * RunStatisticsDesign, any other is searched and printed here. Both paths share the note, count
 * and report helpers.
 */
#include "cli/DesignCommand.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string>

#include "cli/CalcCommand.h"
#include "cli/DesignStatistics.h"
#include "cli/TextOption.h"
#include "design/Acceptance.h"
#include "design/Design.h"
#include "design/DesignDocument.h"
#include "design/DesignOptions.h"

namespace rezmora::cli {

namespace {

// Sixteen corners are the two ends of four inputs, 2 x 2 x 2 x 2. For topology fb with Vs 0.8 V,
// R1 30k, R2 10k and I 100 nA the formula gives 0.8 x (1 + 3) + 0.0001 mA x 30k = 3.2 + 0.003 =
// 3.203 V.
constexpr const char* Description =
    "Lists every ordered pair of resistor values whose output stays inside the window at the "
    "worst case of the 16 corners: each resistor at -/+ its tolerance, the reference at its "
    "lowest and highest, the pin current at its lowest and highest. Topology fb: Vout = Vs x (1 "
    "+ R1/R2) + I x R1, I flowing into the feedback pin. Topology adj (three-pin adjustable "
    "regulators, reference across R1): Vout = Vs x (1 + R2/R1) + I x R2, I flowing out of the "
    "ADJ pin into R2. Values come from the standard series over a range (default E24 from 1k to "
    "1M, each at its series' tolerance) or from a stock list. Numbers take SI prefixes (p n u m "
    "k M G T): 4.7k, 4k7, 2.2M, 100n, -50u. Each row shows R1, R2, their marking codes, the "
    "nominal, lowest and highest output, the nominal's error against --vout, the margin (how "
    "far the worst case stays inside the window), the divider current, R1 + R2 and the "
    "divider's power.";

// A raw string: line breaks and indentation reach the terminal as typed here, and a closing
// parenthesis directly followed by a double quote would end it early. The statuses repeat the
// values of ExitStatus and have to change together with them.
constexpr const char* Footer = R"(Design exit status:
  0     pairs were listed
  1     no pair fits: the closest misses are shown, with the margin by which
        their worst case leaves the window
  2     bad input, named with its option: a value that is not a number, zero or
        negative, a lowest value above its nominal, an empty range, a window
        that does not hold --vout, an unknown series, a bad stock list line
  3     the listing or the --report file could not be written, named with the
        reason

Design output formats (--format):
  text   an aligned table, then the count of pairs
  csv    a header line and a line per pair; notes and misses go to stderr
  json   one JSON document for json.load and the like:
           {"conditions": {...}, "feasible_count": N, "value_count": N,
            "tolerance_class": null, "ratio_count": null, "rows": [...],
            "closest_misses": [...]}
         conditions holds every input as the engine took it, keyed as the
         Python module's design() keywords; closest_misses is always there,
         empty when pairs fit
  jsonl  a JSON object per pair and line, keyed as csv's header; when none
         fits, nothing on stdout and the misses on stderr
  csv, json and jsonl write numbers that read back exactly: voltages with 17
  significant digits, ohms in full, everything else in its shortest form.

Design examples:
  $ rezmora-calc design --vout 3.3 --window 3.168:3.432 --vsense 0.8 --vsense-min 0.788 --vsense-max 0.812 --series E96 --range 1k:1M --tol 1% --format csv
        Every 1% E96 pair from 1k to 1M that holds a 0.8 V +-1.5% reference's
        output within 3.3 V +-4%, as CSV.

  $ rezmora-calc design --vout 5 --window 6% --vsense 1.25 --vsense-min 1.225 --vsense-max 1.275 --topology adj --ipin 50u --ipin-min 20u --ipin-max 100u --series E24 --range 100:10k --tol 1% --sort margin --top 5
        The five 1% E24 pairs with the most room for an adjustable regulator
        whose ADJ pin sends 20 to 100 uA into R2.

  $ rezmora-calc design --vout 1.8 --window 3% --vsense 0.6 --ipin-min -100n --ipin-max 100n --series E96+E24 --idiv-min 20u --sort error --top 10 --format json
        The ten pairs closest to 1.8 V with at least 20 uA through the
        divider, as one JSON document with the conditions they were found under.

  $ rezmora-calc design --vout 3.3 --window 4% --vsense 0.8 --series E96 --tol 1% --sort margin --top 5 --distinct-ratios
        The five 1% E96 designs with the most room, each ratio once, with the
        decades it also fits at (x10,x100).

  $ rezmora-calc design --vout 12 --window 11.5:12.5 --vsense 1.2 --values stock.txt --tol 5% --exclude 910,1.1k
        Pairs from a stock list, one value per line with an optional
        tolerance ("10k 1%"); values without one take --tol.

  $ rezmora-calc design --vout 5 --window 2% --vsense 0.8 --series E12 --tol 1% --legs 2 --sort margin --top 5
        No pair of single 1% E12 values holds 5 V +-2%; with each leg one value
        or two in series or in parallel, 1610 pairs do. Add --bom FILE, the
        values already on the board, and --sort new to use them first.)";

// Ten significant digits: enough to tell the bounds apart, short enough to read.
std::string Volts(double value) {
    // to_chars writes no terminating zero, so the returned end pointer marks where the text stops.
    // General format with ten digits stays far below 64 characters, even with a sign and an
    // exponent, which is why the error code is not looked at.
    char text[64];
    return std::string(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr);
}

}  // namespace

// The fields the parser writes into. They live on the heap behind options_, so their addresses
// hold from registration until Run. An empty optional means the option was not given, while format
// starts out as its default.
struct DesignCommand::Options {
    design::DesignOptionTexts texts;
    design::StatisticsOptionTexts statistics;
    std::string format = "text";
    std::optional<std::string> report;
};

// options_ is created in the initializer list because each registration below needs the address of
// one of its fields. The subcommand belongs to app and command_ is a plain pointer to it, so app
// must outlive every call to Chosen and Run.
DesignCommand::DesignCommand(CLI::App& app) : options_(std::make_unique<Options>()) {
    design::DesignOptionTexts& t = options_->texts;
    command_ = app.add_subcommand("design", Description);
    // Shorthand for the options held as optional texts. --format is a plain string with a default
    // and therefore calls AddTextOption directly further down.
    const auto add = [&](const char* name, std::optional<std::string>& text, const char* type,
                         const char* help) { AddTextOption(*command_, name, text, type, help); };
    add("--vout", t.vout, "V", "Target output voltage (required)");
    // The two forms meet in the same window: with --vout 3.3, 4% is 0.132 V to each side, the same
    // as 3.168:3.432.
    add("--window", t.window, "LO:HI|P%",
        "Output window in volts, or --vout -/+ P percent (required); must hold --vout");
    // Works on the same t, so whatever it registers reaches ParseDesignOptions along with the
    // options added here.
    AddReferenceOptions(*command_, t);
    add("--series", t.series, "E..[+E..]",
        "Series to draw from: E3, E6, E12, E24, E48, E96, E192 or a union such as E96+E24; "
        "default E24");
    add("--values", t.values, "FILE",
        "Stock list instead of a series: one value per line, optionally with its tolerance "
        "(10k 1%), which then holds for that value in both places; # starts a comment");
    add("--range", t.range, "LO:HI",
        "Values from LO to HI ohms inclusive; default 1k:1M for a series, all of a stock list");
    add("--exclude", t.exclude, "LIST", "Values never to use, such as 910,1.1k");
    add("--tol", t.tol, "P%",
        "Tolerance of both resistors; default the finest series' own "
        "(E3 40%, E6 20%, E12 10%, E24 5%, E48 2%, E96 1%, E192 0.5%)");
    add("--tol1", t.tol1, "P%", "Tolerance of R1, default --tol");
    add("--tol2", t.tol2, "P%", "Tolerance of R2, default --tol");
    // For topology fb this caps R2: with a 0.6 V reference, 20u allows at most 0.6 / 0.00002 =
    // 30k. For adj the same sum caps R1.
    add("--idiv-min", t.idivMin, "A",
        "Lowest nominal divider current (Vsense / R2 for fb, Vsense / R1 for adj)");
    add("--idiv-max", t.idivMax, "A", "Highest nominal divider current");
    add("--rtot-min", t.rtotMin, "OHMS", "Lowest R1 + R2");
    add("--rtot-max", t.rtotMax, "OHMS", "Highest R1 + R2");
    // With N = 100 and a pin current of at most 100 nA in either direction, the divider has to
    // carry at least 10 uA at its lowest corner.
    add("--bias-ratio", t.biasRatio, "N",
        "Divider current at its lowest corner at least N times the largest |pin current|");
    // The key yield does more than order rows: NeedsStatistics looks for it and sends the whole
    // run down the statistics path.
    add("--sort", t.sort, "KEY",
        "table (R1, then R2; default), error (|error| ascending), margin (descending) or "
        "current (closest to --target-current on a log scale) or yield (descending, with "
        "--accept yield:P); ties go to |error| (margin after error), then to table order. Or new "
        "(fewest values new to the board, then fewest resistors, then margin; the rows then "
        "name their parts) or parts (fewest resistors, then margin)");
    add("--target-current", t.targetCurrent, "A", "Divider current --sort current aims for");
    add("--top", t.top, "N", "Keep the first N pairs of the order");
    // A flag has no value to keep as text, so it bypasses the add helper and is bound to its field
    // directly.
    command_->add_flag(
        "--distinct-ratios", t.distinctRatios,
        "One row per ratio: of the pairs that are one ratio at different decades "
        "(3.57k/1.15k, 35.7k/11.5k) only the first of the order, with a last "
        "column other_decades naming the others (x10,x100; in csv, json and jsonl their "
        "count and other_r1_ohm, their R1); --top counts these rows");
    add("--legs", t.legs, "1|2",
        "2: each of R1 and R2 is one value or two in series or in parallel, drawn from the same "
        "values, every resistor at its own tolerance; default 1. Rows then name their parts "
        "after power_w: r1a_ohm, r1b_ohm, r1_form (single, series or parallel), the same for R2, "
        "parts, new_values and on_board (the places of the board's own parts, such as R1a R2; "
        "the text shows the legs, such as 10k + 2.2k), and r1_ohm and r2_ohm hold the legs' "
        "values");
    add("--leg-forms", t.legForms, "FORMS",
        "With --legs 2: series, parallel, both (default) or all. The first three leave out a "
        "leg of two whose value one value gives (10k + 10k beside 20k) where that value serves "
        "as well (as fine in both places, and on the board or no more new to it than the leg's "
        "parts); all keeps it");
    add("--bom", t.bom, "FILE",
        "Values already on the board, one a line as in a stock list (10k, 4.7k 1%): they join "
        "the values as the board's parts at their own tolerance (where the list's part of a "
        "value is finer, it stays beside the board's as a new value), and every row counts the "
        "values it adds to the board (new_values)");
    // Four is the most a pair can add: two legs, each made of two values.
    add("--max-new", t.maxNew, "N",
        "Keep the rows that add at most N values (0 to 4) to the board");
    AddTextOption(*command_, "--format", options_->format, "FORMAT",
                  "text (default), csv, json (one document: conditions, feasible_count, rows, "
                  "closest_misses) or jsonl (an object per pair and line)");
    AddTextOption(*command_, "--report", options_->report, "FILE.pdf",
                  "Also write a PDF report of the first pair of the order: the conditions, its "
                  "details and pictures and the first 20 rows (A4, or Letter in the Letter "
                  "countries; Chinese in a Chinese locale)");
    // These texts are kept apart from the design's own, so that NeedsStatistics can ask whether
    // any of them was given.
    AddStatisticsOptions(*command_, options_->statistics);
    // One operand must be a std::string, since two character pointers cannot be added.
    // StatisticsFooter brings its own leading blank line, so Footer ends without a line break.
    command_->footer(std::string(Footer) + StatisticsFooter);
}

// Defaulted here and not in the header because deleting the Options object needs the complete
// type, which only this file has.
DesignCommand::~DesignCommand() = default;

// Stays false until app has parsed a command line.
bool DesignCommand::Chosen() const { return command_->parsed(); }

// Prints rows and the count when pairs fit, otherwise an explanation with the closest misses. Only
// DesignOptionError becomes an exit status here; other exceptions pass on to the caller.
int DesignCommand::Run(std::ostream& out, std::ostream& err) const {
    using namespace design;
    // Decided before anything is parsed or printed, because that path does its own parsing, output
    // and error handling. Going on after it would print a second listing.
    if (NeedsStatistics(options_->texts, options_->statistics)) {
        return RunStatisticsDesign(options_->texts, options_->statistics, options_->format, out,
                                   err, IsTerminal(err), options_->report);
    }
    try {
        // Both parses come before the search, so a mistyped format or value ends the run before
        // any work is done or any row is written.
        const RowFormat format = ParseRowFormat(options_->format);
        const DesignRequest request = ParseDesignOptions(options_->texts);
        const DesignResult result = RunDesign(request);
        const bool ratios = request.distinctRatios;
        // The JSON document and the report writer take the statistics' types. Wrapping the plain
        // request and result in them, with every other member at its default, lets both paths use
        // the same writers.
        StatisticsRequest record;
        record.design = request;
        AcceptanceResult listing;
        listing.design = result;
        // One document, whatever was found: the notes that go with it stay on stderr.
        if (format == RowFormat::Json) WriteDesignDocument(out, record, listing);
        // The JSON document is already out by now, for a fit and a miss alike; what follows must
        // not add to stdout in that format.
        if (result.feasibleCount > 0) {
            if (format != RowFormat::Json) {
                // The two null pointers stand for the RSS bands and the yields, which a plain
                // worst-case run does not compute.
                WriteListedRows(out, format, result.rows, nullptr, nullptr, ratios);
            }
            // Only the text table gets a count line. In csv or jsonl it would be read as one more
            // row.
            if (format == RowFormat::Text) {
                out << '\n' << FitCountText(result, ratios, request.legs == 2) << '\n';
            }
            return WithReport(ExitResults, options_->report, record, listing, std::nullopt, err);
        }

        // Tables stay clean for scripts: the note and the misses go to stderr there.
        if (format == RowFormat::Csv) {
            // Even without rows a csv reader finds its column names. The first argument adds the
            // part columns, the two false values leave out the band and yield columns. For jsonl
            // stdout stays empty.
            out << ListingCsvHeader(ListsParts(request), false, false, ratios) << '\n';
        }
        // The JSON case lands on err here too, which keeps stdout a single document.
        std::ostream& note = format == RowFormat::Text ? out : err;
        note << "No pair of " << ValuesText(result, request.legs == 2)
             << " keeps the worst case inside " << Volts(request.window.lo) << " to "
             << Volts(request.window.hi) << " V" << FiltersText(request) << ".\n";
        // No misses at all means that no pair got past the filters, so there was nothing to rank,
        // and the note explains that instead.
        if (result.closestMisses.empty()) {
            note << NoPairPassesText(request, AcceptMethod::Worst);
        } else {
            note << "Closest misses (a negative margin_v is how far the worst case leaves the "
                    "window):\n";
            // Misses are laid out as the text table in every format, since they are part of a note
            // for a person to read.
            WriteListedRows(note, RowFormat::Text, result.closestMisses, nullptr, nullptr, ratios);
        }
        return ExitNoFit;
    } catch (const DesignOptionError& e) {
        // Flushed first so that output already written appears ahead of the message when both
        // streams go to the same place.
        out.flush();
        err << "rezmora-calc: " << e.what() << '\n';
        return ExitBadInput;
    }
}

// The caller has to keep the returned object until after the parse and Run, as the options
// registered on app write into it.
std::unique_ptr<DesignCommand> AddDesignCommand(CLI::App& app) {
    return std::make_unique<DesignCommand>(app);
}

}  // namespace rezmora::cli
