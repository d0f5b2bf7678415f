/*
 * Runs the analyze command through Calc and checks its exit status, its output and its messages.
 * Several tests share one worked divider: Example lists its arguments with a test's own options
 * after them, Analyze puts the command name in front, and CsvRecord turns a CSV result into a map
 * by column name. Expected figures are either literal text or come from calling the design
 * functions on the same model, so the checks cover both how options become model inputs and how
 * results are written. Comparing sampled figures exactly depends on both sides using the same
 * seed, distribution and sample count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CalcCommand.h"
#include "design/Model.h"
#include "design/Statistics.h"
#include "design/WindowEdges.h"
#include "tests/cli/CalcRun.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora::cli;
using namespace rezmora::cli::test;
using namespace rezmora::design;

namespace {

// The arguments are taken by value because they are changed here: the command name goes in front,
// then the whole vector is moved into Calc.
Outcome Analyze(std::vector<std::string> args) {
    args.insert(args.begin(), "analyze");
    return Calc(std::move(args));
}

// The worked example's options: 33k over 10k at 1 %, Vs 0.788 / 0.8 / 0.812 V.
std::vector<std::string> Example(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"33k",   "10k",          "--vsense", "0.8",   "--vsense-min",
                                     "0.788", "--vsense-max", "0.812",    "--tol", "1%"};
    // A test's options come after the fixed ones. One of them can refine what is already there:
    // with --tol2 added, the 1 % of --tol still holds for R1 while R2 takes the new figure.
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Empty fields between two separators are kept, so values stay aligned with their column names.
// Quotes have no meaning here: a quoted field that held the separator would be cut in two.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    // std::getline gives no last part when the text ends in the separator, so the empty one is
    // added by hand: "a,b," becomes three parts, not two. Testing for an empty line first keeps
    // back() from being called on an empty string.
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

// The CSV output as key -> value.
std::map<std::string, std::string> CsvRecord(const Outcome& run) {
    // Only the header and the first row are read, as the command analyses one pair a run.
    std::istringstream in(run.out);
    std::string header;
    std::string row;
    std::getline(in, header);
    std::getline(in, row);
    const auto keys = Split(header, ',');
    const auto values = Split(row, ',');
    // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void. The test
    // therefore goes on after a mismatch, and the loop below has to stop at the shorter list; a
    // column lost that way makes at() throw in the caller.
    EXPECT_EQ(keys.size(), values.size()) << run.out;
    std::map<std::string, std::string> record;
    for (std::size_t k = 0; k < keys.size() && k < values.size(); ++k) record[keys[k]] = values[k];
    return record;
}

// The model and the pair the worked example's options give.
ModelInputs ExampleModel() { return rezmora::testsupport::WorkedModel(); }
using rezmora::testsupport::WorkedR1;
using rezmora::testsupport::WorkedR2;

}  // namespace

// The fixed figures can be worked out by hand. Nominal is 0.8 * (1 + 33 / 10) = 3.44 V, the lowest
// 0.788 * (1 + 32.67 / 10.1) = 3.33691 V and the highest 0.812 * (1 + 33.33 / 9.9) = 3.54573 V.
// The yield is 18891 / 20000 = 94.455 %. The verdicts are all no because 3.54573 and 3.50369 lie
// above the 3.5 V bound and 94.455 is below 99.
TEST(AnalyzeCommand, worked_example_prints_every_method_and_the_yield_in_the_window) {
    const Outcome run = Analyze(Example({"--window", "3.2:3.5"}));
    EXPECT_EQ(run.status, ExitResults);
    EXPECT_EQ(run.err, "");
    // The whole output is compared, so spacing and the order of lines count too. The Monte Carlo
    // figures belong to this seed and sample count: drawing the samples in another order changes
    // them even where the statistics stay sound.
    EXPECT_EQ(run.out,
              "R1 33k (1 %), R2 10k (1 %), fb\n"
              "nominal       3.44000 V\n"
              "worst case    3.33691 to 3.54573 V\n"
              "RSS           3.37631 to 3.50369 V  (-0.06369 / +0.06369)\n"
              "Monte Carlo   20000 samples, uniform, seed 1\n"
              "  mean        3.44024 V\n"
              "  std dev     0.03722 V\n"
              "  0.135 %     3.35009 V\n"
              "  99.865 %    3.53229 V\n"
              "window        3.20000 to 3.50000 V\n"
              "  yield       94.455 % (18891 of 20000 samples)\n"
              "  accepted by worst case: no, RSS: no, yield of 99 %: no\n");
}

TEST(AnalyzeCommand, text_rounds_each_voltage_from_its_exact_value_at_a_decimal_tie) {
    // 3.200005 and 3.500005 are stored just below the tie and 3.300005 and 3.400005 just
    // above it; scaling by 1e5 first would round all four up.
    const auto windowLine = [](const char* window) {
        // The window line does not depend on the samples, so ten of them are enough.
        const Outcome run = Analyze(Example({"--window", window, "--samples", "10"}));
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("window")) return line;
        }
        // Without a window line the result is empty, which fails the comparison below.
        return std::string();
    };
    EXPECT_EQ(windowLine("3.200005:3.500005"), "window        3.20000 to 3.50000 V");
    EXPECT_EQ(windowLine("3.300005:3.400005"), "window        3.30001 to 3.40001 V");
}

// The printed numbers are read back with std::stod and compared without a margin. That works only
// while the output carries enough digits to restore the same double, which the five decimals of
// the text format would not.
TEST(AnalyzeCommand, csv_and_json_carry_the_very_doubles_the_comparisons_saw) {
    const Outcome csv = Analyze(Example({"--window", "3.2:3.5", "--format", "csv"}));
    EXPECT_EQ(csv.status, ExitResults);
    EXPECT_EQ(Split(csv.out, '\n')[0],
              "r1_ohm,r2_ohm,topology,tol1_pct,tol2_pct,vnom_v,vmin_v,vmax_v,rss_lo_v,rss_hi_v,"
              "dist,samples,seed,mean_v,stddev_v,p0_135_v,p99_865_v,window_lo_v,window_hi_v,"
              "in_window,yield_pct,min_yield_pct,accept_worst,accept_rss,accept_yield");
    const auto record = CsvRecord(csv);
    const ModelInputs model = ExampleModel();
    const WorstCase worst = WorstCaseOf(model, WorkedR1, WorkedR2);
    const RssBand rss = RssBandOf(model, WorkedR1, WorkedR2);
    EXPECT_EQ(std::stod(record.at("vmin_v")), worst.vmin);
    EXPECT_EQ(std::stod(record.at("vmax_v")), worst.vmax);
    EXPECT_EQ(std::stod(record.at("rss_lo_v")), rss.lo);
    EXPECT_EQ(std::stod(record.at("rss_hi_v")), rss.hi);
    // Left at its defaults, which have to agree with what the command uses when --samples, --dist
    // and --seed are absent. If the two drifted apart, mean, percentiles and the count in the
    // window would no longer match.
    MonteCarloOptions options;
    const MonteCarloSummary mc =
        MonteCarlo(model, WorkedR1, WorkedR2, options, OutputWindow{3.2, 3.5});
    EXPECT_EQ(std::stod(record.at("mean_v")), mc.mean);
    EXPECT_EQ(std::stod(record.at("p0_135_v")), mc.low);
    EXPECT_EQ(std::stod(record.at("p99_865_v")), mc.high);
    EXPECT_EQ(record.at("in_window"), std::to_string(mc.inWindow));
    EXPECT_EQ(record.at("yield_pct"), "94.455");
    EXPECT_EQ(record.at("accept_worst"), "false");

    const Outcome json = Analyze(Example({"--format", "json", "--samples", "100"}));
    EXPECT_EQ(json.status, ExitResults);
    EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << "one object on one line";
    EXPECT_TRUE(json.out.starts_with("{\"r1_ohm\":33000,\"r2_ohm\":10000,\"topology\":\"fb\","))
        << json.out;
    // The worst case keeps all its digits here, where the text shows 3.33691. This run has no
    // --window, so the keys that depend on one stay in the object with the value null.
    EXPECT_NE(json.out.find("\"vmin_v\":3.3369069306930692,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"window_lo_v\":null,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"accept_yield\":null}"), std::string::npos) << json.out;
    // One object on one line is a JSON line too.
    EXPECT_EQ(Analyze(Example({"--format", "jsonl", "--samples", "100"})).out, json.out);
}

// Each method's comparison with a bound placed exactly on the pair's value, then one step
// inside it: the bounds count as inside.
// A bound one ulp inside the value lies within the rounding of the edge and still accepts; one
// just past that rounding does not.
TEST(AnalyzeCommand, each_method_accepts_a_window_whose_bound_lies_on_its_value_within_rounding) {
    const ModelInputs model = ExampleModel();
    const WorstCase worst = WorstCaseOf(model, WorkedR1, WorkedR2);
    const RssBand rss = RssBandOf(model, WorkedR1, WorkedR2);
    // Seventeen significant digits bring any double back unchanged, so the command gets the very
    // bound meant here. With fewer, a step of one ulp could vanish in the text.
    const auto exact = [](double v) {
        std::ostringstream text;
        text.precision(17);
        text << v;
        return text.str();
    };
    // Runs the worked pair against one window and returns the named verdict as text. The seed and
    // the sample count are the same in every call, so a given window has the same yield each time.
    const auto accepts = [&](double lo, double hi, const char* key,
                             std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "--window", exact(lo) + ":" + exact(hi), "--format", "csv", "--samples", "1000"};
        args.insert(args.end(), more.begin(), more.end());
        return CsvRecord(Analyze(Example(args))).at(key);
    };
    // Twice the edge tolerance takes a bound clearly past the rounding that still counts as
    // inside. `up` is for lower bounds and `down` for upper ones, so both make the window
    // narrower.
    const auto up = [](double v) { return v + 2 * EdgeTolerance(v); };
    const auto down = [](double v) { return v - 2 * EdgeTolerance(v); };
    // A row moves at most one bound and leaves the other on the pair's own value, so a wrong
    // verdict points to the bound that moved. std::nextafter steps towards its second argument:
    // 4.0 lies above the lower values and 3.0 below the upper ones, so both steps lead into the
    // band.
    const struct {
        const char* key;
        double lo;
        double hi;
        const char* accepted;
    } cases[] = {
        {"accept_worst", worst.vmin, worst.vmax, "true"},
        {"accept_worst", std::nextafter(worst.vmin, 4.0), worst.vmax, "true"},
        {"accept_worst", worst.vmin, std::nextafter(worst.vmax, 3.0), "true"},
        {"accept_worst", up(worst.vmin), worst.vmax, "false"},
        {"accept_worst", worst.vmin, down(worst.vmax), "false"},
        {"accept_rss", rss.lo, rss.hi, "true"},
        {"accept_rss", std::nextafter(rss.lo, 4.0), rss.hi, "true"},
        {"accept_rss", rss.lo, std::nextafter(rss.hi, 3.0), "true"},
        {"accept_rss", up(rss.lo), rss.hi, "false"},
        {"accept_rss", rss.lo, down(rss.hi), "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accepts(c.lo, c.hi, c.key), c.accepted)
            << c.key << " " << exact(c.lo) << ":" << exact(c.hi);
    }

    // The yield on a window is whatever its samples give; asking for exactly that much
    // accepts, a hair more does not.
    const std::string yield =
        CsvRecord(
            Analyze(Example({"--window", "3.35:3.5", "--format", "csv", "--samples", "1000"})))
            .at("yield_pct");
    // From 100, std::nextafter towards 100 returns 100 itself, which would leave no stricter yield
    // to ask for below. The window of 3.35 to 3.5 V cuts into the spread of 3.337 to 3.546 V at
    // both ends, so some samples can miss it.
    ASSERT_NE(yield, "100");
    EXPECT_EQ(accepts(3.35, 3.5, "accept_yield", {"--min-yield", yield}), "true");
    const std::string above = exact(std::nextafter(std::stod(yield), 100.0));
    EXPECT_EQ(accepts(3.35, 3.5, "accept_yield", {"--min-yield", above}), "false");
    // A nominal output outside the window is never accepted, whatever the yield.
    EXPECT_EQ(accepts(3.2, down(3.44), "accept_yield", {"--min-yield", "0"}), "false");
    // One step below the nominal 3.44 V is still within the rounding of the edge, while the check
    // above went two tolerances below. A minimum yield of 0 leaves the decision to the nominal
    // output.
    EXPECT_EQ(accepts(3.2, std::nextafter(3.44, 0.0), "accept_yield", {"--min-yield", "0"}),
              "true");
    EXPECT_EQ(accepts(3.2, 3.44, "accept_yield", {"--min-yield", "0"}), "true");
}

// The drift added to a tolerance is the coefficient times the largest distance from 25 degrees.
// For -40:85 that is 65, not 60, so 100 ppm adds 0.65 % and 1 % becomes 1.65 %. For 0:125 it is
// 100: 50 ppm adds 0.5 % to R1 and 200 ppm adds 2 % to R2. The last row gives 0.1 % + 0.1625 % =
// 0.2625 %.
TEST(AnalyzeCommand, temperature_widens_each_resistor_by_its_own_coefficient) {
    struct Case {
        std::vector<std::string> args;
        double tol1Pct;
        double tol2Pct;
    };
    // --tcr sets the coefficient of both resistors, --tcr1 and --tcr2 that of one; where both
    // kinds are given, the one for the single resistor wins.
    const std::vector<Case> cases = {
        {{}, 1, 1},
        {{"--tcr", "100"}, 1, 1},  // at 25 degrees nothing drifts
        {{"--tcr", "100", "--temp", "-40:85"}, 1.65, 1.65},
        {{"--tcr1", "100", "--temp", "-40:85"}, 1.65, 1},
        {{"--tcr", "50", "--tcr2", "200", "--temp", "0:125"}, 1.5, 3},
        {{"--tol2", "0.1%", "--tcr2", "25", "--temp", "-40:85"}, 1, 0.2625},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "csv", "--samples", "10"});
        const auto record = CsvRecord(Analyze(Example(args)));
        EXPECT_NEAR(std::stod(record.at("tol1_pct")), c.tol1Pct, 1e-12)
            << testing::PrintToString(c.args);
        EXPECT_NEAR(std::stod(record.at("tol2_pct")), c.tol2Pct, 1e-12)
            << testing::PrintToString(c.args);
    }
    // The widened tolerance reaches the worst case too.
    const auto drifted = CsvRecord(Analyze(
        Example({"--tcr", "100", "--temp", "-40:85", "--format", "csv", "--samples", "10"})));
    ModelInputs model = ExampleModel();
    // 0.01 + 0.0065 = 0.0165, the 1.65 % from above as a fraction. The comparison below is exact,
    // so this sum has to round to the same double as the command's own.
    model.t1 = model.t2 = 0.01 + 100e-6 * 65;
    EXPECT_EQ(std::stod(drifted.at("vmin_v")), WorstCaseOf(model, WorkedR1, WorkedR2).vmin);
}

// 3 % around the nominal 3.44 V is 3.3368 to 3.5432 V; around a target of 3.3 V it is 3.201 to
// 3.399 V. In the second case the nominal output lies outside the window, and the bounds are
// reported all the same.
TEST(AnalyzeCommand, a_percentage_window_centres_on_vout_or_else_on_the_nominal_output) {
    const auto bounds = [](std::vector<std::string> more) {
        more.insert(more.end(), {"--format", "csv", "--samples", "10"});
        const auto record = CsvRecord(Analyze(Example(more)));
        return std::make_pair(std::stod(record.at("window_lo_v")),
                              std::stod(record.at("window_hi_v")));
    };
    const auto aroundNominal = bounds({"--window", "3%"});
    EXPECT_DOUBLE_EQ(aroundNominal.first, 3.44 * 0.97);
    EXPECT_DOUBLE_EQ(aroundNominal.second, 3.44 * 1.03);
    const auto aroundTarget = bounds({"--window", "3%", "--vout", "3.3"});
    EXPECT_DOUBLE_EQ(aroundTarget.first, 3.3 * 0.97);
    EXPECT_DOUBLE_EQ(aroundTarget.second, 3.3 * 1.03);
}

TEST(AnalyzeCommand, adj_topology_and_pin_current_reach_every_method) {
    // The two tolerances differ, and so do the three values of the reference and of the pin
    // current. An option stored in the wrong place would therefore show up in a result.
    const Outcome run = Analyze({"240",          "720", "--topology",   "adj",  "--vsense", "1.25",
                                 "--vsense-min", "1.2", "--vsense-max", "1.3",  "--ipin",   "50u",
                                 "--ipin-min",   "20u", "--ipin-max",   "100u", "--tol1",   "1%",
                                 "--tol2",       "2%",  "--format",     "csv"});
    ASSERT_EQ(run.status, ExitResults) << run.err;
    const auto record = CsvRecord(run);
    ModelInputs model;
    model.topology = Topology::Adj;
    // The order is nominal, lowest, highest, for the pin current below as well.
    model.vs = {1.25, 1.2, 1.3};
    model.ipin = {50e-6, 20e-6, 100e-6};
    model.t1 = 0.01;
    model.t2 = 0.02;
    EXPECT_EQ(record.at("topology"), "adj");
    EXPECT_EQ(std::stod(record.at("vnom_v")), NominalVout(model, 240, 720));
    EXPECT_EQ(std::stod(record.at("vmax_v")), WorstCaseOf(model, 240, 720).vmax);
    EXPECT_EQ(std::stod(record.at("rss_hi_v")), RssBandOf(model, 240, 720).hi);
    EXPECT_EQ(std::stod(record.at("mean_v")), MonteCarlo(model, 240, 720, {}).mean);
}

TEST(AnalyzeCommand, bad_input_exits_2_naming_the_option_and_printing_nothing_else) {
    struct Case {
        std::vector<std::string> more;
        std::string message;
    };
    // Messages quote the text as typed, not the number read from it. In the --tcr1 row 1e6 ppm is
    // 100 % per degree, and 100 degrees is 75 away from 25, so 7500 % of drift and the default
    // tolerance of 1 % make 7501 %. In the last row the 70 sevens and the x are cut after 60
    // characters.
    const std::vector<Case> cases = {
        {{"--samples", "0"}, "--samples: '0' is not a sample count: at least 1 is needed"},
        {{"--vout", "1e-307"}, "--vout: '1e-307' is too small: it must be at least 1u"},
        {{"--ipin", "1e-400"},
         "--ipin: '1e-400' is too small: it must be 0 or at least 1e-15 A in magnitude"},
        {{"--samples="}, "--samples: empty: give a value, or leave --samples out"},
        {{"--samples", "-5"}, "--samples: '-5' is not a sample count: at least 1 is needed"},
        {{"--samples", "1e12"},
         "--samples: '1e12' is more than 10000000, the most samples one run draws"},
        {{"--min-yield", "100.5"}, "--min-yield: '100.5' is not a yield from 0 to 100 %"},
        {{"--min-yield", "-1"}, "--min-yield: '-1' is not a yield from 0 to 100 %"},
        {{"--temp", "85:-40"},
         "--temp: '85:-40' runs the wrong way round: the lower temperature comes first"},
        {{"--tcr", "-25"},
         "--tcr: '-25' is negative: give the coefficient's size in ppm per degree"},
        {{"--tcr2", "-1"},
         "--tcr2: '-1' is negative: give the coefficient's size in ppm per degree"},
        {{"--tcr1", "1e6", "--temp", "0:100"},
         "--tcr1: '1e6' widens the tolerance of R1 to 7501 % over the temperature range, 100 % "
         "or more"},
        {{"--seed", "1.5"}, "--seed: '1.5' is not a whole number from 0 to 18446744073709551615"},
        {{"--dist", "gauss"}, "--dist: 'gauss' is neither uniform nor normal"},
        {{"--window", "3.5:3.2"},
         "--window: '3.5:3.2' runs the wrong way round: the lower bound comes first"},
        {{"--window", "3.3:3.4", "--vout", "3.2"},
         "--window: '3.3:3.4' does not hold --vout (3.2)"},
        {{"--window", "100%"}, "--window: '100%' must be at least 0% and below 100%"},
        {{"--window", "3.3"},
         "--window: '3.3' is not LO:HI in volts or a percentage of --vout, such as 3.168:3.432 or "
         "4%"},
        {{"--vsense", "0"}, "--vsense: '0' must be above zero"},
        {{"--ipin", "2"}, "--ipin: '2' must lie within -1 to 1 A"},
        {{"--samples", "lots"}, "--samples: 'lots' is not a whole number"},
        {{"--format", "xml"}, "--format: 'xml' is not text, csv, json or jsonl"},
        {{"--vsense-min", "0.9"}, "--vsense-min: '0.9' is above --vsense (0.8)"},
        {{"--ipin", "1u", "--ipin-max", "0"}, "--ipin-max: '0' is below --ipin (1u)"},
        {{"--tol1", "-1%"}, "--tol1: '-1%' must be at least 0% and below 100%"},
        {{"--topology", "buck"}, "--topology: 'buck' is not fb or adj"},
        // Quoted as every message quotes typed text: control characters replaced, cut short.
        {{"--dist", "gau\x1b[2Jss"}, "--dist: 'gau?[2Jss' is neither uniform nor normal"},
        {{"--seed", std::string(70, '7') + "x"},
         "--seed: '" + std::string(60, '7') +
             "...' is not a whole number from 0 to 18446744073709551615"},
    };
    for (const Case& c : cases) {
        // The base is valid by itself, so the row's option is what gets refused. The row with
        // --vsense 0 repeats an option of the base, and its message shows that the later value
        // counts.
        std::vector<std::string> args = {"33k", "10k", "--vsense", "0.8"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome run = Analyze(args);
        EXPECT_EQ(run.status, ExitBadInput) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        // The full text is compared, so a second message or a usage hint after the first would
        // fail here.
        EXPECT_EQ(run.err, std::string("rezmora-calc: ") + c.message + "\n");
    }

    // The resistors are given by position and have no option name, so messages call them R1 and
    // R2.
    const Outcome zero = Analyze({"0", "10k", "--vsense", "0.8"});
    EXPECT_EQ(zero.status, ExitBadInput);
    EXPECT_EQ(zero.err, "rezmora-calc: R1: '0' must lie within 1m to 1000G ohms\n");
    const Outcome huge = Analyze({"10k", "1e300", "--vsense", "0.8"});
    EXPECT_EQ(huge.status, ExitBadInput);
    EXPECT_EQ(huge.err, "rezmora-calc: R2: '1e300' must lie within 1m to 1000G ohms\n");
    const Outcome noReference = Analyze({"33k", "10k"});
    EXPECT_EQ(noReference.status, ExitBadInput);
    EXPECT_EQ(noReference.err,
              "rezmora-calc: --vsense: missing: give the regulator's reference voltage, such as "
              "--vsense 0.8\n");
}

TEST(AnalyzeCommand, help_lists_the_command_with_its_options) {
    std::ostringstream out;
    std::ostringstream err;
    // Asking for help counts as success, with the same status as an analysis that gave results.
    EXPECT_EQ(RunCalc({"--help"}, out, err), ExitResults);
    for (const char* text : {"rezmora-calc analyze [OPTIONS] R1 R2", "--samples N", "--min-yield P",
                             "--temp LO:HI", "--dist uniform|normal"}) {
        EXPECT_NE(out.str().find(text), std::string::npos) << text;
    }
}
