/*
 * Runs the design command, and analyze for one rule on repeated options, through the in-process
 * command line and checks status, listing and notes. Many cases extend the arguments of one
 * regulator at the end, which works because an option given twice takes its last value. Expected
 * rows are written out, taken from a second run in another format, or computed by calling the
 * design engine directly. Table formats keep standard output for rows and send notes to standard
 * error, while the text format prints both together. Tests that need a stock list or board file
 * write it to the temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CalcCommand.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "tests/cli/CalcRun.h"

using namespace rezmora::cli;
using namespace rezmora::cli::test;

namespace {

// The 3.3 V regulator on a 0.8 V -/+1.5 % reference with 1 % E96 parts from 1k to 1M.
std::vector<std::string> Regulator(std::vector<std::string> extra) {
    // The window is 3.3 V -/+4 %: 3.3 * 0.96 = 3.168 and 3.3 * 1.04 = 3.432. The extra arguments
    // go last, so a caller can replace a setting as well as add one: --vsense-min 0.9 in extra
    // overrides the 0.788 given here.
    std::vector<std::string> args = {
        "design", "--vout",       "3.3",   "--window",     "3.168:3.432", "--vsense",
        "0.8",    "--vsense-min", "0.788", "--vsense-max", "0.812",       "--series",
        "E96",    "--range",      "1k:1M", "--tol",        "1%"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(DesignCommand, csv_lists_every_fitting_e96_pair_of_the_3v3_regulator) {
    const Outcome run = Calc(Regulator({"--format", "csv"}));
    EXPECT_EQ(run.status, ExitResults);
    EXPECT_EQ(run.err, "");
    const auto lines = run.lines();
    // One header and 328 pairs, the same 328 that the text format counts below its rows.
    ASSERT_EQ(lines.size(), 329u);
    EXPECT_EQ(lines[0],
              "r1_ohm,r2_ohm,code1,code2,vnom_v,vmin_v,vmax_v,error_pct,margin_v,idiv_a,"
              "rtot_ohm,power_w");
    // The nominal output is 0.8 * (1 + 3090 / 1000) = 3.272, printed with 17 significant digits so
    // that it reads back as the same double. The 42 characters end inside vmin_v, which is 0.788 *
    // (1 + 3.09 * 0.99 / 1.01) = 3.1747.
    EXPECT_EQ(lines[1].substr(0, 42), "3090,1000,48B,102,3.2720000000000002,3.174");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream cells(lines[i]);
        std::vector<std::string> cell;
        for (std::string c; std::getline(cells, c, ',');) cell.push_back(c);
        // getline yields no entry for an empty last cell, so this count also proves that power_w
        // is filled.
        ASSERT_EQ(cell.size(), 12u) << lines[i];
        // Cells 5 and 6 are vmin_v and vmax_v: the worst case, not just the nominal output, has to
        // stay inside the window.
        EXPECT_GE(std::stod(cell[5]), 3.168) << lines[i];
        EXPECT_LE(std::stod(cell[6]), 3.432) << lines[i];
    }
}

TEST(DesignCommand, the_count_under_the_text_names_one_row_shown_in_the_singular) {
    // --top cuts the rows shown, not the count: all 328 fitting pairs are still reported.
    const Outcome text = Calc(Regulator({"--sort", "margin", "--top", "1"}));
    EXPECT_EQ(text.status, ExitResults);
    EXPECT_EQ(text.lines().back(), "328 pairs fit; the first is shown.");
}

TEST(DesignCommand, text_and_json_lines_carry_the_same_rows_with_a_count_under_the_text) {
    const Outcome text = Calc(Regulator({"--sort", "margin", "--top", "2"}));
    EXPECT_EQ(text.status, ExitResults);
    // The margin is the smaller distance to a window edge: 3.18579 - 3.168 = 0.01779, against
    // 3.432 - 3.38365 = 0.04835 at the top. Ten times larger resistors keep the ratio, so the
    // second row ties on margin and draws a tenth of the current. In this tie the smaller
    // resistors come first.
    EXPECT_EQ(text.out,
              "  r1_ohm   r2_ohm code1 code2    vnom_v    vmin_v    vmax_v error_pct  margin_v   "
              "idiv_a rtot_ohm  power_w\n"
              "   3.57k    1.15k   54B   07B   3.28348   3.18579   3.38365    -0.501   0.01779     "
              "696u    4.72k    2.28m\n"
              "   35.7k    11.5k   54C   07C   3.28348   3.18579   3.38365    -0.501   0.01779    "
              "69.6u    47.2k     228u\n"
              "\n328 pairs fit; the first 2 are shown.\n");
    const Outcome json = Calc(Regulator({"--sort", "margin", "--top", "2", "--format", "jsonl"}));
    const auto lines = json.lines();
    ASSERT_EQ(lines.size(), 2u);
    // JSON writes plain ohms, 3570, where the text format writes 3.57k.
    EXPECT_EQ(lines[0].rfind("{\"r1_ohm\":3570,\"r2_ohm\":1150,\"code1\":\"54B\",", 0), 0u);
    EXPECT_EQ(lines[1].rfind("{\"r1_ohm\":35700,\"r2_ohm\":11500,", 0), 0u);
}

// json is one document whose rows are the objects jsonl writes, one a line; when none fits,
// jsonl writes nothing and the document lists the closest misses. The notes stay on stderr.
TEST(DesignCommand, json_is_one_document_holding_what_json_lines_write) {
    // The window is 20 mV wide, while 1 % resistors spread an output of 3.3 V from 0.8 V by about
    // 100 mV, so no pair can fit.
    const std::vector<std::string> tight = {"design",   "--vout", "3.3",   "--window", "3.29:3.31",
                                            "--vsense", "0.8",    "--tol", "1%"};
    // The document carries both lists in either case. One of them is empty, because closest misses
    // are listed only when no row fits.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* empty;   // the list that is empty
        const char* listed;  // how the other one starts
    } cases[] = {
        {Regulator({"--sort", "margin", "--top", "3"}), ExitResults,
         "\n  \"closest_misses\": []\n}\n",
         "\n  \"rows\": [\n    {\"r1_ohm\":3570,\"r2_ohm\":1150,"},
        {tight, ExitNoFit, "\n  \"rows\": [],\n",
         "\n  \"closest_misses\": [\n    {\"r1_ohm\":7500,\"r2_ohm\":2400,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        std::vector<std::string> args = c.args;
        // The format value has to stay the last argument, because args.back() is overwritten below
        // to run the same design as jsonl.
        args.insert(args.end(), {"--format", "json"});
        const Outcome document = Calc(args);
        args.back() = "jsonl";
        const Outcome lines = Calc(args);
        EXPECT_EQ(document.status, c.status);
        EXPECT_EQ(lines.status, c.status);
        EXPECT_EQ(document.err, lines.err);
        EXPECT_EQ(
            document.out.rfind("{\n  \"conditions\": {\n    \"vout\": 3.2999999999999998,", 0), 0u)
            << document.out;
        EXPECT_NE(document.out.find(c.empty), std::string::npos) << document.out;
        EXPECT_NE(document.out.find(c.listed), std::string::npos) << document.out;
        // jsonl writes no line for a miss, so there is nothing left to compare with the document.
        if (c.status == ExitNoFit) {
            EXPECT_EQ(lines.out, "");
            continue;
        }
        // Rebuilds the document's row list from the jsonl lines, each indented by four blanks and
        // followed by a comma. JSON allows no comma after the last element, so the final one
        // becomes the newline ahead of the closing bracket. This needs at least one line, or the
        // opening bracket would be overwritten.
        std::string rows = "\n  \"rows\": [";
        for (const std::string& line : lines.lines()) rows += "\n    " + line + ",";
        rows.back() = '\n';
        EXPECT_NE(document.out.find(rows + "  ],\n"), std::string::npos) << document.out;
    }
}

// An option given twice takes its last value, whichever group of options it belongs to.
TEST(DesignCommand, an_option_given_twice_takes_its_last_value) {
    const std::vector<std::string> analyze = {"analyze", "33k", "10k", "--vsense", "0.8"};
    struct Case {
        std::vector<std::string> base;
        std::vector<std::string> first;
        std::vector<std::string> last;
    };
    // The base of the first case leaves --vsense out, because there it is the option under test.
    const std::vector<Case> cases = {
        {{"analyze", "33k", "10k"}, {"--vsense", "0.5"}, {"--vsense", "0.8"}},
        {analyze, {"--samples", "10"}, {"--samples", "20"}},
        {Regulator({}), {"--top", "1"}, {"--top", "3"}},
        {Regulator({}), {"--format", "json"}, {"--format", "csv"}},
        {Regulator({}), {"--accept", "rss"}, {"--accept", "worst"}},
    };
    // Takes the arguments by value, so the base list of a case stays unchanged across its three
    // runs.
    const auto with = [](std::vector<std::string> args, const std::vector<std::string>& extra) {
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.front());
        const Outcome last = Calc(with(c.base, c.last));
        // The first value alone must give another output, or the next check would pass even if the
        // first value won.
        EXPECT_TRUE(Calc(with(c.base, c.first)).out != last.out);
        // This holds only if a command prints the same text each time for the same arguments, the
        // analyze run with --samples included.
        EXPECT_TRUE(Calc(with(with(c.base, c.first), c.last)).out == last.out);
    }
}

TEST(DesignCommand, no_fitting_pair_exits_1_with_the_closest_misses) {
    const std::vector<std::string> tight = {"design",   "--vout", "3.3",   "--window", "3.29:3.31",
                                            "--vsense", "0.8",    "--tol", "1%"};
    // A design without a fit is a result, not an error: the text format puts the note and the
    // misses on standard output and leaves standard error empty.
    const Outcome text = Calc(tight);
    EXPECT_EQ(text.status, ExitNoFit);
    EXPECT_EQ(text.err, "");
    const auto lines = text.lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "No pair of the 73 values keeps the worst case inside 3.29 to 3.31 V.");
    // 7.5k over 2.4k hits 0.8 * 4.125 = 3.3 V exactly, so its error is zero, but its worst case
    // runs from 3.25050 to 3.35051. The margin is negative and counts the worse side: 3.31 -
    // 3.35051 = -0.04051, against 3.25050 - 3.29 = -0.0395 at the bottom.
    EXPECT_EQ(lines[3],
              "    7.5k     2.4k   752   242   3.30000   3.25050   3.35051    +0.000  "
              "-0.04051     333u     9.9k     1.1m");

    // A table stays a table: its header only, with the note and the misses on stderr.
    std::vector<std::string> csv = tight;
    csv.insert(csv.end(), {"--format", "csv"});
    const Outcome table = Calc(csv);
    EXPECT_EQ(table.status, ExitNoFit);
    EXPECT_EQ(table.out,
              "r1_ohm,r2_ohm,code1,code2,vnom_v,vmin_v,vmax_v,error_pct,margin_v,"
              "idiv_a,rtot_ohm,power_w\n");
    // The note and the misses move to standard error unchanged, still in their text layout and not
    // as CSV.
    EXPECT_EQ(table.err, text.out);
    // jsonl has no header line, so without a fitting pair its standard output is empty.
    std::vector<std::string> json = tight;
    json.insert(json.end(), {"--format", "jsonl"});
    EXPECT_EQ(Calc(json).out, "");
    EXPECT_EQ(Calc(json).err, text.out);
}

// When no pair passes the filters there is no miss either: the note says which filters those
// are, the limit on new values among them, and never a limit that was not given.
TEST(DesignCommand, a_note_without_misses_names_the_filters_that_leave_no_pair) {
    // The 73 values in the notes agree with three decades of E24 and the upper end: 3 * 24 + 1.
    // The window of 4 % becomes the 3.168 to 3.432 V that the notes print.
    const std::vector<std::string> base = {"design", "--vout",   "3.3", "--window",
                                           "4%",     "--vsense", "0.8", "--series",
                                           "E24",    "--tol",    "1%"};
    // With no --bom given, even a pair of two equal resistors adds a value, so --max-new 0 rules
    // out every pair. The notes for --accept rss also speak of the nominal output lying inside the
    // window, a condition that the worst-case notes do not have. The wording follows the number:
    // "0 values" but "1 value".
    const struct {
        std::vector<std::string> extra;
        const char* note;
    } cases[] = {
        {{"--max-new", "0"},
         "No pair of the 73 values keeps the worst case inside 3.168 to 3.432 V and adds at most "
         "0 values to the board.\n"
         "No pair adds at most 0 values to the board at all: with no board values (--bom), every "
         "value of a pair is new.\n"},
        {{"--rtot-max", "10"},
         "No pair of the 73 values keeps the worst case inside 3.168 to 3.432 V within the "
         "current and resistance limits.\n"
         "No pair meets the current and resistance limits at all.\n"},
        {{"--rtot-max", "10", "--max-new", "1"},
         "No pair of the 73 values keeps the worst case inside 3.168 to 3.432 V within the "
         "current and resistance limits and adds at most 1 value to the board.\n"
         "No pair meets the current and resistance limits and adds at most 1 value to the board "
         "at all: with no board values (--bom), every value of a pair is new.\n"},
        {{"--accept", "rss", "--max-new", "0"},
         "No pair of the 73 values keeps its RSS band inside 3.168 to 3.432 V and adds at most 0 "
         "values to the board.\n"
         "No pair has its nominal output inside the window and adds at most 0 values to the "
         "board: with no board values (--bom), every value of a pair is new.\n"},
        {{"--accept", "rss", "--rtot-max", "10"},
         "No pair of the 73 values keeps its RSS band inside 3.168 to 3.432 V within the current "
         "and resistance limits.\n"
         "No pair has its nominal output inside the window and meets the current and resistance "
         "limits.\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome run = Calc(args);
        EXPECT_EQ(run.status, ExitNoFit) << c.note;
        // The note is compared whole, so naming a filter that was not given fails the case.
        EXPECT_EQ(run.out, c.note);
    }
}

TEST(DesignCommand, bad_input_exits_2_naming_the_option_and_the_text) {
    // Each extra goes after a complete design that fits, so the message is due to the added
    // options alone. Pin currents are compared with their sign: -50u is greater than -60u. 1e-400
    // lies below the smallest double and would convert to 0, so it is refused by its text and not
    // taken as zero current.
    const struct {
        std::vector<std::string> extra;
        const char* err;
    } cases[] = {
        {{"--vsense-min", "0.9"}, "rezmora-calc: --vsense-min: '0.9' is above --vsense (0.8)\n"},
        {{"--format", "xml"}, "rezmora-calc: --format: 'xml' is not text, csv, json or jsonl\n"},
        {{"--series", "E97"},
         "rezmora-calc: --series: 'E97' is not a series: E3, E6, E12, E24, "
         "E48, E96 or E192, or a union such as E96+E24\n"},
        {{"--ipin-min", "-50u", "--ipin", "-60u"},
         "rezmora-calc: --ipin-min: '-50u' is above --ipin (-60u)\n"},
        // "--opt=" is the option left empty, never the next argument taken as its value.
        {{"--top=", "--sort=error"},
         "rezmora-calc: --top: empty: give a value, or leave --top out\n"},
        {{"--accept=", "--top", "3"},
         "rezmora-calc: --accept: empty: give a value, or leave --accept out\n"},
        {{"--ipin", "1e-400"},
         "rezmora-calc: --ipin: '1e-400' is too small: it must be 0 or at least 1e-15 A in "
         "magnitude\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Calc(Regulator(c.extra));
        EXPECT_EQ(run.status, ExitBadInput) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    // An option left out and an option left empty get different messages: "missing" here, "empty"
    // for --window= below. As a design needs its window, that message shows the accepted forms and
    // does not offer to leave the option out.
    const Outcome missing = Calc({"design", "--vout", "3.3", "--window", "3%"});
    EXPECT_EQ(missing.status, ExitBadInput);
    EXPECT_EQ(missing.err,
              "rezmora-calc: --vsense: missing: give the regulator's reference "
              "voltage, such as --vsense 0.8\n");
    EXPECT_EQ(Calc(Regulator({"--vout"})).status, ExitBadInput);  // CLI11: no value
    const Outcome empty = Calc({"design", "--window=", "--vout=3.3", "--vsense", "0.8"});
    EXPECT_EQ(empty.status, ExitBadInput);
    EXPECT_EQ(empty.err,
              "rezmora-calc: --window: empty: give the output window as LO:HI in volts or as a "
              "percentage of --vout, such as 3.168:3.432 or 4%\n");
}

TEST(DesignCommand, an_unknown_command_is_named_with_the_nearest_one) {
    // The first two are one slip away from a real command, two swapped letters and one changed
    // letter, and get a suggestion. The third is close to none, so it is named without one.
    const struct {
        const char* command;
        const char* err;
    } cases[] = {
        {"desing", "rezmora-calc: unknown command 'desing'; did you mean 'design'?\n"},
        {"analyse", "rezmora-calc: unknown command 'analyse'; did you mean 'analyze'?\n"},
        {"frobnicate", "rezmora-calc: unknown command 'frobnicate'\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Calc({c.command, "--vout", "3.3"});
        EXPECT_EQ(run.status, ExitBadInput) << c.command;
        EXPECT_EQ(run.out, "");
        // Keeps the first line with its newline. If there were no newline, npos + 1 would wrap to
        // 0 and the empty text would fail the comparison.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
    }
}

TEST(DesignCommand, a_bad_stock_list_line_lists_nothing) {
    const std::string path = ::testing::TempDir() + "design_command_stock.txt";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the command reads it. Only the third line is bad. The first two would give a
    // fitting pair on their own, so the empty listing proves that one bad line stops the whole
    // run.
    std::ofstream(path) << "33k 1%\n10k 1%\n4k7 1\n";
    const Outcome bad =
        Calc({"design", "--vout", "3.44", "--window", "3%", "--vsense", "0.8", "--values", path});
    EXPECT_EQ(bad.status, ExitBadInput);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "rezmora-calc: --values: '" + path +
                           "' line 3: '4k7 1' is not a value with an optional tolerance, such as "
                           "10k or 10k 1%\n");
    // Opening the file for writing again truncates it, so only the two good lines remain.
    std::ofstream(path) << "33k 1%\n10k 1%\n";
    const Outcome good = Calc({"design", "--vout", "3.44", "--window", "3%", "--vsense", "0.8",
                               "--values", path, "--format", "csv"});
    EXPECT_EQ(good.status, ExitResults);
    // A header and one row. Of the four ways to combine the two values only 33k over 10k fits,
    // with 0.8 * (1 + 3.3) = 3.44 V; equal values give 1.6 V and the swapped pair about 1.04 V.
    EXPECT_EQ(good.lines().size(), 2u);
    EXPECT_EQ(good.lines()[1].rfind("33000,10000,333,103,3.4399999999999999,", 0), 0u);
    std::remove(path.c_str());
}

// The cells of one CSV line; the last may be empty.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        cells.push_back(line.substr(from, comma - from));
    // What follows the last comma is added even when it is empty: "a," gives two cells, where
    // reading with getline would give one. An empty line gives one empty cell.
    cells.push_back(line.substr(from));
    return cells;
}

TEST(DesignCommand, distinct_ratios_lists_one_row_per_ratio_and_still_counts_every_pair) {
    const Outcome text = Calc(Regulator({"--sort", "margin", "--top", "2", "--distinct-ratios"}));
    EXPECT_EQ(text.status, ExitResults);
    const auto lines = text.lines();
    // The header, two rows, a blank line and the count.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 21), "power_w other_decades");
    EXPECT_EQ(lines[1].substr(0, 17), "   3.57k    1.15k");
    // The row for 3.57k over 1.15k also stands for 35.7k over 11.5k and 357k over 115k. A further
    // factor of ten would pass the 1M end of the range, and a tenth would fall below 1k.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 9), " x10,x100");
    EXPECT_EQ(lines[4], "328 pairs fit, 130 distinct ratios; the first 2 are shown.");

    // Every fitting pair is a listed row or one of its other decades, under either method; the
    // ratio columns come after the RSS band.
    for (const auto& [accept, last] : {std::pair{"worst", "power_w"}, {"rss", "rss_hi_v"}}) {
        const Outcome csv =
            Calc(Regulator({"--distinct-ratios", "--accept", accept, "--format", "csv"}));
        EXPECT_EQ(csv.status, ExitResults) << csv.err;
        const auto rows = csv.lines();
        // The same design without --distinct-ratios gives the number of pairs to account for; the
        // header line is not counted.
        const std::size_t pairs =
            Calc(Regulator({"--accept", accept, "--format", "csv"})).lines().size() - 1;
        ASSERT_GT(rows.size(), 2u);
        // The ratio columns follow power_w in the plain table, and rss_hi_v once --accept rss has
        // added its band.
        const std::string header = std::string(last) + ",other_decades,other_r1_ohm";
        EXPECT_EQ(rows[0].substr(rows[0].size() - header.size()), header);
        const std::size_t columns = Cells(rows[0]).size();
        std::size_t counted = 0;
        for (std::size_t k = 1; k < rows.size(); ++k) {
            const auto cells = Cells(rows[k]);
            // The other R1 values have to share one cell. If commas separated them, the row would
            // split into more cells than the header.
            ASSERT_EQ(cells.size(), columns) << rows[k];
            // The second cell from the end is the number of other decades, so a row accounts for
            // itself and that many more pairs: 3.57k over 1.15k counts 3.
            counted += 1 + std::stoul(cells[columns - 2]);
        }
        EXPECT_EQ(counted, pairs) << accept;
        // Without this check the sum would also come out right if no pair were grouped and each
        // count were 0.
        EXPECT_LT(rows.size() - 1, pairs) << accept;
    }

    // Nothing fits: the table's header carries the columns, the misses name their decades.
    const Outcome none = Calc({"design", "--vout", "3.3", "--window", "3.29:3.31", "--vsense",
                               "0.8", "--tol", "1%", "--distinct-ratios", "--format", "csv"});
    EXPECT_EQ(none.status, ExitNoFit);
    EXPECT_EQ(none.out.substr(none.out.size() - 35), "power_w,other_decades,other_r1_ohm\n");
    EXPECT_NE(none.err.find(" x10,x100\n"), std::string::npos) << none.err;
}

// The document's rows are the JSON lines, ratio columns included; its conditions say whether
// each ratio is listed once, and ratio_count counts the ratios then (null otherwise).
TEST(DesignCommand, distinct_ratios_in_the_json_document_and_lines) {
    // The regulator has 192 ratios under RSS against 130 under the worst case, since the RSS band
    // is narrower and more pairs keep inside the window. In the last case the row ends in the
    // power of 3090 over 1000 ohms: 3.272 * 3.272 / 4090 = 0.0026176 W.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* head;    // how the document goes on after tolerance_class
        const char* listed;  // how its row or miss list starts
    } cases[] = {
        {Regulator({"--sort", "margin", "--top", "2", "--accept", "rss", "--distinct-ratios"}),
         ExitResults, "\"tolerance_class\": null,\n  \"ratio_count\": 192,\n  \"rows\": [\n",
         ",\"rss_hi_v\":3.3439704875569913,\"other_decades\":2,\"other_r1_ohm\":[35700,357000]},"
         "\n"},
        {{"design", "--vout", "3.3", "--window", "3.29:3.31", "--vsense", "0.8", "--tol", "1%",
          "--series", "E12", "--distinct-ratios"},
         ExitNoFit,
         "\"ratio_count\": 0,\n  \"rows\": [],\n  \"closest_misses\": [\n",
         ",\"other_decades\":2,\"other_r1_ohm\":[47000,470000]},\n"},
        {Regulator({"--top", "1"}), ExitResults, "\"ratio_count\": null,\n  \"rows\": [\n",
         ",\"power_w\":0.0026176000000000003}\n  ],\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        const Outcome document = Calc(args);
        EXPECT_EQ(document.status, c.status) << document.err;
        EXPECT_NE(document.out.find(c.head), std::string::npos) << document.out;
        EXPECT_NE(document.out.find(c.listed), std::string::npos) << document.out;
        // Looks only at the last argument of the case, so a case that uses --distinct-ratios must
        // put it there. c.args is read because args now ends in the format.
        const bool ratios = c.args.back() == "--distinct-ratios";
        EXPECT_NE(document.out.find(ratios ? "\"distinct_ratios\": true\n  },"
                                           : "\"distinct_ratios\": false\n  },"),
                  std::string::npos);
        if (c.status == ExitNoFit) continue;
        args.back() = "jsonl";
        for (const std::string& line : Calc(args).lines()) {
            // The search leaves out the comma after the row, because the last row of the document
            // has none.
            EXPECT_NE(document.out.find("    " + line), std::string::npos) << line;
        }
    }
}

// Legs of two from E96 with the values already on the board: the command lists the engine's
// rows with their parts, and the count names the legs a side.
TEST(DesignCommand, legs_of_two_with_a_board_list_the_engines_rows_with_their_parts) {
    const std::string board = ::testing::TempDir() + "design_command_board.txt";
    std::ofstream(board) << "10k\n2.2k\n3.9k\n47k\n100k\n4.7k 1%\n";
    // Positions in this list matter below: --legs and its value are elements 9 and 10. They are
    // erased together for the run with single resistors, and element 10 is overwritten to try a
    // refused value.
    const std::vector<std::string> args = {
        "design", "--vout", "3.3",   "--window", "3%",     "--vsense", "0.8",   "--series", "E96",
        "--legs", "2",      "--bom", board,      "--sort", "new",      "--top", "5"};
    // The same settings as in args, handed to the engine without the command line. A change to one
    // of the two has to be made in the other as well, or their rows no longer match.
    rezmora::design::DesignOptionTexts texts;
    texts.vout = "3.3";
    texts.window = "3%";
    texts.vsense = "0.8";
    texts.series = "E96";
    texts.legs = "2";
    texts.bom = board;
    texts.sort = "new";
    texts.top = "5";
    const auto engine = rezmora::design::RunDesign(rezmora::design::ParseDesignOptions(texts));
    ASSERT_EQ(engine.rows.size(), 5u);
    // parts is optional and is dereferenced further down, so the test stops here if it is absent.
    ASSERT_TRUE(engine.rows[0].parts.has_value());
    // Writes the engine's rows with the library's own writer. The comparisons below therefore
    // check that the command lists the same rows in the same order, and leave the layout of a row
    // to other tests.
    const auto written = [&](rezmora::design::RowFormat format) {
        std::ostringstream out;
        rezmora::design::WriteRows(out, format, engine.rows);
        return out.str();
    };
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = args;
        all.insert(all.end(), more.begin(), more.end());
        return Calc(all);
    };

    const Outcome csv = with({"--format", "csv"});
    EXPECT_EQ(csv.status, ExitResults);
    EXPECT_EQ(csv.out, written(rezmora::design::RowFormat::Csv));
    EXPECT_NE(csv.lines()[0].find(",power_w,r1a_ohm,r1b_ohm,r1_form,r2a_ohm,r2b_ohm,r2_form,parts,"
                                  "new_values"),
              std::string::npos);
    EXPECT_EQ(with({"--format", "jsonl"}).out, written(rezmora::design::RowFormat::JsonLines));
    const Outcome text = Calc(args);
    // The text format adds a blank line and the count. feasibleCount covers all fitting pairs, not
    // just the five rows kept by --top, and legCount is the number of legs to choose from on each
    // side.
    EXPECT_EQ(text.out, written(rezmora::design::RowFormat::Text) + "\n" +
                            std::to_string(engine.feasibleCount) + " pairs fit from " +
                            std::to_string(engine.legCount) +
                            " legs a side; the first 5 are shown.\n");
    // The board's values are used first: the first rows add none.
    EXPECT_EQ(engine.rows[0].parts->new_values, 0);

    // Without legs of two the count is the usual one, and rows still count the new values.
    std::vector<std::string> single = args;
    // Removes --legs and 2; the end of the erased range is exclusive, so --bom at element 11
    // stays.
    single.erase(single.begin() + 9, single.begin() + 11);
    const Outcome board_only = Calc(single);
    EXPECT_EQ(board_only.status, ExitResults);
    EXPECT_EQ(board_only.lines().back().find("legs a side"), std::string::npos);
    EXPECT_NE(board_only.lines()[0].find(" parts new"), std::string::npos);

    // When nothing fits a table keeps its header with the part columns; the note names the legs.
    const Outcome none =
        Calc({"design", "--vout", "3.3", "--window", "3.295:3.305", "--vsense", "0.8", "--tol",
              "1%", "--legs", "2", "--range", "1k:3k", "--format", "csv"});
    EXPECT_EQ(none.status, ExitNoFit);
    EXPECT_EQ(none.out, rezmora::design::CsvHeader(true) + "\n");
    // E24 has 12 values from 1k to 3k with both ends counted, which is the 12 in the note. Only
    // the first line of the note is checked; what follows it is left open.
    EXPECT_EQ(none.err.rfind("No pair of legs built from the 12 values (152 a side) keeps the "
                             "worst case inside 3.295 to 3.305 V.\n",
                             0),
              0u)
        << none.err;

    std::vector<std::string> bad = args;
    bad[10] = "3";
    EXPECT_EQ(Calc(bad).err,
              "rezmora-calc: --legs: '3' is not 1 or 2: a leg is one resistor, or two in series "
              "or in parallel\n");
    bad = args;
    // The option itself is valid, as the tests above show with single resistors; it is the
    // combination with --legs 2 that is refused.
    bad.push_back("--distinct-ratios");
    const Outcome ratios = Calc(bad);
    EXPECT_EQ(ratios.status, ExitBadInput);
    EXPECT_EQ(ratios.err,
              "rezmora-calc: --distinct-ratios: cannot be combined with --legs 2: rows that name "
              "their parts are not grouped by ratio\n");
    std::remove(board.c_str());
}

TEST(DesignCommand, help_documents_the_command_and_its_examples_run) {
    const Outcome help = Calc({"design", "--help"});
    EXPECT_EQ(help.status, ExitResults);
    EXPECT_EQ(help.out.rfind("Usage: rezmora-calc design [OPTIONS]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--bias-ratio N"), std::string::npos);
    // The words of the help, each once blank apart, wherever its lines wrap.
    std::istringstream helpWords(help.out);
    // Each word gets one blank in front. A searched text that ends in a blank therefore matches
    // only a complete word with another one after it, so " --legs 1|2 " cannot match a longer word
    // that merely starts the same way.
    std::string words;
    for (std::string word; helpWords >> word;) words += ' ' + word;
    for (const char* option :
         {" --legs 1|2 ", " --leg-forms FORMS ", " --bom FILE ", " --max-new N ",
          " new (fewest values new to the board,", " parts (fewest resistors, then margin)"}) {
        EXPECT_NE(words.find(option), std::string::npos) << option;
    }
    EXPECT_NE(Calc({"--help"}).out.find("Design examples:"), std::string::npos);

    // Every example but the stock list one runs as shown and lists pairs.
    std::istringstream in(help.out);
    // The examples are split at blanks without a shell, so quotes in an example would not hold an
    // argument together. The one with --values is skipped because it needs a file.
    int examples = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string prompt = "  $ rezmora-calc ";
        if (line.rfind(prompt, 0) != 0 || line.find("--values") != std::string::npos) continue;
        std::istringstream words(line.substr(prompt.size()));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        const Outcome run = Calc(args);
        EXPECT_EQ(run.status, ExitResults) << line << "\n" << run.err;
        ++examples;
    }
    // The loop would also pass if no line matched the prompt, so the number of examples run is
    // checked too. Adding an example to the help, or taking one out, means changing this number.
    EXPECT_EQ(examples, 7);
}

}  // namespace
