/*
 * Checks that design cases and boards written as TOML, and boards given in code as key and text
 * pairs, become the requests they describe, and that faulty ones are refused with a message naming
 * the place. Case tests look at the texts a parse yields and at a write followed by a read. Board
 * tests look at finished rail requests, where shared keys at the top give way to a rail's own. The
 * refusal tests are tables of input and expected message, run through small helpers that turn a
 * thrown CaseFileError into its text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/CaseFile.h"
#include "tests/support/TempFiles.h"

using namespace rezmora::design;
namespace fs = std::filesystem;

namespace {

using rezmora::testsupport::ScopedEnv;
using rezmora::testsupport::TempDir;

// The message of the CaseFileError reading `text` throws; empty where it reads.
std::string CaseFault(const std::string& text) {
    // The parsed texts are dropped, since just the refusal matters here. An exception of another
    // type is not caught, so it fails the calling test instead of passing for a fault of the case.
    try {
        ParseCaseText(text, "case.toml");
    } catch (const CaseFileError& e) {
        return e.what();
    }
    return "";
}

// Gives the refusal of a board text, or an empty string where it parses. The name passed in opens
// the messages, which is why the board table expects "board.toml:" and a line number.
std::string BoardFault(const std::string& text) {
    try {
        ParseBoardText(text, "board.toml");
    } catch (const CaseFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(CaseFile, ReadsStringsNumbersAndFlagsAsTheCommandLineTexts) {
    const CaseTexts t = ParseCaseText(R"(vout = 3.3
window = "4%"
vsense = 0.8
ipin-max = 1e-7
series = "E96"
top = 5
distinct-ratios = true
accept = "yield:99"
seed = 7
)",
                                      "case.toml");
    EXPECT_EQ(t.design.vout, "3.3");
    EXPECT_EQ(t.design.window, "4%");
    EXPECT_EQ(t.design.vsense, "0.8");
    // A bare number comes back as text made from its value, not as the characters typed: 1e-7 in
    // the file returns as 1e-07.
    EXPECT_EQ(t.design.ipinMax, "1e-07");
    EXPECT_EQ(t.design.top, "5");
    EXPECT_TRUE(t.design.distinctRatios);
    EXPECT_EQ(t.statistics.accept, "yield:99");
    EXPECT_EQ(t.statistics.seed, "7");
    // A key the file leaves out stays unset, which keeps "not given" apart from an empty text.
    EXPECT_FALSE(t.design.range.has_value());
}

TEST(CaseFile, WritesACaseThatReadsBackToTheSameTexts) {
    TempDir dir;
    dir.Write("stock.txt", "10k 1%\n4.7k 1%\n2.2k 1%\n1k 1%\n");
    CaseTexts t;
    t.design.vout = "3.3";
    t.design.window = "3.168:3.432";
    t.design.vsense = "0.8";
    t.design.vsenseMin = "0.788";
    t.design.vsenseMax = "0.812";
    t.design.topology = "fb";
    // The stock list has to exist on disk, because a values key naming an absent file is refused
    // on reading, as the refusal table below shows.
    t.design.values = (dir.Write("stock.txt", "10k 1%\n4.7k 1%\n2.2k 1%\n1k 1%\n")).string();
    t.design.sort = "margin";
    t.design.legs = "2";
    t.design.bomText = "10k\n4.7k 1%";
    t.design.distinctRatios = false;
    t.statistics.tcr = "100";
    t.statistics.temp = "-40:85";
    // The empty write just yields a path inside the temporary folder; WriteCaseFile then puts the
    // case there.
    const fs::path file = dir.Write("case.toml", "");
    WriteCaseFile(file, t);
    const CaseTexts back = ReadCaseFile(file);
    // Compares the two cases as written text. A key the writer dropped would be gone from both
    // sides, so some fields are also compared directly below.
    EXPECT_EQ(WriteCaseText(back), WriteCaseText(t));
    EXPECT_EQ(back.design.values, t.design.values);
    EXPECT_EQ(back.design.bomText, t.design.bomText);
    // Values listed inline come back in bomText, one to a line, while bom is for a file name, as
    // in the next test. The inline list must not turn into a name.
    EXPECT_FALSE(back.design.bom.has_value());
    EXPECT_EQ(back.statistics.temp, "-40:85");
    // Keys in the order of the options, only those given.
    const std::string text = WriteCaseText(t);
    EXPECT_LT(text.find("vout"), text.find("window"));
    EXPECT_LT(text.find("bom"), text.find("tcr"));
    EXPECT_EQ(text.find("range"), std::string::npos);
}

TEST(CaseFile, TakesFileNamesRelativeToItsFolder) {
    TempDir dir;
    const fs::path stock = dir.Write("parts/stock.txt", "10k 1%\n3.3k 1%\n2.2k 1%\n1k 1%\n");
    dir.Write("parts/board.txt", "10k 1%\n");
    // The case lies in cases/ and the lists in parts/ beside it, so "../parts/stock.txt" leads to
    // the list from the case's own folder, whatever the working directory of the test run is.
    const fs::path file = dir.Write("cases/case.toml", R"(vout = 3.3
window = "5%"
vsense = 0.8
values = "../parts/stock.txt"
bom = "../parts/board.txt"
)");
    const CaseTexts t = ReadCaseFile(file);
    ASSERT_TRUE(t.design.values);
    // Both sides are normalised because the resolved name may still hold a "cases/.." step or pass
    // through a symbolic link, and a plain comparison of paths would then differ for the same
    // file.
    EXPECT_EQ(fs::weakly_canonical(*t.design.values), fs::weakly_canonical(stock));
    EXPECT_TRUE(fs::path(*t.design.bom).is_absolute());
}

TEST(CaseFile, RefusesWithTheFileTheLineAndTheKey) {
    const std::string head = "vout = 3.3\nwindow = \"4%\"\n";
    struct Case {
        std::string text;
        std::string message;  // a part of it
    };
    const Case cases[] = {
        {head + "vsens = 0.8\n", "case.toml:3: vsens: no such key"},
        {head + "vsense = true\n", "case.toml:3: vsense: must be a number or a string"},
        {head + "series = 96\n", "case.toml:3: series: must be a string"},
        {head + "vsense = 0.8\ndistinct-ratios = \"yes\"\n",
         "case.toml:4: distinct-ratios: must be true or false"},
        {head + "vsense = \"0.8x\"\n", "case.toml:3: vsense: '0.8x'"},
        {head + "vsense = 0.8\ntopology = \"buck\"\n", "case.toml:4: topology: 'buck'"},
        {head + "vsense = 0.8\nvsense-min = 0.9\n", "case.toml:4: vsense-min: '0.9' is above"},
        {head + "vsense = 0.8\nbom = [\"10k\", true]\n", "case.toml:4: bom: must hold values"},
        {head + "vsense = 0.8\nbom = [\"10k\", \"ten\"]\n", "bom:"},
        {head + "vsense = 0.8\nvalues = \"no-such-file.txt\"\n", "case.toml:4: values:"},
        {head + "vsense = nan\n", "case.toml:3: vsense: must be a finite number"},
        {"window = \"4%\"\nvsense = 0.8\n", "case.toml: vout: missing"},
        {head + "vsense = 0.8\ntcr = -5\n", "case.toml:4: tcr:"},
        {head + "vsense = 0.8\nleg-forms = \"all\"\n",
         "case.toml:4: leg-forms: 'all' needs --legs 2"},
        {"vout = = 3\n", "case.toml:1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = CaseFault(c.text);
        // Looks for a part of the message, so the rest of the wording may change. A text that
        // parses gives an empty message, in which no part is found, and the row fails.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(BoardFile, RailsTakeTheDefaultsAndChangeTheirOwn) {
    // In TOML a key after a [[rail]] header belongs to that rail, so the shared keys have to stand
    // before the first header.
    const BoardRequest board = ParseBoardText(R"(vsense = 0.8
series = "E96"
range = "1k:100k"
tol = "1%"
window = "3%"
bom = ["10k", 4700]
per-rail-limit = 40
time-limit = 2.5

[[rail]]
name = "3V3"
vout = 3.3

[[rail]]
name = "1V8"
vout = 1.8
window = "1.75:1.85"
series = "E24"
)",
                                              "board.toml");
    ASSERT_EQ(board.rails.size(), 2u);
    EXPECT_EQ(board.rails[0].name, "3V3");
    EXPECT_DOUBLE_EQ(board.rails[0].request.vout, 3.3);
    // The shared 3% is taken around each rail's own vout, here 3.3 * 0.97 = 3.201. The second rail
    // replaces it with plain limits, so its low end is 1.75 and no percentage enters.
    EXPECT_DOUBLE_EQ(board.rails[0].request.window.lo, 3.3 * 0.97);
    EXPECT_DOUBLE_EQ(board.rails[1].request.window.lo, 1.75);
    EXPECT_NE(board.rails[0].request.series, board.rails[1].request.series);
    EXPECT_DOUBLE_EQ(board.rails[1].request.vs.typ, 0.8);
    ASSERT_EQ(board.bom.size(), 2u);
    EXPECT_EQ(board.perRailLimit, 40u);
    EXPECT_DOUBLE_EQ(board.timeLimitSeconds, 2.5);
}

TEST(BoardFile, ARailWithItsOwnRegulatorTakesThePartsReferenceNotTheShared) {
    // The source tree's library and no user file, for this test alone.
    const ScopedEnv data("REZMORA_DATA_DIR", REZMORA_TEST_DATA_DIR);
    const ScopedEnv user("XDG_DATA_HOME", "/nonexistent/rezmora-tests");
    const BoardRequest board = ParseBoardText(R"(vsense = 0.8
ipin = 0
topology = "fb"
window = "8%"
series = "E96"
[[rail]]
name = "fb"
vout = 3.3
[[rail]]
name = "lm317"
regulator = "LM317"
vout = 12
[[rail]]
name = "lm317 typed"
regulator = "LM317"
vsense = 1.24
vout = 12
)",
                                              "board.toml");
    ASSERT_EQ(board.rails.size(), 3u);
    EXPECT_DOUBLE_EQ(board.rails[0].request.vs.typ, 0.8);
    // The shared vsense of 0.8, topology fb and ipin of 0 all give way to the LM317's own: 1.25 V,
    // Adj and a pin current above zero. The order is the rail's keys first, then its part, then
    // the shared keys.
    EXPECT_DOUBLE_EQ(board.rails[1].request.vs.typ, 1.25);
    EXPECT_EQ(board.rails[1].request.topology, Topology::Adj);
    EXPECT_GT(board.rails[1].request.ipin.max, 0);
    // The rail's own numbers still win over its part's.
    EXPECT_DOUBLE_EQ(board.rails[2].request.vs.typ, 1.24);
}

TEST(BoardFile, RefusesWithTheRailAndTheKey) {
    const std::string head = "vsense = 0.8\nwindow = \"3%\"\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {head + "[[rail]]\nname = \"A\"\nvout = 3.3\n[[rail]]\nname = \"A\"\nvout = 1.8\n",
         "board.toml:7: rail: name: 'A' names two rails"},
        {head + "[[rail]]\nvout = 3.3\n", "board.toml:3: rail: has no name"},
        {head + "[[rail]]\nname = \"A\"\nvout = \"3.3V\"\n", "board.toml:5: rail A: vout: '3.3V'"},
        {head + "[[rail]]\nname = \"A\"\nvolts = 3.3\n",
         "board.toml:5: rail A: volts: no such key"},
        {head + "[[rail]]\nname = \"A\"\n", "board.toml:3: rail A: vout: missing"},
        {"vsense = \"x\"\nwindow = \"3%\"\n[[rail]]\nname = \"A\"\nvout = 3.3\n",
         "board.toml:1: rail A: vsense: 'x'"},
        {head + "[[rail]]\nname = \"A\"\nvout = 3.3\nbom = \"b.txt\"\n",
         "board.toml:6: rail A: bom: the board's values"},
        {head + "bom = [\"10k\"]\nboard-values = [\"1k\"]\n[[rail]]\nname = \"A\"\nvout = 3.3\n",
         "board.toml:4: board-values: the board's values are given twice"},
        {head + "accept = \"rss\"\n[[rail]]\nname = \"A\"\nvout = 3.3\n",
         "board.toml:3: accept: the statistics are not taken"},
        {head + "board-values = [\"ten\"]\n[[rail]]\nname = \"A\"\nvout = 3.3\n",
         "board.toml:3: board-values: "},
        {head + "per-rail-limit = -1\n[[rail]]\nname = \"A\"\nvout = 3.3\n",
         "board.toml:3: per-rail-limit:"},
        {head, "board.toml: rail: a board needs at least one"},
        // What a board decides itself is refused, never taken and left unused.
        {head + "[[rail]]\nname = \"A\"\nvout = 3.3\ntop = 3\n",
         "board.toml:6: rail A: top: a board keeps a rail's pairs with its per-rail-limit"},
        {head + "[[rail]]\nname = \"A\"\nvout = 3.3\nsort = \"new\"\n",
         "board.toml:6: rail A: sort: a board ranks a rail's pairs itself"},
        {head + "distinct-ratios = true\n[[rail]]\nname = \"A\"\nvout = 3.3\n",
         "board.toml:3: distinct-ratios: a board chooses among every pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = BoardFault(c.text);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

namespace {

// Taken by value and moved, so a row can pass a braced list or a named vector such as head, which
// is copied and stays whole for the next row.
BoardKeyTexts InCode(std::vector<BoardKeyText> defaults,
                     std::vector<std::vector<BoardKeyText>> rails) {
    return {std::move(defaults), std::move(rails)};
}

// Like BoardFault, but through BuildBoard, which is given no file name to put in front of the
// message.
std::string InCodeFault(const BoardKeyTexts& board) {
    try {
        BuildBoard(board);
    } catch (const CaseFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// A board given in code is read by the file's rules: the same board as its file.
TEST(BoardInCode, IsTheBoardOfTheSameKeysInAFile) {
    const BoardRequest file = ParseBoardText(R"(vsense = 0.8
series = "E96"
range = "1k:100k"
window = "3%"
bom = ["10k", 4700]
per-rail-limit = 40
time-limit = 2.5
[[rail]]
name = "3V3"
vout = 3.3
[[rail]]
name = "1V8"
vout = 1.8
window = "1.75:1.85"
)",
                                             "board.toml");
    // In code a value is text even where the file holds a number, and the file's array ["10k",
    // 4700] becomes one text with a value to a line.
    const BoardRequest code =
        BuildBoard(InCode({{"vsense", "0.8"},
                           {"series", "E96"},
                           {"range", "1k:100k"},
                           {"window", "3%"},
                           {"bom", "10k\n4700"},
                           {"per-rail-limit", "40"},
                           {"time-limit", "2.5"}},
                          {{{"name", "3V3"}, {"vout", "3.3"}},
                           {{"name", "1V8"}, {"vout", "1.8"}, {"window", "1.75:1.85"}}}));
    // Stops the test on a different number of rails, since the loop indexes both boards by the
    // same r.
    ASSERT_EQ(code.rails.size(), file.rails.size());
    for (std::size_t r = 0; r < code.rails.size(); ++r) {
        const DesignRequest& a = code.rails[r].request;
        const DesignRequest& b = file.rails[r].request;
        EXPECT_EQ(code.rails[r].name, file.rails[r].name);
        // Exact equality is meant for these doubles: the same text read by the same rules has to
        // give the same bits, with no tolerance for rounding.
        EXPECT_EQ(a.vout, b.vout);
        EXPECT_EQ(a.window.lo, b.window.lo);
        EXPECT_EQ(a.window.hi, b.window.hi);
        EXPECT_EQ(a.vs.typ, b.vs.typ);
        EXPECT_EQ(a.series, b.series);
    }
    ASSERT_EQ(code.bom.size(), file.bom.size());
    for (std::size_t k = 0; k < code.bom.size(); ++k) EXPECT_EQ(code.bom[k].ohms, file.bom[k].ohms);
    EXPECT_EQ(code.perRailLimit, file.perRailLimit);
    EXPECT_EQ(code.timeLimitSeconds, file.timeLimitSeconds);
}

// Its faults name the rail and the key as a file's do, with no file nor line to name.
TEST(BoardInCode, RefusesWithTheRailAndTheKey) {
    const std::vector<BoardKeyText> head{{"vsense", "0.8"}, {"window", "3%"}};
    const std::vector<BoardKeyText> railA{{"name", "A"}, {"vout", "3.3"}};
    struct Case {
        BoardKeyTexts board;
        std::string message;  // the message's start
    };
    // A rail without a name is told by its position counted from 1, so the second one is "position
    // 2". The distinct-ratios row gives "yes", which is no flag value, yet expects the refusal of
    // the key itself on a board.
    const Case cases[] = {
        {InCode(head, {{{"name", "A"}, {"vout", "3.3V"}}}), "rail A: vout: '3.3V'"},
        {InCode(head, {railA, {{"vout", "1.8"}}}),
         "rail: the rail at position 2 of the board has no name"},
        {InCode(head, {{{"name", "A"}, {"vout", "3.3"}, {"bom", "10k"}}}),
         "rail A: bom: the board's values are the board's: give them beside"},
        {InCode(head, {{{"name", "A"}, {"vout", "3.3"}, {"distinct-ratios", "yes"}}}),
         "rail A: distinct-ratios: a board chooses among every pair of a rail"},
        {InCode(head, {{{"name", "A"}, {"vout", "3.3"}, {"top", "3"}}}),
         "rail A: top: a board keeps a rail's pairs with its per-rail-limit"},
        {InCode({{"vsense", "0.8"}, {"window", "3%"}, {"per-rail-limit", "2.5"}}, {railA}),
         "per-rail-limit: must be a whole number from 0"},
        {InCode({{"vsense", "0.8"}, {"window", "3%"}, {"bom", "ten"}}, {railA}), "bom: "},
        {InCode(head, {}), "rail: a board needs at least one rail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test. It fails if a file name or line comes before the rail or key, and also if the
        // board is accepted.
        EXPECT_EQ(InCodeFault(c.board).rfind(c.message, 0), 0u) << InCodeFault(c.board);
    }
}
