#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "design/DesignOptions.h"
#include "design/RegulatorLibrary.h"
#include "tests/support/TempFiles.h"

using namespace rezmora::design;
namespace fs = std::filesystem;

namespace {

// The parts of the shipped file: a table [[regulator]] each. The library grows as datasheets
// are read, so the tests count it rather than fix a number.
std::size_t ShippedPartCount() {
    std::ifstream file(std::string(REZMORA_TEST_DATA_DIR) + "/regulators.toml");
    std::size_t count = 0;
    for (std::string line; std::getline(file, line);) count += line.rfind("[[regulator]]", 0) == 0;
    return count;
}

using rezmora::testsupport::ScopedEnv;
using rezmora::testsupport::TempDir;

// The shipped library of the source tree, and a user folder that holds nothing unless a test
// writes its file: the tests never see the machine's own parts.
class RegulatorLibraryTest : public ::testing::Test {
protected:
    TempDir home;
    ScopedEnv data{"REZMORA_DATA_DIR", std::string(REZMORA_TEST_DATA_DIR)};
    ScopedEnv xdg{"XDG_DATA_HOME", home.path().string()};

    fs::path WriteUserFile(const std::string& text) const {
        return home.Write("rezmora/regulators.toml", text);
    }
};

// A part that passes every check; the fault cases change one line of it.
std::string Part(const std::string& name, const std::string& extra = "") {
    return "[[regulator]]\n"
           "name = \"" +
           name +
           "\"\n"
           "maker = \"Maker\"\n"
           "kind = \"buck converter\"\n"
           "topology = \"fb\"\n"
           "vref_typ = 0.8\n"
           "vref_min = 0.79\n"
           "vref_max = 0.81\n"
           "vref_conditions = \"TJ = -40 to 125 C\"\n"
           "ipin_typ = 0\n"
           "ipin_min = -1e-7\n"
           "ipin_max = 1e-7\n"
           "source_title = \"Title\"\n"
           "source_revision = \"Rev. A\"\n"
           "source_table = \"Electrical Characteristics\"\n" +
           extra;
}

TEST_F(RegulatorLibraryTest, the_shipped_file_reads_every_part_as_written) {
    EXPECT_EQ(ShippedRegulatorFile(), fs::path(REZMORA_TEST_DATA_DIR) / "regulators.toml");
    const RegulatorLibrary library = LoadRegulatorLibrary();
    ASSERT_EQ(library.size(), ShippedPartCount());
    const Regulator& lm317 = library.front();
    EXPECT_EQ(lm317.name, "LM317");
    EXPECT_TRUE(lm317.aliases.empty());
    EXPECT_EQ(lm317.maker, "National Semiconductor");
    EXPECT_EQ(lm317.kind, "adjustable linear regulator");
    EXPECT_EQ(lm317.topology, Topology::Adj);
    EXPECT_EQ(lm317.vref.typ, 1.25);
    EXPECT_EQ(lm317.vref.min, 1.20);
    EXPECT_EQ(lm317.vref.max, 1.30);
    EXPECT_EQ(lm317.ipin.typ, 50e-6);
    EXPECT_EQ(lm317.ipin.min, 0.0);
    EXPECT_EQ(lm317.ipin.max, 100e-6);
    EXPECT_NE(lm317.notes.ipinNote.find("gives no minimum"), std::string::npos);
    EXPECT_EQ(lm317.source.title, "LM117/LM317A/LM317 3-Terminal Adjustable Regulator");
    EXPECT_EQ(lm317.source.url, "http://www.datasheetandpdf.com/EN/NSC/5/LM117_08.htm");
    EXPECT_FALSE(lm317.fromUserFile);

    // Names and aliases in any letter case.
    ASSERT_NE(FindRegulator(library, "lm2596s-adj"), nullptr);
    EXPECT_EQ(FindRegulator(library, "lm2596s-adj")->name, "LM2596-ADJ");
    EXPECT_EQ(FindRegulator(library, "Tps563200")->topology, Topology::Fb);
    EXPECT_EQ(FindRegulator(library, "LM3170"), nullptr);
    const std::vector<std::string> near = CloseRegulatorNames(library, "LM3l7");
    ASSERT_FALSE(near.empty());
    EXPECT_LE(near.size(), 5u);
    EXPECT_EQ(near.front(), "LM317");
    EXPECT_TRUE(CloseRegulatorNames(library, "XYZZY").empty());
}

// Another library could be installed beside the program: a folder named on purpose must not
// quietly give way to it.
TEST_F(RegulatorLibraryTest, a_data_folder_without_the_library_is_refused_by_its_name) {
    const ScopedEnv empty{"REZMORA_DATA_DIR", home.path().string()};
    try {
        ShippedRegulatorFile();
        ADD_FAILURE() << "a folder without regulators.toml was accepted";
    } catch (const RegulatorLibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("REZMORA_DATA_DIR names " + home.path().string() +
                                             ", which holds no regulators.toml"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(RegulatorLibraryTest, the_users_parts_replace_shipped_ones_by_name_or_alias_and_add) {
    const fs::path user =
        WriteUserFile(Part("lm317") +  // a shipped name, other case
                      Part("MY-BUCK", "aliases = [\"LM2596S-ADJ\"]\n") +  // a shipped alias
                      Part("MYREG"));                                     // a new part
    const RegulatorLibrary library = LoadRegulatorLibrary();
    ASSERT_EQ(library.size(), ShippedPartCount() + 1);
    // The replaced parts keep their places; the new one comes last.
    EXPECT_EQ(library.front().name, "lm317");
    EXPECT_TRUE(library.front().fromUserFile);
    EXPECT_EQ(library.front().file, user.string());
    EXPECT_EQ(FindRegulator(library, "LM317")->vref.typ, 0.8);
    EXPECT_EQ(FindRegulator(library, "LM2596-ADJ"), nullptr);
    EXPECT_EQ(FindRegulator(library, "lm2596s-adj")->name, "MY-BUCK");
    EXPECT_EQ(library.back().name, "MYREG");
    // LM317A is a part of its own, untouched.
    EXPECT_FALSE(FindRegulator(library, "LM317A")->fromUserFile);
}

TEST_F(RegulatorLibraryTest, a_file_that_breaks_the_format_is_named_with_its_line_and_key) {
    const struct {
        const char* fault;
        std::string text;
        int line;
        const char* key;
    } cases[] = {
        {"unknown key", Part("A", "vref_tpy = 0.8\n"), 16, "vref_tpy"},
        {"missing key", "\n" + Part("A").replace(Part("A").find("ipin_max"), 15, ""), 2,
         "ipin_max"},
        {"wrong type", Part("A", "vref_note = 3\n"), 16, "vref_note"},
        {"number as text", "# a comment\n" + Part("A").replace(Part("A").find("0.8"), 3, "\"0.8\""),
         7, "vref_typ"},
        {"min above typ", Part("A").replace(Part("A").find("0.79"), 4, "0.85"), 7, "vref_min"},
        {"max below typ", Part("A").replace(Part("A").find("1e-7\nsource"), 4, "-2e-7"), 12,
         "ipin_max"},
        {"bad topology", Part("A").replace(Part("A").find("\"fb\""), 4, "\"buck\""), 5, "topology"},
        // Beyond what the options the numbers stand for take: refused here, not at first use.
        {"reference too high", Part("A").replace(Part("A").find("0.81"), 4, "1e308"), 8,
         "vref_max"},
        {"reference not above zero", Part("A").replace(Part("A").find("0.79"), 4, "0"), 7,
         "vref_min"},
        {"pin current too high", Part("A").replace(Part("A").find("1e-7\nsource"), 4, "1e308"), 12,
         "ipin_max"},
        {"pin current too low", Part("A").replace(Part("A").find("-1e-7"), 5, "-1e308"), 11,
         "ipin_min"},
        {"alias as number", Part("A", "aliases = [\"B\", 7]\n"), 16, "aliases"},
        {"name repeated", Part("A") + Part("B", "aliases = [\"a\"]\n"), 16, "name"},
        {"table at the top", "[regulators]\nname = \"A\"\n", 1, "regulators"},
        {"syntax", Part("A", "vref_note = \"open\n"), 16, ""},
        {"example without its source",
         Part("A",
              "example_r1 = 10e3\nexample_r2 = 10e3\nexample_vout = 1.6\n"
              "example_rounding = 0.05\n"),
         16, "example_source"},
        {"example and a reason for none",
         Part("A",
              "example_r1 = 10e3\nexample_r2 = 10e3\nexample_vout = 1.6\n"
              "example_rounding = 0.05\nexample_source = \"Figure 1\"\n"
              "no_example = \"none\"\n"),
         21, "no_example"},
        {"negative rounding",
         Part("A",
              "example_r1 = 10e3\nexample_r2 = 10e3\nexample_vout = 1.6\n"
              "example_rounding = -0.05\nexample_source = \"Figure 1\"\n"),
         19, "example_rounding"},
        {"resistor of no size",
         Part("A",
              "example_r1 = 0\nexample_r2 = 10e3\nexample_vout = 1.6\n"
              "example_rounding = 0.05\nexample_source = \"Figure 1\"\n"),
         16, "example_r1"},
        {"25 °C limit that is no limit", Part("A", "limits_at_25c = [\"vref_typ\"]\n"), 16,
         "limits_at_25c"},
        {"25 °C limit twice", Part("A", "limits_at_25c = [\"ipin_max\", \"ipin_max\"]\n"), 16,
         "limits_at_25c"},
    };
    for (const auto& c : cases) {
        const fs::path file = WriteUserFile(c.text);
        try {
            LoadRegulatorLibrary();
            ADD_FAILURE() << c.fault << ": no error";
        } catch (const RegulatorLibraryError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.file(), file.string()) << c.fault;
            EXPECT_EQ(e.line(), static_cast<std::size_t>(c.line)) << c.fault << ": " << message;
            EXPECT_EQ(e.key(), c.key) << c.fault << ": " << message;
            EXPECT_EQ(message.rfind(file.string() + ":" + std::to_string(c.line) + ": ", 0), 0u)
                << message;
            // The key in the file, never an option the user did not type.
            EXPECT_EQ(message.find("--"), std::string::npos) << message;
        }
    }
    // A missing user file is no error; a folder in its place is.
    fs::remove(home.path() / "rezmora" / "regulators.toml");
    EXPECT_EQ(LoadRegulatorLibrary().size(), ShippedPartCount());
    fs::create_directories(home.path() / "rezmora" / "regulators.toml");
    EXPECT_THROW(LoadRegulatorLibrary(), RegulatorLibraryError);
}

// An adjustable regulator whose example depends on every number the check guards: 240 ohms
// over 5k at 1.25 V is 27.29 V, and the 50 uA out of ADJ through 5k adds the last 0.25 V.
std::string AdjPart(const std::string& topology, const std::string& vref, const std::string& ipin) {
    return "[[regulator]]\nname = \"ADJ\"\nmaker = \"Maker\"\nkind = \"linear\"\n"
           "topology = \"" +
           topology + "\"\nvref_typ = " + vref + "\nvref_min = 0.5\nvref_max = 3\n" +
           "vref_conditions = \"TJ = 0 to 125 C\"\nipin_typ = " + ipin +
           "\nipin_min = -1e-4\nipin_max = 1e-4\n"
           "source_title = \"Title\"\nsource_revision = \"Rev. A\"\n"
           "source_table = \"Electrical Characteristics\"\n"
           "example_r1 = 240\nexample_r2 = 5e3\nexample_vout = 27.5\nexample_rounding = 0.05\n"
           "example_source = \"Figure 1, page 1\"\n";
}

TEST(RegulatorExample, a_part_whose_numbers_do_not_give_its_example_is_refused) {
    const RegulatorLibrary right =
        ParseRegulatorText(AdjPart("adj", "1.25", "50e-6"), "r.toml", true);
    ASSERT_EQ(right.size(), 1u);
    ASSERT_TRUE(ProvenByExample(right[0]));
    EXPECT_NEAR(ExampleOutput(right[0]), 27.5417, 1e-4);
    EXPECT_EQ(right[0].example->source, "Figure 1, page 1");

    const struct {
        const char* fault;
        std::string text;
    } wrong[] = {
        {"topology turned round", AdjPart("fb", "1.25", "50e-6")},
        {"pin current of the wrong sign", AdjPart("adj", "1.25", "-50e-6")},
        {"pin current in nanoamps", AdjPart("adj", "1.25", "50e-9")},
        {"reference of another part", AdjPart("adj", "1.24", "50e-6")},
    };
    for (const auto& c : wrong) {
        try {
            ParseRegulatorText(c.text, "r.toml", true);
            ADD_FAILURE() << c.fault << ": no error";
        } catch (const RegulatorLibraryError& e) {
            EXPECT_EQ(e.key(), "example_vout") << c.fault;
            EXPECT_EQ(e.line(), 18u) << c.fault;
            EXPECT_NE(std::string(e.what()).find("the datasheet states 27.5 V within 0.05 V"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(RegulatorExample, limits_at_25c_are_named_for_a_list) {
    Regulator part;
    EXPECT_EQ(LimitsAt25CText(part), "");
    part.limitsAt25C = {"ipin_max"};
    EXPECT_EQ(LimitsAt25CText(part), "ipin_max");
    part.limitsAt25C = {"vref_max", "ipin_max", "vref_min"};
    EXPECT_EQ(LimitsAt25CText(part), "vref, ipin_max");
    part.limitsAt25C = {"ipin_max", "ipin_min", "vref_min"};
    EXPECT_EQ(LimitsAt25CText(part), "vref_min, ipin");
}

// The independent reference: the two formulas written out again, away from the engine's.
double HandOutput(const Regulator& p) {
    const Regulator::Example& e = *p.example;
    return p.topology == Topology::Fb ? p.vref.typ * (1 + e.r1 / e.r2) + p.ipin.typ * e.r1
                                      : p.vref.typ * (1 + e.r2 / e.r1) + p.ipin.typ * e.r2;
}

TEST_F(RegulatorLibraryTest, every_shipped_part_gives_its_datasheet_example_or_says_why_not) {
    std::vector<std::string> unproven;
    for (const Regulator& part : LoadRegulatorLibrary()) {
        if (!part.example) {
            EXPECT_FALSE(part.noExample.empty()) << part.name << " neither proven nor said why";
            unproven.push_back(part.name);
            continue;
        }
        const Regulator::Example& e = *part.example;
        EXPECT_LE(std::fabs(HandOutput(part) - e.vout), e.rounding * (1 + 1e-12))
            << part.name << ": " << HandOutput(part) << " V for " << e.source;
        // A rounding as wide as a tenth of the output proves nothing.
        EXPECT_LE(e.rounding, 0.1 * e.vout) << part.name;
        EXPECT_FALSE(e.source.empty()) << part.name;
    }
    std::string names;
    for (const std::string& name : unproven) names += " " + name;
    std::cout << unproven.size() << " unproven:" << names << '\n';
}

// Readings the datasheets settled and a designer cannot see from one design: the LM4041's
// reference sits between cathode and FB (VZ = VREF x (1 + R2/R1), as an LM317's), grades of one
// table with other limits are entries of their own, a name several makers use names the maker's
// part, and a pin current whose direction no text settles is bounded both ways.
TEST_F(RegulatorLibraryTest, the_entries_keep_what_their_datasheets_settled) {
    const RegulatorLibrary library = LoadRegulatorLibrary();
    for (const char* name : {"LM4041B-ADJ", "LM4041CI-ADJ", "LM4041DI-ADJ"}) {
        const Regulator* part = FindRegulator(library, name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->topology, Topology::Adj) << name;
        EXPECT_EQ(part->ipin.min, -part->ipin.max) << name;
    }
    // A 5 V divider of the adj formula stays a 5 V divider: 10k over 30.55k at 1.233 V.
    const Regulator& lm4041 = *FindRegulator(library, "LM4041B-ADJ");
    EXPECT_NEAR(Vout(lm4041.topology, 10e3, 30.55e3, lm4041.vref.typ, 0), 5.0, 0.01);
    for (const char* gone : {"LM4041C-ADJ", "LM4041D-ADJ", "LM1117-ADJ", "LP2951", "TLV431Q"}) {
        const Regulator* part = FindRegulator(library, gone);
        if (std::string(gone) == "TLV431Q") {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->name, "TLV431");
        } else {
            EXPECT_EQ(part, nullptr) << gone << " names a table it does not hold";
        }
    }
    const struct {
        const char* name;
        double vrefMin, vrefMax;
    } grades[] = {{"TLV431", 1.194, 1.286}, {"TLV431C", 1.21, 1.27}, {"TLV431I", 1.202, 1.278}};
    for (const auto& g : grades) {
        const Regulator* part = FindRegulator(library, g.name);
        ASSERT_NE(part, nullptr) << g.name;
        EXPECT_EQ(part->name, g.name);
        EXPECT_EQ(part->vref.min, g.vrefMin) << g.name;
        EXPECT_EQ(part->vref.max, g.vrefMax) << g.name;
    }
    for (const char* name : {"LP2951C", "LP2951AC", "LP2954", "LP2954A"}) {
        const Regulator* part = FindRegulator(library, name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->ipin.min, -part->ipin.max) << name;
    }
    EXPECT_EQ(LimitsAt25CText(*FindRegulator(library, "LP2951C")), "ipin");
    EXPECT_EQ(LimitsAt25CText(*FindRegulator(library, "TPS560430-Q1")), "ipin_max");
}

DesignOptionTexts Request() {
    DesignOptionTexts texts;
    texts.vout = "5";
    texts.window = "5%";
    texts.series = "E24";
    texts.tol = "1%";
    return texts;
}

TEST_F(RegulatorLibraryTest, regulator_fills_the_request_and_the_options_given_win) {
    DesignOptionTexts texts = Request();
    texts.regulator = "lm317";
    DesignRequest r = ParseDesignOptions(texts);
    EXPECT_EQ(r.topology, Topology::Adj);
    EXPECT_EQ(r.vs.typ, 1.25);
    EXPECT_EQ(r.vs.min, 1.20);
    EXPECT_EQ(r.vs.max, 1.30);
    EXPECT_EQ(r.ipin.typ, 50e-6);
    EXPECT_EQ(r.ipin.min, 0.0);
    EXPECT_EQ(r.ipin.max, 100e-6);

    // One option of a spread replaces the part's whole spread, and only that spread.
    texts.vsenseMax = "1.26";
    texts.ipin = "60u";
    texts.topology = "fb";
    texts.vsense = "1.25";
    r = ParseDesignOptions(texts);
    EXPECT_EQ(r.topology, Topology::Fb);
    EXPECT_EQ(r.vs.min, 1.25);
    EXPECT_EQ(r.vs.max, 1.26);
    EXPECT_EQ(r.ipin.min, 60e-6);
    EXPECT_EQ(r.ipin.max, 60e-6);

    // The analysis takes the part the same way.
    AnalyzeOptionTexts analyze;
    analyze.r1 = "240";
    analyze.r2 = "720";
    analyze.model.regulator = "LM317";
    const AnalyzeRequest a = ParseAnalyzeOptions(analyze);
    EXPECT_EQ(a.model.topology, Topology::Adj);
    EXPECT_EQ(a.model.vs.min, 1.20);
    EXPECT_EQ(a.model.ipin.max, 100e-6);
}

TEST_F(RegulatorLibraryTest, an_unknown_or_broken_regulator_is_an_option_error) {
    DesignOptionTexts texts = Request();
    texts.regulator = "LM3l7";
    try {
        ParseDesignOptions(texts);
        ADD_FAILURE() << "no error";
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.option(), "--regulator");
        EXPECT_NE(std::string(e.what()).find("'LM3l7' is no regulator of the library; did you "
                                             "mean LM317, "),
                  std::string::npos)
            << e.what();
    }
    texts.regulator = "";
    EXPECT_THROW(ParseDesignOptions(texts), DesignOptionError);
    // A broken user file stops --regulator with the file's own message.
    const fs::path file = WriteUserFile(Part("A", "bogus = 1\n"));
    texts.regulator = "LM317";
    try {
        ParseDesignOptions(texts);
        ADD_FAILURE() << "no error";
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(std::string(e.what()), "--regulator: " + file.string() +
                                             ":16: bogus: no such "
                                             "key of a regulator");
    }
}

}  // namespace
