/*
 * Runs the forward and reverse calculations, and a few malformed calls of other commands, through
 * the whole command line inside the test process. Each test hands an argument list, without the
 * program name, to Calc and compares the exit status, standard output and standard error it gets
 * back. Voltages and messages are mostly written out in full, so a change in rounding, wording or
 * order of the output fails here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CalcCommand.h"
#include "core/ReverseSearch.h"
#include "tests/cli/CalcRun.h"

using namespace rezmora;
using namespace rezmora::cli;
using namespace rezmora::cli::test;

namespace {

TEST(CalcCommand, reverse_lists_the_thirteen_e24_pairs_for_3v3_on_0v8) {
    const Outcome run = Calc({"reverse", "3.3", "3.0", "3.6", "--vsense", "0.8"});
    EXPECT_EQ(run.status, ExitResults);
    EXPECT_EQ(run.err, "");
    const auto lines = run.lines();
    // Stops the test on a wrong count, since front() and back() are undefined on an empty vector.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.front(), "R1 = 4.7K,  R2 = 1.5K;    Vout = 3.3067 V   ( 3.0679 ~ 3.5705)");
    EXPECT_EQ(lines.back(), "R1 = 75K,  R2 = 24K;    Vout = 3.3000 V   ( 3.0619 ~ 3.5632)");
}

TEST(CalcCommand, forward_prints_nominal_and_range_only_with_both_tolerances) {
    // Without --vsense the reference is 1 V, so the nominal output is 1 + 10 / 10 = 2. The lowest
    // output takes R1 5 % low and R2 5 % high, 1 + 9.5 / 10.5 = 1.9048; the highest is the
    // reverse, 1 + 10.5 / 9.5 = 2.1053.
    EXPECT_EQ(Calc({"forward", "10", "10", "--tol1", "5%", "--tol2", "5%"}).out,
              "Vout = 2.0000 V\nVout min = 1.9048 V\nVout max = 2.1053 V\n");

    // One tolerance alone is accepted input: the status stays that of results and the range lines
    // are left out.
    const Outcome oneTolerance = Calc({"forward", "10", "10", "--tol1", "1%"});
    EXPECT_EQ(oneTolerance.status, ExitResults);
    EXPECT_EQ(oneTolerance.out, "Vout = 2.0000 V\n");

    // The K suffix scales both fields alike, so the pair the reverse search lists first comes
    // out the same when entered in kilo-ohms.
    EXPECT_EQ(Calc({"forward", "4.7K", "1.5K", "--vsense", "0.8"}).out, "Vout = 3.3067 V\n");
}

// A pair fits only when its whole tolerance range lies in the window. On 0.8 V, 75K over 24K hits
// 3.3 V exactly but spans 3.0619 to 3.5632, too wide for 3.2 to 3.4.
TEST(CalcCommand, no_fitting_pair_prints_the_hint_of_the_class_and_exits_1) {
    struct Case {
        std::vector<std::string> args;
        const char* hint;
    };
    const std::vector<Case> cases = {
        {{"reverse", "3.3", "3.2", "3.4", "--vsense", "0.8"}, NoPairHint(ToleranceClass::Percent5)},
        {{"reverse", "3.3", "3.29", "3.31", "--tol", "1%"}, NoPairHint(ToleranceClass::Percent1)},
        // Negative voltages are numbers to convert, not options to reject.
        {{"reverse", "-3.3", "-3.6", "-3.0"}, NoPairHint(ToleranceClass::Percent5)},
    };
    for (const Case& c : cases) {
        const Outcome run = Calc(c.args);
        // args[2] is VOUT_MIN, which differs in each row and so tells the cases apart in a failure
        // message.
        EXPECT_EQ(run.status, ExitNoFit) << c.args[2];
        EXPECT_EQ(run.out, std::string(c.hint) + "\n") << c.args[2];
        EXPECT_EQ(run.err, "") << c.args[2];
    }
}

TEST(CalcCommand, bad_input_exits_2_and_names_the_problem_on_stderr) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;  // the first line of stderr
    };
    // The two rows with R2 = 0 differ because 10 / 0 is a division by zero while 0 / 0 has no
    // defined result, and each has its own message. In the last three rows an option does not
    // swallow the option or the -- that follows it as its value.
    const std::vector<Case> cases = {
        {{"reverse", "abc", "3", "4"},
         "",
         "rezmora-calc: 'abc' is not a valid floating point value"},
        {{"forward", "1", "1", "--vsense-max", " 1,5"},
         "",
         "rezmora-calc: ' 1,5' is not a valid floating point value"},
        {{"forward", "4K7", "1"}, "", "rezmora-calc: '4K7' is not a valid floating point value"},
        // A text cut after its first bad character keeps that character whole.
        {{"forward", "1é2", "1"}, "", "rezmora-calc: '1é' is not a valid floating point value"},
        {{"forward", "10", "0"}, "", "rezmora-calc: Floating point division by zero"},
        {{"forward", "0", "0"}, "", "rezmora-calc: Invalid floating point operation"},
        // A zero Vsense spread bound divides the output window by zero.
        {{"reverse", "3.3", "3", "3.6", "--vsense", "0"},
         "",
         "rezmora-calc: Floating point division by zero"},
        // Forward has its voltage before it checks the spread, and shows it.
        {{"forward", "10", "10", "--vsense-min", "1.2", "--tol1", "5%", "--tol2", "5%"},
         "Vout = 2.0000 V\n",
         "rezmora-calc: --vsense-min 1.2 is above --vsense 1: the lowest Vsense cannot exceed the "
         "nominal one"},
        {{"forward", "10", "10", "--vsense", "0.8", "--vsense-max", "0.7"},
         "Vout = 1.6000 V\n",
         "rezmora-calc: --vsense-max 0.7 is below --vsense 0.8: the highest Vsense cannot be under "
         "the nominal one"},
        {{"reverse", "3.3", "3.4", "3.6"},
         "",
         "rezmora-calc: VOUT_MIN 3.4 is above VOUT 3.3: the lowest output voltage cannot exceed "
         "the nominal one"},
        {{"reverse", "3.3", "3.0", "3.2"},
         "",
         "rezmora-calc: VOUT_MAX 3.2 is below VOUT 3.3: the highest output voltage cannot be "
         "under the nominal one"},
        {{"reverse", "3.3", "3.0", "3.6", "--tol", "2%"},
         "",
         "rezmora-calc: --tol: must be 5% or 1%, not '2%'"},
        {{"reverse", "3.3", "3.0"}, "", "rezmora-calc: VOUT_MAX is required"},
        {{"forward", "1", "2", "3", "4", "5"},
         "",
         "rezmora-calc: The following arguments were not expected: 3 4 5"},
        {{"forward", "1", "2", "--bogus", "x"},
         "",
         "rezmora-calc: The following arguments were not expected: --bogus x"},
        {{}, "", "rezmora-calc: A subcommand is required"},
        // An option typed without its value names itself and the option that follows it.
        {{"design", "--window", "--vout", "3.3"},
         "",
         "rezmora-calc: --window: a value is missing: --vout follows it"},
        {{"analyze", "10k", "--vsense", "--", "3.3k"},
         "",
         "rezmora-calc: --vsense: a value is missing: -- follows it"},
        {{"board", "--top", "--format", "json", "board.toml"},
         "",
         "rezmora-calc: --top: a value is missing: --format follows it"},
    };
    for (const Case& c : cases) {
        const Outcome run = Calc(c.args);
        // The row without arguments has no front(), so it gets a fixed label. Every other row must
        // hold at least two arguments, or at(1) throws.
        const std::string label =
            c.args.empty() ? "(no arguments)" : c.args.front() + " " + c.args.at(1);
        EXPECT_EQ(run.status, ExitBadInput) << label;
        EXPECT_EQ(run.out, c.out) << label;
        // Lines after the first are left unchecked. When standard error holds no newline, find
        // returns npos and substr keeps the whole text.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << label;
    }
}

TEST(CalcCommand, empty_values_are_refused_by_name_while_a_point_or_a_lone_k_reads_as_zero) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each empty value gets its own line, in the order of conversion and not the order typed:
    // reverse names --vsense second, although it is typed after all three output voltages.
    // Standard error is compared whole, so an extra or missing line fails.
    const Case refused[] = {
        {{"forward", "", "1"}, "rezmora-calc: R1 is empty\n"},
        {{"forward", "", "", "--vsense", "", "--vsense-min", "", "--vsense-max", ""},
         "rezmora-calc: R1 is empty\nrezmora-calc: R2 is empty\nrezmora-calc: --vsense is empty\n"
         "rezmora-calc: --vsense-min is empty\nrezmora-calc: --vsense-max is empty\n"},
        {{"reverse", "", "", "", "--vsense", "", "--vsense-min", "", "--vsense-max", ""},
         "rezmora-calc: VOUT is empty\nrezmora-calc: --vsense is empty\n"
         "rezmora-calc: VOUT_MIN is empty\nrezmora-calc: VOUT_MAX is empty\n"
         "rezmora-calc: --vsense-min is empty\nrezmora-calc: --vsense-max is empty\n"},
    };
    for (const Case& c : refused) {
        const Outcome run = Calc(c.args);
        EXPECT_EQ(run.status, ExitBadInput) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    // A point or a suffix without digits counts as 0, so Vout is the default reference itself: 1 *
    // (1 + 0 / 1) = 1.0000.
    EXPECT_EQ(Calc({"forward", ".", "1"}).out, "Vout = 1.0000 V\n");
    EXPECT_EQ(Calc({"forward", "K", "1"}).out, "Vout = 1.0000 V\n");
}

// The window converts Vout, Vsense, Vout min, Vout max, Vsense min and Vsense max in this
// order; with two unreadable values the command names the one the window would name.
TEST(CalcCommand, the_first_unreadable_value_in_the_windows_order_is_named) {
    // In each row 'a' stands in the value converted earlier and 'b' in a later one, wherever they
    // are typed. In the second row 'b' in VOUT_MIN comes first on the command line, yet 'a' in
    // --vsense is named, because Vsense is converted before Vout min.
    const std::vector<std::string> cases[] = {
        {"reverse", "a", "3", "3.6", "--vsense", "b"},
        {"reverse", "3.3", "b", "3.6", "--vsense", "a"},
        {"reverse", "3.3", "a", "b"},
        {"reverse", "3.3", "3", "a", "--vsense-min", "b"},
        {"reverse", "3.3", "3", "3.6", "--vsense-max", "b", "--vsense-min", "a"},
        {"forward", "1", "a", "--vsense", "b"},
        {"forward", "1", "1", "--vsense-max", "b", "--vsense-min", "a"},
    };
    for (const auto& args : cases) {
        const Outcome run = Calc(args);
        EXPECT_EQ(run.status, ExitBadInput);
        // Equality, not a search, also proves that one unreadable value is reported and no more:
        // 'b' gets no line of its own.
        EXPECT_EQ(run.err, "rezmora-calc: 'a' is not a valid floating point value\n")
            << args[1] << " " << args[2];
    }
}

// Unlike unreadable values, of which one is named, failed range checks are reported together. Here
// 3.4 is above and 3.2 below the nominal 3.3, and --vsense-min 2 is above the default reference of
// 1. The messages are searched for one by one, so their order is left open.
TEST(CalcCommand, every_failed_range_check_is_reported) {
    const Outcome run = Calc({"reverse", "3.3", "3.4", "3.2", "--vsense-min", "2"});
    EXPECT_EQ(run.status, ExitBadInput);
    EXPECT_NE(run.err.find("VOUT_MIN 3.4 is above"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("VOUT_MAX 3.2 is below"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--vsense-min 2 is above"), std::string::npos) << run.err;
}

// A window of 1 to 3 V around 2 V lets more pairs through than the list holds. The listing then
// has Capacity pairs and one closing line. The status is still that of results, so a script has to
// look at that line to notice the cut.
TEST(CalcCommand, overflowing_list_ends_with_the_too_many_line) {
    const Outcome run = Calc({"reverse", "2", "1", "3", "--tol", "1%"});
    EXPECT_EQ(run.status, ExitResults);
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), TPairResultList::Capacity + 1);
    EXPECT_EQ(lines.back(), TooManyPairsLine);
    // rfind with position 0 can match only at the start, which makes this a prefix test: the last
    // line before the closing one still holds a pair.
    EXPECT_EQ(lines[TPairResultList::Capacity - 1].rfind("R1 = ", 0), 0u);
}

// The first and last rows are those of the plain listing for the same input, with resistances as
// bare kilo-ohm numbers: 4.7K becomes 4.7.
TEST(CalcCommand, csv_has_a_header_and_one_row_per_pair_with_notes_on_stderr) {
    const Outcome run = Calc({"reverse", "3.3", "3.0", "3.6", "--vsense", "0.8", "--csv"});
    EXPECT_EQ(run.status, ExitResults);
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 1u + 13u);
    EXPECT_EQ(lines[0], "r1_kohm,r2_kohm,vout_v,vout_min_v,vout_max_v");
    EXPECT_EQ(lines[1], "4.7,1.5,3.3067,3.0679,3.5705");
    EXPECT_EQ(lines.back(), "75,24,3.3000,3.0619,3.5632");

    // The table stays clean; what the plain listing prints as a last line goes to stderr.
    const Outcome tooMany = Calc({"reverse", "2", "1", "3", "--tol", "1%", "--csv"});
    EXPECT_EQ(tooMany.status, ExitResults);
    EXPECT_EQ(tooMany.lines().size(), 1u + TPairResultList::Capacity);
    EXPECT_NE(tooMany.err.find(TooManyPairsLine), std::string::npos);

    // With no fit the header is still written, so a reader of the table finds zero rows and not an
    // empty file.
    const Outcome none = Calc({"reverse", "3.3", "3.2", "3.4", "--vsense", "0.8", "--csv"});
    EXPECT_EQ(none.status, ExitNoFit);
    EXPECT_EQ(none.out, "r1_kohm,r2_kohm,vout_v,vout_min_v,vout_max_v\n");
    EXPECT_NE(none.err.find(NoPairHint(ToleranceClass::Percent5)), std::string::npos);
}

TEST(CalcCommand, help_and_version_succeed_on_stdout) {
    const Outcome version = Calc({"--version"});
    EXPECT_EQ(version.status, ExitResults);
    // REZMORA_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version.out, "rezmora-calc " REZMORA_VERSION "\n");

    // help2man builds the manual from this text: it needs the usage line first, and the
    // commands' options and the examples in the main help.
    const Outcome help = Calc({"--help"});
    EXPECT_EQ(help.status, ExitResults);
    EXPECT_EQ(help.out.rfind("Usage: rezmora-calc forward [OPTIONS] R1 R2\n", 0), 0u) << help.out;
    // Each part begins with a newline, so it must stand at the start of a line; the same words
    // inside a sentence would not match.
    for (const char* part : {"\n  or:  rezmora-calc reverse [OPTIONS] VOUT VOUT_MIN VOUT_MAX\n",
                             "\n  --tol1 5%|1%", "\n  --csv", "\nExamples:\n  $ rezmora-calc "}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }

    const Outcome commandHelp = Calc({"reverse", "--help"});
    EXPECT_EQ(commandHelp.status, ExitResults);
    // A command's own help opens with its own usage line, where the main help opens with that of
    // forward.
    const std::string usage = "Usage: rezmora-calc reverse [OPTIONS] VOUT VOUT_MIN VOUT_MAX\n";
    EXPECT_EQ(commandHelp.out.rfind(usage, 0), 0u) << commandHelp.out;
}

}  // namespace
