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
    for (std::string line; std::getline(file, line);) count += line.rfind("[[regulator]]", 0) == 0;
    return count;
}

// The source tree's library, and no user file.
class RegulatorsCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("REZMORA_DATA_DIR", REZMORA_TEST_DATA_DIR, 1);
        setenv("XDG_DATA_HOME", "/nonexistent/rezmora-tests", 1);
    }
};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(RegulatorsCommand, a_library_of_one_part_is_counted_in_the_singular) {
    std::ifstream shipped(std::string(REZMORA_TEST_DATA_DIR) + "/regulators.toml");
    std::string first;
    int tables = 0;
    for (std::string line; std::getline(shipped, line);) {
        tables += line.rfind("[[regulator]]", 0) == 0;
        if (tables == 2) break;
        if (tables == 1) first += line + '\n';
    }
    const rezmora::testsupport::TempDir data;
    data.Write("regulators.toml", first);
    const rezmora::testsupport::ScopedEnv folder("REZMORA_DATA_DIR", data.path().string());
    const Outcome listed = Calc({"regulators"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.lines().back().rfind("1 regulator; volts", 0), 0u) << listed.out;
}

TEST_F(RegulatorsCommand, regulator_gives_the_same_results_as_its_numbers_typed) {
    const std::vector<std::string> lm317 = {
        "--vsense",   "1.25", "--vsense-min", "1.2",  "--vsense-max", "1.3", "--ipin", "50u",
        "--ipin-min", "0",    "--ipin-max",   "100u", "--topology",   "adj"};
    const std::vector<std::string> design = {"design",   "--vout",   "5",     "--window", "10%",
                                             "--series", "E24",      "--tol", "0.1%",     "--top",
                                             "5",        "--format", "csv"};
    const Outcome named = Calc(With(design, {"--regulator", "lm317"}));
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_GT(named.lines().size(), 1u);
    EXPECT_EQ(named.out, Calc(With(design, lm317)).out);

    const std::vector<std::string> analyze = {"analyze", "240",      "720", "--window",
                                              "4.8:5.2", "--format", "json"};
    const Outcome pair = Calc(With(analyze, {"--regulator", "LM317"}));
    EXPECT_EQ(pair.status, 0) << pair.err;
    EXPECT_EQ(pair.out, Calc(With(analyze, lm317)).out);

    // A reference typed replaces the part's; its pin current and topology stay.
    const Outcome typed = Calc(With(analyze, {"--regulator", "LM317", "--vsense", "1.24"}));
    EXPECT_EQ(typed.out, Calc(With(analyze, {"--vsense", "1.24", "--ipin", "50u", "--ipin-min", "0",
                                             "--ipin-max", "100u", "--topology", "adj"}))
                             .out);
}

TEST_F(RegulatorsCommand, an_unknown_part_is_named_with_the_nearest) {
    const Outcome o = Calc({"design", "--vout", "5", "--window", "5%", "--regulator", "LM3l7"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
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
    ASSERT_EQ(lines.size(), ShippedPartCount() + 2);  // the header, a line a part, the note
    EXPECT_EQ(lines[0].rfind("name ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("LM317 ", 0), 0u);
    EXPECT_NE(lines[1].find("LM117/LM317A/LM317 3-Terminal Adjustable Regulator"),
              std::string::npos);

    const Outcome csv = Calc({"regulators", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(csv.lines().size(), ShippedPartCount() + 1);
    EXPECT_EQ(csv.lines()[0],
              "name,aliases,maker,kind,topology,vref_typ,vref_min,vref_max,vref_conditions,"
              "vref_note,ipin_typ,ipin_min,ipin_max,ipin_note,source_title,source_revision,"
              "source_table,source_url,origin");
    EXPECT_EQ(Calc({"regulators", "--format", "xml"}).status, 2);
}

}  // namespace
