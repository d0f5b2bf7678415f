/*
 * Runs the calculator's command line through Calc and checks what the regulator library adds to
 * it: the listing as a table, CSV and JSON lines, and the --regulator option of design and
 * analyze. Each run gives an Outcome whose status, output and error text are compared. The library
 * is found through two environment variables, which the fixture sets once for the suite. A test
 * that needs other parts writes a file to a temporary folder and points one of the variables there
 * before it calls Calc.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CalcRun.h"
#include "tests/support/TempFiles.h"

using namespace rezmora::cli::test;

namespace {

// The parts of the shipped file: a table [[regulator]] each. The library grows as datasheets
// are read, so the tests count it rather than fix a number.
std::size_t ShippedPartCount() {
    std::ifstream file(std::string(REZMORA_TEST_DATA_DIR) + "/regulators.toml");
    std::size_t count = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test: an
    // indented or commented-out heading is not counted. The bool adds 0 or 1. A file that cannot
    // be opened gives a count of 0.
    for (std::string line; std::getline(file, line);) count += line.rfind("[[regulator]]", 0) == 0;
    return count;
}

// The source tree's library, and no user file.
class RegulatorsCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("REZMORA_DATA_DIR", REZMORA_TEST_DATA_DIR, 1);
        // A folder that does not exist keeps the developer's own parts out of the listing; they
        // would upset the line counts taken from the shipped file alone.
        setenv("XDG_DATA_HOME", "/nonexistent/rezmora-tests", 1);
    }
};

// args is taken by value, so the caller's base command stays as it was and can be run again with
// other options. The additions go at the end.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(RegulatorsCommand, a_library_of_one_part_is_counted_in_the_singular) {
    std::ifstream shipped(std::string(REZMORA_TEST_DATA_DIR) + "/regulators.toml");
    std::string first;
    int tables = 0;
    for (std::string line; std::getline(shipped, line);) {
        // The count goes up before the tests below, so the first heading is copied along with its
        // table, the second one ends the loop uncopied, and text ahead of the first heading is
        // dropped.
        tables += line.rfind("[[regulator]]", 0) == 0;
        if (tables == 2) break;
        if (tables == 1) first += line + '\n';
    }
    const rezmora::testsupport::TempDir data;
    data.Write("regulators.toml", first);
    // Declared after the folder and so destroyed before it: the variable never outlives the
    // directory it names.
    const rezmora::testsupport::ScopedEnv folder("REZMORA_DATA_DIR", data.path().string());
    const Outcome listed = Calc({"regulators"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The summary is the last line. The comma in the prefix matters, as it rules out \"1
    // regulators\".
    EXPECT_EQ(listed.lines().back().rfind("1 regulator, ", 0), 0u) << listed.out;
}

TEST_F(RegulatorsCommand, regulator_gives_the_same_results_as_its_numbers_typed) {
    // These must equal the shipped LM317 entry; a change to its reference, pin current or topology
    // has to be made here too.
    const std::vector<std::string> lm317 = {
        "--vsense",   "1.25", "--vsense-min", "1.2",  "--vsense-max", "1.3", "--ipin", "50u",
        "--ipin-min", "0",    "--ipin-max",   "100u", "--topology",   "adj"};
    const std::vector<std::string> design = {"design",   "--vout",   "5",     "--window", "10%",
                                             "--series", "E24",      "--tol", "0.1%",     "--top",
                                             "5",        "--format", "csv"};
    const Outcome named = Calc(With(design, {"--regulator", "lm317"}));
    EXPECT_EQ(named.status, 0) << named.err;
    // More than a header must come out, or the comparison below could pass on two empty results.
    EXPECT_GT(named.lines().size(), 1u);
    EXPECT_EQ(named.out, Calc(With(design, lm317)).out);

    const std::vector<std::string> analyze = {"analyze", "240",      "720", "--window",
                                              "4.8:5.2", "--format", "json"};
    // Upper case here and lower case above: both spellings must reach the same part.
    const Outcome pair = Calc(With(analyze, {"--regulator", "LM317"}));
    EXPECT_EQ(pair.status, 0) << pair.err;
    EXPECT_EQ(pair.out, Calc(With(analyze, lm317)).out);

    // A reference typed replaces the part's; its pin current and topology stay.
    const Outcome typed = Calc(With(analyze, {"--regulator", "LM317", "--vsense", "1.24"}));
    // The expected command has no --vsense-min or --vsense-max: once a reference is typed, the
    // part's own 1.2 to 1.3 spread must go as well, not just its typical value.
    EXPECT_EQ(typed.out, Calc(With(analyze, {"--vsense", "1.24", "--ipin", "50u", "--ipin-min", "0",
                                             "--ipin-max", "100u", "--topology", "adj"}))
                             .out);
}

TEST_F(RegulatorsCommand, an_unknown_part_is_named_with_the_nearest) {
    // The fifth character is a lower-case L, not a 1, so ignoring case does not turn it into
    // LM317.
    const Outcome o = Calc({"design", "--vout", "5", "--window", "5%", "--regulator", "LM3l7"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    // The prefix stops after the first suggestion, which leaves the rest of the list free to
    // change as the library grows.
    EXPECT_EQ(o.err.rfind("rezmora-calc: --regulator: 'LM3l7' is no regulator of the library; "
                          "did you mean LM317, ",
                          0),
              0u)
        << o.err;
}

TEST_F(RegulatorsCommand, lists_every_part_as_a_table_and_as_csv) {
    const Outcome text = Calc({"regulators"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = text.lines();
    // Asserted, not expected, because the lines are indexed next.
    ASSERT_EQ(lines.size(), ShippedPartCount() + 2);  // the header, a line a part, the note
    EXPECT_EQ(lines[0].rfind("name ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("LM317 ", 0), 0u);
    EXPECT_NE(lines[1].find("LM117/LM317A/LM317 3-Terminal Adjustable Regulator"),
              std::string::npos);

    const Outcome csv = Calc({"regulators", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The CSV has a header but no closing note, hence one extra line where the table has two.
    ASSERT_EQ(csv.lines().size(), ShippedPartCount() + 1);
    EXPECT_EQ(csv.lines()[0],
              "name,aliases,maker,kind,topology,vref_typ,vref_min,vref_max,vref_conditions,"
              "vref_note,ipin_typ,ipin_min,ipin_max,ipin_note,limits_at_25c,example_r1,"
              "example_r2,example_vout,example_rounding,example_source,no_example,proven,"
              "source_title,source_revision,source_table,source_url,origin");
    EXPECT_EQ(Calc({"regulators", "--format", "xml"}).status, 2);
}

// A user's part proven by its example with a 25 °C pin current limit, and one without an
// example: the table, the CSV and the JSON say which is which.
TEST_F(RegulatorsCommand, each_part_shows_whether_its_example_proves_it_and_its_25c_limits) {
    rezmora::testsupport::TempDir home;
    rezmora::testsupport::ScopedEnv xdg{"XDG_DATA_HOME", home.path().string()};
    const std::string common =
        "maker = \"M\"\nkind = \"k\"\nvref_typ = 0.8\nvref_min = 0.79\nvref_max = 0.81\n"
        "vref_conditions = \"c\"\nipin_typ = 0\nipin_min = -1e-7\nipin_max = 1e-7\n"
        "source_title = \"T\"\nsource_revision = \"R\"\nsource_table = \"E\"\n";
    // Both parts share the common keys and differ in topology and proof. For MYFB the divider
    // gives (31.6 / 10 + 1) x 0.8 = 3.328, which is 0.028 from the stated 3.3 and within the
    // stated rounding of 0.05. MYADJ gives a reason in place of an example.
    home.Write("rezmora/regulators.toml",
               "[[regulator]]\nname = \"MYFB\"\ntopology = \"fb\"\n" + common +
                   "limits_at_25c = [\"ipin_max\", \"ipin_min\"]\n"
                   "example_r1 = 31.6e3\nexample_r2 = 10e3\nexample_vout = 3.3\n"
                   "example_rounding = 0.05\nexample_source = \"Figure 9, page 12\"\n"
                   "[[regulator]]\nname = \"MYADJ\"\ntopology = \"adj\"\n" +
                   common + "no_example = \"the datasheet shows no values\"\n");
    const Outcome text = Calc({"regulators"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = text.lines();
    // User parts come after the shipped ones in file order, and the note takes the last line, so
    // MYFB is third from the end and MYADJ second.
    const std::string fb = lines[lines.size() - 3];
    const std::string adj = lines[lines.size() - 2];
    EXPECT_EQ(fb.rfind("MYFB ", 0), 0u) << fb;
    EXPECT_NE(fb.find(" 100n  ipin "), std::string::npos) << fb;
    // The leading space matters: without it \"unproven\" would match as well.
    EXPECT_NE(fb.find(" proven "), std::string::npos) << fb;
    EXPECT_NE(adj.find(" 100n  -  "), std::string::npos) << adj;
    EXPECT_NE(adj.find(" unproven "), std::string::npos) << adj;

    const Outcome json = Calc({"regulators", "--format", "jsonl"});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = json.lines();
    // JSON lines carry neither header nor note, so the last two objects are the two user parts.
    const std::string& fbJson = objects[objects.size() - 2];
    EXPECT_NE(fbJson.find("\"limits_at_25c\": [\"ipin_max\", \"ipin_min\"], \"example_r1\": "
                          "31600, \"example_r2\": 10000, \"example_vout\": 3.3, "
                          "\"example_rounding\": 0.05, \"example_source\": \"Figure 9, page 12\", "
                          "\"no_example\": \"\", \"proven\": true"),
              std::string::npos)
        << fbJson;
    // A missing number is written as null, a missing text as an empty string.
    EXPECT_NE(objects.back().find("\"example_r1\": null, \"example_r2\": null, \"example_vout\": "
                                  "null, \"example_rounding\": null, \"example_source\": \"\", "
                                  "\"no_example\": \"the datasheet shows no values\", "
                                  "\"proven\": false"),
              std::string::npos)
        << objects.back();

    const Outcome csv = Calc({"regulators", "--format", "csv"});
    // Limits are joined by a semicolon and need no quotes, while the source text holds a comma and
    // does. The empty field after it is no_example.
    EXPECT_NE(csv.lines()[csv.lines().size() - 2].find(
                  ",ipin_max;ipin_min,31600,10000,3.3,0.05,\"Figure 9, page 12\",,true,"),
              std::string::npos)
        << csv.out;
}

}  // namespace
