// The designer's parts that need no window: its number texts, the option texts it hands the
// engine and the inputs it keeps between runs.

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <utility>

#include "app/designer/DesignerInputs.h"
#include "app/designer/InputTable.h"
#include "design/DesignOptions.h"
#include "report/EngineeringText.h"

namespace {

namespace rd = rezmora::design;
using rezmora::designer::DesignerInputs;
using rezmora::designer::WindowMode;

TEST(DesignerText, engineering_notation_rounds_once_and_carries_into_the_prefix) {
    struct Case {
        double value;
        const char* unit;
        int significant;
        const char* text;
    };
    const Case cases[] = {
        {4700, "Ω", 4, "4.7 kΩ"},      {97600, "Ω", 4, "97.6 kΩ"},
        {1e6, "Ω", 4, "1 MΩ"},         {10, "Ω", 4, "10 Ω"},
        {999.94, "Ω", 4, "999.9 Ω"},   {999.96, "Ω", 4, "1 kΩ"},  // rounds up into the next prefix
        {999999, "Ω", 4, "1 MΩ"},      {8e-5, "A", 4, "80 µA"},
        {-0.0123, "V", 4, "-12.3 mV"}, {0, "V", 4, "0 V"},
        {1.0625, "V", 4, "1.062 V"},  // an exact binary tie rounds to even
        {1.0635, "V", 4, "1.063 V"},  // 1.06349999999999989: below the tie
        {1.0645, "V", 4, "1.065 V"},  // 1.06450000000000000178: above the tie
        {0.0125, "A", 2, "13 mA"},    // 0.0125000000000000007: above the tie
        {150, "W", 1, "200 W"},       // a tie at one digit: even is 2
        {2.5e-13, "A", 4, "250 fA"},   {1e-13, "A", 4, "100 fA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rezmora::report::Engineering(c.value, QString::fromUtf8(c.unit), c.significant),
                  QString::fromUtf8(c.text))
            << c.value;
    }
    EXPECT_EQ(rezmora::report::Engineering(std::nan(""), "V"), QString::fromUtf8("—"));
    EXPECT_EQ(rezmora::report::Engineering(1e15, "Ω"), QString::fromUtf8("1e15 Ω"));
    EXPECT_EQ(rezmora::report::Engineering(-2.5e-17, "A"), QString::fromUtf8("-2.5e-17 A"));
    EXPECT_EQ(rezmora::report::SignedPercent(0.15249), "+0.152 %");
    EXPECT_EQ(rezmora::report::SignedPercent(-1), "-1.000 %");
    EXPECT_EQ(rezmora::report::SignedPercent(-0.0004), "0.000 %");
    EXPECT_EQ(rezmora::report::SignedPercent(0.0005), "+0.001 %");  // 0.00050000000000000001
    EXPECT_EQ(rezmora::report::Volts(3.3), "3.30000 V");
}

// The main window's forward case: the typed pair's output as the target, a window as wide as its
// tolerances and the reference's spread, a range that takes in both resistors, and no target at
// all when the pair is not a pair of numbers.
TEST(DesignerCase, forward_case_starts_from_the_typed_pair) {
    DesignerInputs in =
        rezmora::designer::ForwardCase("470", "2.2M", "1.25", "1.25", "1.25", 5.0, std::nullopt);
    EXPECT_EQ(in.vout, "1.25027");
    EXPECT_EQ(in.windowPercent, "6");
    EXPECT_EQ(in.series, "E96+E24");  // one resistor left at 1 %
    EXPECT_EQ(in.tol1, "5");
    EXPECT_EQ(in.tol2, "1");
    EXPECT_EQ(in.rangeLo, "470");
    EXPECT_EQ(in.rangeHi, "2.2e+06");

    in = rezmora::designer::ForwardCase("10k", "10k", "0.8", "0.79", "0.81", 5.0, 5.0);
    EXPECT_EQ(in.vout, "1.6");
    EXPECT_EQ(in.windowPercent, "11.25");
    EXPECT_EQ(in.series, "E24");
    EXPECT_EQ(in.rangeLo, "1k");
    EXPECT_EQ(in.rangeHi, "1M");

    for (const char* bad : {"", "abc", "0", "-5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(rezmora::designer::ForwardCase(bad, "10K", "0.8", "", "", 1.0, 1.0).vout, "");
        EXPECT_EQ(rezmora::designer::ForwardCase("10K", "10K", bad, "", "", 1.0, 1.0).vout, "");
    }
}

// A window converted between its modes, and one that cannot be.
TEST(DesignerCase, window_converts_between_percent_and_volts) {
    DesignerInputs in;
    in.vout = "12V";
    in.windowPercent = "±2";
    in = rezmora::designer::WithWindowMode(in, rezmora::designer::WindowMode::Volts);
    EXPECT_EQ(in.windowLo, "11.76");
    EXPECT_EQ(in.windowHi, "12.24");
    in.windowHi = "12.6";  // off centre: the narrower side
    in = rezmora::designer::WithWindowMode(in, rezmora::designer::WindowMode::Percent);
    EXPECT_EQ(in.windowPercent, "2");
    for (const auto& [lo, hi] : {std::pair{"12.1", "12.6"}, std::pair{"x", "12.6"}}) {
        in.windowMode = rezmora::designer::WindowMode::Volts;
        in.windowLo = lo;
        in.windowHi = hi;
        EXPECT_EQ(rezmora::designer::WithWindowMode(in, rezmora::designer::WindowMode::Percent)
                      .windowPercent,
                  "");
    }
}

TEST(DesignerText, typed_units_blanks_and_percent_signs_become_the_engines_option_texts) {
    DesignerInputs in;
    in.vout = " 3.3 V";
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "±3";
    in.rangeLo = "4.7 kΩ";
    in.rangeHi = "1Mohm";
    in.ipin = "100 nA";
    in.tol1 = "1";
    in.tol2 = "0.5 %";
    in.exclude = "910, 1.1k";
    const rd::DesignOptionTexts t = rezmora::designer::ToOptionTexts(in);
    EXPECT_EQ(t.vout, "3.3");
    EXPECT_EQ(t.window, "3%");
    EXPECT_EQ(t.range, "4.7k:1M");
    EXPECT_EQ(t.ipin, "100n");
    EXPECT_FALSE(t.ipinMin.has_value());
    EXPECT_EQ(t.tol1, "1%");
    EXPECT_EQ(t.tol2, "0.5%");
    EXPECT_EQ(t.exclude, "910,1.1k");
    EXPECT_EQ(t.series, "E96");
    EXPECT_FALSE(t.values.has_value());

    in.windowMode = WindowMode::Volts;
    in.windowLo = "3.2V";
    in.windowHi = "3.4";
    in.values = "/tmp/stock.txt";
    const rd::DesignOptionTexts v = rezmora::designer::ToOptionTexts(in);
    EXPECT_EQ(v.window, "3.2:3.4");
    EXPECT_EQ(v.values, "/tmp/stock.txt");
    EXPECT_FALSE(v.series.has_value());

    // Tera, as the table writes the largest resistances, reaches the engine.
    DesignerInputs tera;
    tera.rangeLo = "100G";
    tera.rangeHi = "1TΩ";
    tera.series = "E3";
    EXPECT_EQ(rezmora::designer::ToOptionTexts(tera).range, "100G:1T");
    EXPECT_EQ(rd::ParseDesignOptions(rezmora::designer::ToOptionTexts(tera)).range->hi, 1e12);
    tera.rangeHi = "1T";
    EXPECT_EQ(rd::ParseDesignOptions(rezmora::designer::ToOptionTexts(tera)).range->hi, 1e12);

    // The statistics: sampling only with the yield method, units and signs taken off, and the
    // tolerances left to the class search when it runs.
    in.accept = "yield";
    in.minYield = " 99.5 %";
    in.samples = "5000";
    in.tcr1 = "25 ppm/K";
    in.tempLo = "-40 °C";
    in.tempHi = "85C";
    in.findClass = true;
    const rd::StatisticsOptionTexts y = rezmora::designer::ToStatisticsTexts(in);
    EXPECT_EQ(y.accept, "yield:99.5");
    EXPECT_EQ(y.samples, "5000");
    EXPECT_EQ(y.seed, "1");
    EXPECT_EQ(y.dist, "uniform");
    EXPECT_EQ(y.tcr1, "25");
    EXPECT_FALSE(y.tcr2.has_value());
    EXPECT_EQ(y.temp, "-40:85");
    EXPECT_TRUE(y.findClass);
    EXPECT_FALSE(rezmora::designer::ToOptionTexts(in).tol1.has_value());
    EXPECT_TRUE(rezmora::designer::DrawsSamples(in));
    in.accept = "rss";
    const rd::StatisticsOptionTexts r = rezmora::designer::ToStatisticsTexts(in);
    EXPECT_EQ(r.accept, "rss");
    EXPECT_FALSE(r.samples || r.seed || r.dist);
    EXPECT_FALSE(rezmora::designer::DrawsSamples(in));
}

// The Legs choice, the board's list and the most new values reach the engine's texts: legs of
// two with their forms, the list's lines as typed, and nothing at all for one resistor and an
// empty list, so that such a listing stays the one it always was.
TEST(DesignerText, legs_and_the_boards_values_become_the_engines_option_texts) {
    DesignerInputs in;
    rd::DesignOptionTexts t = rezmora::designer::ToOptionTexts(in);
    EXPECT_FALSE(t.legs || t.legForms || t.bom || t.bomText || t.maxNew);

    const std::pair<const char*, const char*> forms[] = {
        {"both", "both"}, {"series", "series"}, {"parallel", "parallel"}, {"all", "all"}};
    for (const auto& [choice, form] : forms) {
        in.legs = choice;
        t = rezmora::designer::ToOptionTexts(in);
        EXPECT_EQ(t.legs, "2") << choice;
        EXPECT_EQ(t.legForms, form) << choice;
    }
    in.boardValues = "  \n \n";
    in.maxNew = " 1 ";
    t = rezmora::designer::ToOptionTexts(in);
    EXPECT_FALSE(t.bomText.has_value());
    EXPECT_EQ(t.maxNew, "1");
    in.boardValues = "10k\n2.2k 1%\n\n3.9k\n47k";
    t = rezmora::designer::ToOptionTexts(in);
    EXPECT_EQ(t.bomText, "10k\n2.2k 1%\n\n3.9k\n47k");  // line by line, as the messages count
    EXPECT_FALSE(t.bom.has_value());
}

// Users' saved inputs load: the keys and the way each value is written stay as they were, and
// the inputs come back whole.
TEST(DesignerSettings, saved_inputs_keep_their_keys_and_load_back) {
    QTemporaryDir dir;
    const QString path = dir.filePath("designer.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[inputs]\nvout=5\nwindowMode=volts\nwindowLo=4.8\nwindowHi=5.2\n"
            "series=E24\ntcr1=25\ntempLo=-40\naccept=yield\nfindClass=true\nlegs=parallel\n"
            "maxNew=1\nregulator=LM317\n");
    }
    QSettings saved(path, QSettings::IniFormat);
    const DesignerInputs loaded = rezmora::designer::LoadInputs(saved);
    DesignerInputs expected;
    expected.vout = "5";
    expected.windowMode = WindowMode::Volts;
    expected.windowLo = "4.8";
    expected.windowHi = "5.2";
    expected.series = "E24";
    expected.tcr1 = "25";
    expected.tempLo = "-40";
    expected.accept = "yield";
    expected.findClass = true;
    expected.legs = "parallel";
    expected.maxNew = "1";
    expected.regulator = "LM317";
    EXPECT_EQ(loaded, expected);

    // A mode the window does not know keeps the default.
    saved.setValue("inputs/windowMode", "ohms");
    EXPECT_EQ(rezmora::designer::LoadInputs(saved).windowMode, DesignerInputs{}.windowMode);

    // The board's list keeps its lines.
    expected.boardValues = "10k\n2.2k 1%\n\n47k";
    QSettings written(dir.filePath("written.ini"), QSettings::IniFormat);
    rezmora::designer::SaveInputs(written, expected);
    written.beginGroup("inputs");
    const QStringList keys = {
        "vout",      "windowMode",     "windowPercent", "windowLo",    "windowHi", "topology",
        "vsense",    "vsenseMin",      "vsenseMax",     "ipin",        "ipinMin",  "ipinMax",
        "series",    "values",         "rangeLo",       "rangeHi",     "exclude",  "tol1",
        "tol2",      "idivMin",        "idivMax",       "rtotMin",     "rtotMax",  "biasRatio",
        "sort",      "targetCurrent",  "top",           "accept",      "minYield", "samples",
        "seed",      "dist",           "tcr1",          "tcr2",        "tempLo",   "tempHi",
        "findClass", "distinctRatios", "legs",          "boardValues", "maxNew",   "regulator"};
    QStringList writtenKeys = written.childKeys();
    writtenKeys.sort();
    QStringList expectedKeys = keys;
    expectedKeys.sort();
    EXPECT_EQ(writtenKeys, expectedKeys);
    EXPECT_EQ(written.value("windowMode").toString(), "volts");
    EXPECT_EQ(written.value("findClass").toBool(), true);
    EXPECT_EQ(written.value("tcr1").toString(), "25");
    written.endGroup();
    EXPECT_EQ(rezmora::designer::LoadInputs(written), expected);
}

}  // namespace
