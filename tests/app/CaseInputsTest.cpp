// The designer's inputs through a case file and back: what the engine reads is the same, and a
// case written by hand opens with the fields the command line would take.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/designer/CaseInputs.h"
#include "app/designer/RegulatorParts.h"
#include "design/CaseFile.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/RegulatorLibrary.h"

namespace {

namespace rd = rezmora::design;
using rezmora::designer::DesignerInputs;
using rezmora::designer::WindowMode;

// Only a name handed to the parser along with text held in memory; these tests write no file
// there.
const std::filesystem::path CaseName = "/tmp/case.toml";

// The whole round trip: inputs to case texts, to the text of a file, parsed again and turned back
// into inputs. Whatever one of the four steps drops is missing from the result.
DesignerInputs ThroughFile(const DesignerInputs& in) {
    const std::string text = rd::WriteCaseText(rezmora::designer::ToCaseTexts(in));
    return rezmora::designer::FromCaseTexts(rd::ParseCaseText(text, CaseName));
}

// Compares the case text written from each side's options and statistics, not the inputs field by
// field. A field that comes back spelt or filled differently passes as long as the written text is
// the same.
void ExpectSameRun(const DesignerInputs& a, const DesignerInputs& b) {
    const rd::DesignOptionTexts da = rezmora::designer::ToOptionTexts(a);
    const rd::DesignOptionTexts db = rezmora::designer::ToOptionTexts(b);
    EXPECT_EQ(rd::WriteCaseText({da, rezmora::designer::ToStatisticsTexts(a)}),
              rd::WriteCaseText({db, rezmora::designer::ToStatisticsTexts(b)}));
}

// The four inputs split the fields among them, because some exclude each other, such as a window
// in percent and one in volts. Units, signs and a list of several lines are included on purpose,
// as these are what a conversion to text could lose.
TEST(CaseInputs, every_kind_of_input_survives_a_case_file) {
    DesignerInputs legs;
    legs.vout = "5 V";
    legs.windowPercent = "±3";
    legs.legs = "parallel";
    legs.boardValues = "10k\n4.7k 1%\n";
    legs.maxNew = "1";
    legs.sort = "new";
    legs.top = "20";
    legs.tol1 = "0.5";

    DesignerInputs volts;
    volts.windowMode = WindowMode::Volts;
    volts.windowLo = "3.2";
    volts.windowHi = "3.4";
    volts.topology = "adj";
    volts.vsense = "1.25";
    volts.vsenseMin = "1.2";
    volts.vsenseMax = "1.3";
    volts.ipin = "50u";
    volts.ipinMax = "100u";
    volts.rangeLo = "100";
    volts.rangeHi = "10k";
    volts.exclude = "910, 1.1k";
    volts.idivMin = "1m";
    volts.rtotMax = "20k";
    volts.biasRatio = "20";
    volts.distinctRatios = true;

    DesignerInputs statistics;
    statistics.accept = "yield";
    statistics.minYield = "99.5";
    statistics.samples = "5000";
    statistics.seed = "7";
    statistics.dist = "normal";
    statistics.tcr1 = "100";
    statistics.tcr2 = "25";
    statistics.tempLo = "-40";
    statistics.tempHi = "85";
    statistics.sort = "yield";

    DesignerInputs found;
    found.findClass = true;
    found.accept = "rss";

    // Each set makes the round trip separately. The fields compared directly below would otherwise
    // be checked only through the written text.
    for (const DesignerInputs& in : {legs, volts, statistics, found}) {
        const DesignerInputs back = ThroughFile(in);
        ExpectSameRun(in, back);
        EXPECT_EQ(back.windowMode, in.windowMode);
        EXPECT_EQ(back.legs, in.legs);
        EXPECT_EQ(back.accept, in.accept);
        // Saved again, the file reads the same.
        EXPECT_EQ(rd::WriteCaseText(rezmora::designer::ToCaseTexts(back)),
                  rd::WriteCaseText(rezmora::designer::ToCaseTexts(in)));
    }
}

TEST(CaseInputs, a_case_written_by_hand_fills_what_it_leaves_out_as_the_command_line_does) {
    // Numbers and quoted strings are mixed, as a person may write them; both end up as plain text
    // in the fields.
    const DesignerInputs in = rezmora::designer::FromCaseTexts(rd::ParseCaseText(
        "vout = 3.3\nwindow = \"3.2:3.4\"\nvsense = 0.8\ntol = \"1%\"\nseries = \"E24\"\n",
        CaseName));
    EXPECT_EQ(in.windowMode, WindowMode::Volts);
    EXPECT_EQ(in.windowLo, "3.2");
    EXPECT_EQ(in.windowHi, "3.4");
    // Here both sides are equal: 0.1 / 3.3 = 3.0303 %.
    EXPECT_EQ(in.windowPercent, "3.0303");  // the narrower side, as converting in the window
    EXPECT_EQ(in.vsenseMin, "");
    EXPECT_EQ(in.ipin, "");
    EXPECT_EQ(in.topology, "fb");
    // The single tolerance of the case goes to both resistors, without its percent sign.
    EXPECT_EQ(in.tol1, "1");
    EXPECT_EQ(in.tol2, "1");
    EXPECT_EQ(in.sort, "table");
    EXPECT_EQ(in.rangeLo, "");  // the engine's own range, as on the command line
    EXPECT_EQ(in.legs, "1");
    EXPECT_EQ(in.accept, "worst");
}

TEST(CaseInputs, a_regulator_fills_the_numbers_the_case_does_not_give) {
    // The case gives no reference, pin current or topology, so what these fields hold can only
    // come from the library entry.
    const DesignerInputs part = rezmora::designer::FromCaseTexts(rd::ParseCaseText(
        "vout = 12\nwindow = \"5%\"\nregulator = \"lm317\"\nseries = \"E96\"\n", CaseName));
    EXPECT_EQ(part.regulator, "lm317");
    EXPECT_EQ(part.topology, "adj");
    EXPECT_FALSE(part.vsense.isEmpty());
    EXPECT_FALSE(part.vsenseMin.isEmpty());
    EXPECT_FALSE(part.ipin.isEmpty());
    // The fields as the part list fills them, the pin current with its prefix.
    const rd::RegulatorLibrary library = rd::LoadRegulatorLibrary();
    // Filling the part in a second time must change nothing, which shows that opening a case and
    // choosing from the list give the same fields. This needs an lm317 entry in the library.
    DesignerInputs filled = rezmora::designer::WithPart(part, *rd::FindRegulator(library, "lm317"));
    // The case keeps the name as it was written, so that spelling is put back before the two are
    // compared.
    filled.regulator = part.regulator;
    EXPECT_EQ(part, filled);

    // A reference of the case's own replaces the part's whole spread.
    const DesignerInputs own = rezmora::designer::FromCaseTexts(rd::ParseCaseText(
        "vout = 12\nwindow = \"5%\"\nregulator = \"LM317\"\nvsense = 1.25\nseries = \"E96\"\n",
        CaseName));
    // The lower limit must be empty here: the part's limits belong to the part's own reference and
    // would not fit one given by the case. The pin current is not overridden and still comes from
    // the part.
    EXPECT_EQ(own.vsense, "1.25");
    EXPECT_EQ(own.vsenseMin, "");
    EXPECT_EQ(own.ipin, part.ipin);
    // Saved and opened again: the part is named and its numbers run as they stand.
    ExpectSameRun(ThroughFile(part), part);
    EXPECT_EQ(ThroughFile(part).regulator, "lm317");
}

TEST(CaseInputs, each_rail_of_a_board_opens_to_the_rows_the_board_chose_among) {
    std::vector<rd::CaseTexts> cases;
    // Reads the board and also hands out the texts of each rail, in the same order as board.rails;
    // the loop below pairs them by index.
    const rd::BoardRequest board = rd::ReadBoardFile(
        std::filesystem::path(REZMORA_SOURCE_DIR) / "examples/board.toml", &cases);
    // Stops the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(cases.size(), board.rails.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(board.rails[i].name);
        const DesignerInputs in = rezmora::designer::FromCaseTexts(cases[i]);
        // The same rail is designed twice: once from the request the board built, once from its
        // texts taken through the window's inputs. Equal counts and rows show that opening a rail
        // changes nothing the engine uses.
        const rd::DesignResult rail = rd::RunDesign(board.rails[i].request);
        const rd::DesignResult opened =
            rd::RunDesign(rd::ParseDesignOptions(rezmora::designer::ToOptionTexts(in)));
        EXPECT_EQ(opened.feasibleCount, rail.feasibleCount);
        EXPECT_EQ(opened.rows, rail.rows);
    }
}

}  // namespace
