/*
 * Runs the calculator's design command through Calc, which hands back status, stdout and stderr,
 * and checks the accept methods, the tolerance-class search, bad options and the help. Most runs
 * share one base regulator whose options are extended per test, and listings are split into lines
 * and cells so the numbers can be compared with the window. The last test drives ProgressLine
 * directly on string streams, closing a scope around each object so that its destructor has run
 * before the text is compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CalcCommand.h"
#include "cli/DesignStatistics.h"
#include "tests/cli/CalcRun.h"

using namespace rezmora::cli;
using namespace rezmora::cli::test;

namespace {

// 3.3 V +-3 % from a 0.8 V -/+1.5 % reference with 1 % E96 parts from 1k to 100k.
std::vector<std::string> Regulator(std::vector<std::string> extra) {
    // `extra` goes after the base options, and tests rely on a repeated option replacing the
    // earlier one: a second --window 3.25:3.35 takes over from 3%, as the message in the no-fit
    // test confirms.
    std::vector<std::string> args = {
        "design", "--vout",       "3.3",   "--window", "3%",  "--vsense", "0.8",    "--vsense-min",
        "0.788",  "--vsense-max", "0.812", "--series", "E96", "--range",  "1k:100k"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Splits at every comma without regard to quotes. An empty cell in the middle is kept, but a
// trailing one is lost: "a,b," gives two cells, so a row with an empty last column fails the cell
// counts below.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
    return cells;
}

}  // namespace

TEST(DesignStatistics, yield_listing_ends_each_row_with_a_yield_at_least_the_minimum) {
    const Outcome run =
        Calc(Regulator({"--accept", "yield:99", "--samples", "4000", "--format", "csv"}));
    EXPECT_EQ(run.status, ExitResults);
    EXPECT_EQ(run.err, "");
    const auto lines = run.lines();
    // Needs the header and at least two rows. It has to stop the test here, since lines[0] is read
    // next.
    ASSERT_GT(lines.size(), 2u);
    // The RSS band the designer's table shows goes out too, the yield last.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 36), ",power_w,rss_lo_v,rss_hi_v,yield_pct");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const auto cells = Cells(lines[k]);
        // With 15 columns the header's last four names fall on cells 11 to 14, so 12 and 13 are
        // the RSS band and 14 is the yield. Stopping on a wrong count keeps the indexing below in
        // range.
        ASSERT_EQ(cells.size(), 15u) << lines[k];
        EXPECT_GE(std::stod(cells[14]), 99) << lines[k];
        EXPECT_GE(std::stod(cells[4]), 3.3 * 0.97);
        EXPECT_LE(std::stod(cells[4]), 3.3 * 1.03);
        // The band must lie strictly around the output in cell 4. Its ends are not held to the
        // window here, because a pair is accepted by its yield.
        EXPECT_LT(std::stod(cells[12]), std::stod(cells[4])) << lines[k];
        EXPECT_GT(std::stod(cells[13]), std::stod(cells[4])) << lines[k];
    }
}

TEST(DesignStatistics, rss_listing_writes_each_rows_band_inside_the_window) {
    for (const char* format : {"csv", "jsonl"}) {
        const Outcome run = Calc(Regulator({"--accept", "rss", "--format", format}));
        EXPECT_EQ(run.status, ExitResults) << format;
        const auto lines = run.lines();
        ASSERT_GT(lines.size(), 1u) << format;
        if (std::string(format) == "csv") {
            EXPECT_EQ(lines[0].substr(lines[0].size() - 26), ",power_w,rss_lo_v,rss_hi_v");
            for (std::size_t k = 1; k < lines.size(); ++k) {
                const auto cells = Cells(lines[k]);
                ASSERT_EQ(cells.size(), 14u) << lines[k];
                // Here the band itself decides acceptance, so both ends must lie within 3.201 to
                // 3.399 V, not just the output between them.
                EXPECT_GE(std::stod(cells[12]), 3.3 * 0.97) << lines[k];
                EXPECT_LE(std::stod(cells[13]), 3.3 * 1.03) << lines[k];
            }
        } else {
            // JSON lines have no header, so each line must carry both keys itself. The leading
            // comma in the search also shows that neither key comes first in its object.
            for (const std::string& line : lines) {
                EXPECT_NE(line.find(",\"rss_lo_v\":"), std::string::npos) << line;
                EXPECT_NE(line.find(",\"rss_hi_v\":"), std::string::npos) << line;
            }
        }
    }
}

// The same run through the statistics with the default method prints what the engine prints.
TEST(DesignStatistics, accept_worst_prints_exactly_what_the_plain_listing_prints) {
    for (const char* format : {"text", "csv", "json"}) {
        const Outcome plain = Calc(Regulator({"--tol", "0.5%", "--format", format}));
        const Outcome worst =
            Calc(Regulator({"--tol", "0.5%", "--accept", "worst", "--format", format}));
        EXPECT_EQ(worst.status, plain.status);
        EXPECT_EQ(worst.out, plain.out) << format;
        EXPECT_EQ(worst.err, plain.err);
    }
    // At 1 % no pair can fit. For a divider ratio of 3.125 the extremes are 0.788 x 4.063 = 3.202
    // V and 0.812 x 4.188 = 3.401 V, a spread of about 0.199 V against a window of 0.198 V. The
    // 0.5 % parts used above leave room.
    const Outcome plainMiss = Calc(Regulator({"--tol", "1%"}));
    // A zero temperature coefficient adds no drift, so the result must match the plain run.
    const Outcome worstMiss = Calc(Regulator({"--tol", "1%", "--tcr", "0"}));
    EXPECT_EQ(plainMiss.status, ExitNoFit);
    EXPECT_EQ(worstMiss.out, plainMiss.out);
}

TEST(DesignStatistics, nothing_accepted_exits_1_with_a_clean_table_and_the_misses_on_stderr) {
    // 99.9 % of 500 samples is 499.5, so a single sample outside the window, 99.8 %, is enough to
    // reject a pair.
    const Outcome run = Calc(Regulator({"--window", "3.25:3.35", "--accept", "yield:99.9",
                                        "--samples", "500", "--format", "csv"}));
    EXPECT_EQ(run.status, ExitNoFit);
    // The header is still written when no row follows, which lets a script parse the empty table.
    EXPECT_EQ(run.lines().size(), 1u);
    EXPECT_NE(run.out.find(",yield_pct"), std::string::npos);
    EXPECT_NE(run.err.find("keeps 99.9% of its samples inside 3.25 to 3.35 V"), std::string::npos);
    EXPECT_NE(run.err.find("Closest misses (the highest yields)"), std::string::npos);
}

TEST(DesignStatistics, find_class_names_the_loosest_class_and_lists_its_pairs) {
    // The tighter reference, +-0.5 %, makes room for 1 % parts: the upper extreme is 0.804 x 4.188
    // = 3.367 V, below 3.399 V. Parts of 2 % would reach 0.804 x 4.253 = 3.419 V.
    const Outcome found =
        Calc(Regulator({"--vsense-min", "0.796", "--vsense-max", "0.804", "--find-class"}));
    EXPECT_EQ(found.status, ExitResults);
    EXPECT_EQ(found.out.substr(0, 54), "Loosest tolerance class with a pair: 1% for both resis");
    const Outcome csv = Calc(Regulator(
        {"--vsense-min", "0.796", "--vsense-max", "0.804", "--find-class", "--format", "csv"}));
    // In CSV the sentence moves to stderr, so stdout starts directly with the column names.
    EXPECT_EQ(csv.err, "Loosest tolerance class with a pair: 1% for both resistors.\n");
    EXPECT_EQ(csv.out.substr(0, 7), "r1_ohm,");

    // 50 ppm from -40 to 85: even 0.1 % parts drift 0.325 % further, past a +-1.5 % window.
    const Outcome none =
        Calc(Regulator({"--window", "1.5%", "--tcr", "50", "--temp", "-40:85", "--find-class"}));
    // The base reference of 0.788 to 0.812 V is itself +-1.5 % and uses up this window before any
    // resistor tolerance or drift is added.
    EXPECT_EQ(none.status, ExitNoFit);
    EXPECT_NE(none.out.find("Not even at 0.1%: no pair"), std::string::npos);
}

TEST(DesignStatistics, bad_input_exits_2_naming_the_option) {
    const struct {
        std::vector<std::string> extra;
        // Compared as a prefix of stderr, so the real message may go on after this text.
        const char* message;
    } cases[] = {
        {{"--accept", "yield:101"},
         "rezmora-calc: --accept: 'yield:101' needs a yield from 0 to 100 %"},
        {{"--temp", "85:-40", "--tcr", "10"},
         "rezmora-calc: --temp: '85:-40' runs the wrong way round"},
        {{"--tcr", "-5"}, "rezmora-calc: --tcr: '-5' is negative"},
        {{"--accept", "yield:99", "--samples", "0"},
         "rezmora-calc: --samples: '0' is not a sample"},
        {{"--accept", "yield:99", "--samples", "20M"},
         "rezmora-calc: --samples: '20M' is more than 10000000"},
        {{"--sort", "yield"}, "rezmora-calc: --sort: 'yield' needs --accept yield:P"},
        {{"--find-class", "--tol", "1%"},
         "rezmora-calc: --find-class: cannot be combined with --tol"},
        {{"--accept", "rss", "--format", "xml"}, "rezmora-calc: --format: 'xml' is not text"},
    };
    for (const auto& c : cases) {
        const Outcome run = Calc(Regulator(c.extra));
        EXPECT_EQ(run.status, ExitBadInput) << c.message;
        // Bad input must leave stdout empty, so that a script never takes part of a listing for a
        // result.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, std::string(c.message).size()), c.message);
    }
}

TEST(DesignStatistics, help_says_which_pairs_rss_and_yield_choose_from) {
    const Outcome run = Calc({"design", "--help"});
    EXPECT_EQ(run.status, ExitResults);
    for (const char* text : {"--accept", "--tcr1", "--temp", "--find-class", "--samples",
                             "whose nominal output lies inside the window", "yield (descending"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

TEST(ProgressLine, draws_only_when_enabled_and_late_and_wipes_itself) {
    std::ostringstream off;
    {
        // The delay is zero, so being disabled is the one thing that keeps this line from being
        // drawn.
        ProgressLine line(off, false, std::chrono::seconds(0));
        line.Update(1, 2);
    }
    EXPECT_EQ(off.str(), "");

    std::ostringstream early;
    {
        // Enabled, but the hour has not passed. The destructor must write nothing either, as there
        // is no drawn text to wipe.
        ProgressLine line(early, true, std::chrono::hours(1));
        line.Update(1, 2);
    }
    EXPECT_EQ(early.str(), "");

    std::ostringstream late;
    {
        ProgressLine line(late, true, std::chrono::seconds(0));
        line.Stage("class 1%: ");
        line.Update(5, 10);
        line.Update(10, 10);  // the last count is always drawn
        line.Finish();
        // An update after Finish draws again, still with the stage text, and leaves the second
        // wipe to the destructor. That is why the expected output holds the last line and its
        // blanks twice.
        line.Update(10, 10);
    }
    const std::string text = "rezmora-calc: class 1%: yields of 5 of 10 pairs";
    const std::string last = "rezmora-calc: class 1%: yields of 10 of 10 pairs";
    // The wipe is as wide as the text on screen. The second drawing is one character longer than
    // the first, so it covers it without padding.
    const std::string blank(last.size(), ' ');
    EXPECT_EQ(late.str(),
              "\r" + text + "\r" + last + "\r" + blank + "\r" + "\r" + last + "\r" + blank + "\r");

    std::ostringstream estimated;
    {
        ProgressLine line(estimated, true, std::chrono::seconds(0));
        line.Estimate("at most 1.2e+09 samples in all");
        line.Update(5, 10);
    }
    const std::string withEstimate =
        "\rrezmora-calc: yields of 5 of 10 pairs (at most 1.2e+09 samples in all)";
    // Just the start is compared, because the destructor's wipe follows the drawn line in the
    // stream.
    EXPECT_EQ(estimated.str().substr(0, withEstimate.size()), withEstimate);
}
