#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
