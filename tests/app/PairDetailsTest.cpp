// The designer's details of one pair: the selected row's or a typed one's, equal to the
// engine's (and so to `rezmora-calc analyze --details`) for the same inputs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <optional>
#include <string>

#include "MainWindowFixture.h"
#include "WindowTestEnvironment.h"
#include "app/Unit1.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/DetailsPictureWidgets.h"
#include "app/designer/PairDetailsView.h"
#include "design/DesignOptions.h"
#include "design/PairDetails.h"
#include "design/TextFormat.h"
#include "forms/Colors.h"
#include "report/EngineeringText.h"
#include "tests/app/DesignerFixture.h"

namespace {

namespace rd = rezmora::design;
using rezmora::designer::DesignerInputs;
using rezmora::designer::DesignerWindow;
using rezmora::designer::PairDetailsView;
using rezmora::designer::PairTexts;
using rezmora::designer::WindowMode;

// 3.3 V in 3.2 to 3.5 V from a 0.8 V reference of +/- 1.5 %, E96 with E24 at 1 %.
DesignerInputs Case() {
    DesignerInputs in;
    in.vout = "3.3";
    in.windowMode = WindowMode::Volts;
    in.windowLo = "3.2";
    in.windowHi = "3.5";
    in.vsense = "0.8";
    in.vsenseMin = "0.788";
    in.vsenseMax = "0.812";
    in.series = "E96+E24";
    in.tol1 = "1";
    in.tol2 = "1";
    in.sort = "table";
    return in;
}

// The command line's options for the same case: rezmora-calc analyze R1 R2 --vsense 0.8
// --vsense-min 0.788 --vsense-max 0.812 --tol 1% --window 3.2:3.5 --vout 3.3 --details.
rd::AnalyzeOptionTexts CommandLine(const std::string& r1, const std::string& r2) {
    rd::AnalyzeOptionTexts t;
    t.r1 = r1;
    t.r2 = r2;
    t.model.vsense = "0.8";
    t.model.vsenseMin = "0.788";
    t.model.vsenseMax = "0.812";
    t.model.tol = "1%";
    t.model.window = "3.2:3.5";
    t.model.vout = "3.3";
    return t;
}

void ExpectSameCorner(const rd::Corner& a, const rd::Corner& b) {
    EXPECT_EQ(a.r1, b.r1);
    EXPECT_EQ(a.r2, b.r2);
    EXPECT_EQ(a.vs, b.vs);
    EXPECT_EQ(a.ipin, b.ipin);
    EXPECT_EQ(a.voutV, b.voutV);
}

void ExpectSameSide(const rd::RssSide& a, const rd::RssSide& b) {
    EXPECT_EQ(a.halfWidthV, b.halfWidthV);
    EXPECT_EQ(a.r1.sharePct, b.r1.sharePct);
    EXPECT_EQ(a.r2.sharePct, b.r2.sharePct);
    EXPECT_EQ(a.vs.sharePct, b.vs.sharePct);
    EXPECT_EQ(a.ipin.sharePct, b.ipin.sharePct);
    EXPECT_EQ(a.vs.contributionV, b.vs.contributionV);
}

// Every figure the view shows, compared as the very doubles the engine gives.
void ExpectSameDetails(const rd::PairDetails& shown, const rd::PairDetails& engine) {
    const rd::AnalysisResult& a = shown.analysis;
    const rd::AnalysisResult& e = engine.analysis;
    EXPECT_EQ(a.r1Ohm, e.r1Ohm);
    EXPECT_EQ(a.r2Ohm, e.r2Ohm);
    EXPECT_EQ(a.topology, e.topology);
    EXPECT_EQ(a.tol1Pct, e.tol1Pct);
    EXPECT_EQ(a.tol2Pct, e.tol2Pct);
    EXPECT_EQ(a.vnomV, e.vnomV);
    EXPECT_EQ(a.vminV, e.vminV);
    EXPECT_EQ(a.vmaxV, e.vmaxV);
    EXPECT_EQ(a.rssLoV, e.rssLoV);
    EXPECT_EQ(a.rssHiV, e.rssHiV);
    EXPECT_EQ(a.dist, e.dist);
    EXPECT_EQ(a.samples, e.samples);
    EXPECT_EQ(a.seed, e.seed);
    EXPECT_EQ(a.meanV, e.meanV);
    EXPECT_EQ(a.stddevV, e.stddevV);
    EXPECT_EQ(a.p0135V, e.p0135V);
    EXPECT_EQ(a.p99865V, e.p99865V);
    EXPECT_EQ(a.inWindow, e.inWindow);
    EXPECT_EQ(a.yieldPct, e.yieldPct);
    EXPECT_EQ(a.acceptWorst, e.acceptWorst);
    EXPECT_EQ(shown.errorPct, engine.errorPct);
    EXPECT_EQ(shown.tol1.ownPct, engine.tol1.ownPct);
    EXPECT_EQ(shown.tol1.driftPct, engine.tol1.driftPct);
    EXPECT_EQ(shown.tol2.totalPct, engine.tol2.totalPct);
    ExpectSameCorner(shown.corners.lowest, engine.corners.lowest);
    ExpectSameCorner(shown.corners.highest, engine.corners.highest);
    EXPECT_EQ(shown.marginLowV, engine.marginLowV);
    EXPECT_EQ(shown.marginHighV, engine.marginHighV);
    ExpectSameSide(shown.rssMinus, engine.rssMinus);
    ExpectSameSide(shown.rssPlus, engine.rssPlus);
    ASSERT_EQ(shown.histogram.bins.size(), engine.histogram.bins.size());
    for (std::size_t k = 0; k < shown.histogram.bins.size(); ++k) {
        EXPECT_EQ(shown.histogram.bins[k].count, engine.histogram.bins[k].count);
        EXPECT_EQ(shown.histogram.bins[k].lo, engine.histogram.bins[k].lo);
    }
    EXPECT_EQ(shown.idivNominalA, engine.idivNominalA);
    EXPECT_EQ(shown.idivLowestA, engine.idivLowestA);
    EXPECT_EQ(shown.p1W, engine.p1W);
    EXPECT_EQ(shown.p2W, engine.p2W);
    EXPECT_EQ(shown.code1, engine.code1);
    EXPECT_EQ(shown.code2, engine.code2);
}

rd::PairDetails EngineDetails(const rd::AnalyzeOptionTexts& texts) {
    return rd::RunPairDetails(rd::ParseAnalyzeOptions(texts));
}

class PairDetailsTest : public windowtest::DesignerFixture {
protected:
    PairDetailsView* view = nullptr;

    void SetUp() override {
        DesignerFixture::SetUp();
        view = window->widgets().details;
        window->widgets().sideTabs->setCurrentWidget(view);
    }

    // Lists the inputs and waits for their rows and the details of the pair they select.
    void run(const DesignerInputs& in) {
        DesignerFixture::run(in);
        settle();
    }

    // Waits until the details of the newest pair (or its error) are on display.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->computing(); }, 60000));
    }

    // Typed as keys; QTest's keys stop at Latin-1, so other text is set as a paste would.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        bool latin1 = true;
        for (QChar c : text) latin1 = latin1 && c.unicode() < 0x80;
        if (latin1 && !text.isEmpty()) {
            QTest::keyClicks(edit, text);
        } else {
            edit->setText(text);
        }
    }
};

// The case of the command line's example, typed as a pair to check, for each topology and with
// a pin current and the resistors' drift: every figure is the engine's, the formula and the
// schematic are the topology's, and a margin that leaves the window is red.
TEST_F(PairDetailsTest, typed_pair_shows_the_engines_details_for_each_topology) {
    struct Variant {
        const char* topology;
        const char* ipin;  // typical, min, max
        const char* tcr;   // ppm/K for both, over -40 to 85 degC
        const char* formula;
    };
    const Variant variants[] = {
        {"fb", "", "", "Vout = Vs · (1 + R1 / R2)<"},
        {"fb", "100n", "100", "Vout = Vs · (1 + R1 / R2) + Ipin · R1"},
        {"adj", "50u", "", "Vout = Vs · (1 + R2 / R1) + Ipin · R2"},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.topology + std::string(" ") + v.ipin + " " + v.tcr);
        DesignerInputs in = Case();
        in.topology = v.topology;
        in.ipin = v.ipin;
        in.ipinMin = v.ipin;
        in.ipinMax = v.ipin;
        if (*v.ipin != '\0') in.ipinMin = "0";
        in.tcr1 = v.tcr;
        in.tcr2 = v.tcr;
        if (*v.tcr != '\0') {
            in.tempLo = "-40";
            in.tempHi = "85";
        }
        run(in);
        window->checkPair({"33k", "10k", "", ""});
        settle();
        ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();

        rd::AnalyzeOptionTexts cli = CommandLine("33k", "10k");
        cli.model.topology = v.topology;
        if (*v.ipin != '\0') {
            cli.model.ipin = v.ipin;
            cli.model.ipinMin = "0";
            cli.model.ipinMax = v.ipin;
        }
        if (*v.tcr != '\0') {
            cli.tcr = v.tcr;
            cli.temp = "-40:85";
        }
        const rd::PairDetails engine = EngineDetails(cli);
        ExpectSameDetails(*view->details(), engine);

        EXPECT_TRUE(view->figureText("formulaLabel").contains(v.formula))
            << view->figureText("formulaLabel").toStdString();
        EXPECT_EQ(view->schematic()->topology(),
                  *v.topology == 'f' ? rd::Topology::Fb : rd::Topology::Adj);
        EXPECT_EQ(view->schematic()->pinCurrent(), *v.ipin != '\0');
        EXPECT_TRUE(view->figureText("lowestLabel")
                        .contains(rezmora::report::Volts(engine.analysis.vminV)));
        EXPECT_EQ(view->figureText("toleranceLabel").contains("drift"), *v.tcr != '\0');
        // An edge the worst case leaves is written in red; one it keeps is not.
        ASSERT_TRUE(engine.marginHighV && engine.marginLowV);
        EXPECT_EQ(view->figureText("highestLabel").contains("#b02020"), *engine.marginHighV < 0);
        EXPECT_EQ(view->figureText("lowestLabel").contains("#b02020"), *engine.marginLowV < 0);
        EXPECT_EQ(view->histogramChart()->histogram().bins.size(), engine.histogram.bins.size());
        // A pin current from 0 to its typical value reaches one way only: both sides are drawn.
        if (*v.ipin != '\0') {
            EXPECT_TRUE(view->shareChart()->twoSided());
        }
    }
}

// A selected row's details are the engine's for the row's values and the tolerance the row was
// listed with (the series' own where no tolerance is typed); a newer selection replaces an older
// one still being worked out, and double-click brings the details forward.
TEST_F(PairDetailsTest, selection_change_shows_the_newest_rows_details) {
    DesignerInputs in = Case();
    in.series = "E24";
    in.tol1.clear();
    in.tol2.clear();
    in.samples = "200k";  // long enough for a selection to overtake the one before
    run(in);
    ASSERT_GE(window->proxy()->rowCount(), 3);
    QTableView* table = window->widgets().table;
    window->widgets().sideTabs->setCurrentIndex(0);
    table->selectRow(0);
    table->selectRow(2);
    settle();
    const rd::DesignRow& row = shown(2);
    ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();
    EXPECT_EQ(view->details()->analysis.r1Ohm, row.r1_ohm);
    EXPECT_EQ(view->details()->analysis.r2Ohm, row.r2_ohm);
    EXPECT_EQ(view->details()->tol1.ownPct, 5);  // E24's own
    EXPECT_EQ(view->details()->analysis.vminV, row.vmin_v);
    EXPECT_EQ(view->details()->analysis.vmaxV, row.vmax_v);
    rd::AnalyzeOptionTexts cli = CommandLine(rd::ToChars(row.r1_ohm), rd::ToChars(row.r2_ohm));
    cli.model.tol = "5%";
    cli.samples = "200k";
    ExpectSameDetails(*view->details(), EngineDetails(cli));

    const QRect cell = table->visualRect(window->proxy()->index(1, 0));
    // Through the window, as a real double click arrives: press, release, press, double click.
    const QPoint at = table->viewport()->mapTo(window.get(), cell.center());
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->widgets().sideTabs->currentWidget(), view);
    settle();
    EXPECT_EQ(view->details()->analysis.r1Ohm, shown(1).r1_ohm);

    // New inputs work the shown pair out again under them.
    window->widgets().vsEdit->setText("0.81");
    window->runNow();
    settle();
    EXPECT_EQ(view->request().model.vs.typ, 0.81);
    EXPECT_EQ(view->details()->analysis.r1Ohm, shown(1).r1_ohm);
}

// An empty tolerance field is the tolerance the row was listed with: the window's tolerance
// field, else the finest series' own, a stock list's own tolerance of the value, or the class a
// class search found (which the details then use).
TEST_F(PairDetailsTest, empty_tolerance_is_the_one_the_rows_are_listed_with) {
    QTemporaryDir folder;
    const QString stock = folder.filePath("stock.txt");
    {
        QFile file(stock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("33k 0.1%\n10k\n3.3k 2%\n");
    }
    struct Listing {
        const char* series;
        const char* tol1;
        bool stockList;
        double ohms;
        std::optional<double> expected;  // R1's, as a fraction
    };
    const Listing cases[] = {
        {"E24", "", false, 33000, 0.05},
        {"E96+E24", "", false, 33000, 0.01},
        {"E192", "", false, 33200, 0.005},
        {"E24", "0.5", false, 33000, 0.005},
        {"E24", "0.5", true, 33000, 0.001},
        {"E24", "0.5", true, 10000, 0.005},
        // The list needs a tolerance for 10k: the inputs list nothing and know none.
        {"E24", "", true, 33000, std::nullopt},
    };
    for (const Listing& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + c.tol1 + (c.stockList ? " stock" : ""));
        DesignerInputs in = Case();
        in.series = c.series;
        in.tol1 = c.tol1;
        in.tol2 = c.tol1;
        in.values = c.stockList ? stock : QString();
        in.rangeLo = c.stockList ? QString() : QStringLiteral("1k");
        in.rangeHi = c.stockList ? QString() : QStringLiteral("1M");
        run(in);
        EXPECT_EQ(window->listedTolerance(c.ohms, 1), c.expected);
    }

    DesignerInputs in = Case();
    in.series = "E24";
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "2";
    in.findClass = true;
    run(in);
    ASSERT_GT(window->proxy()->rowCount(), 0);
    window->widgets().table->selectRow(0);
    settle();
    ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();
    const std::optional<double> found = window->listedTolerance(shown(0).r1_ohm, 1);
    ASSERT_TRUE(found.has_value());
    EXPECT_LT(*found, 0.05);  // E24's own 5 % gives no pair in +/- 2 %
    EXPECT_EQ(view->details()->analysis.vminV, shown(0).vmin_v);
    EXPECT_EQ(view->details()->analysis.vmaxV, shown(0).vmax_v);
}

// Values that no series holds, in engineering text with a tolerance of their own.
TEST_F(PairDetailsTest, typed_non_standard_pair_is_checked) {
    run(Case());
    type(view->r1Edit(), "33.2k");
    type(view->r2Edit(), "10.5k");
    type(view->tol2Edit(), "0.5");
    EXPECT_TRUE(view->computing());
    settle();
    ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();
    rd::AnalyzeOptionTexts cli = CommandLine("33.2k", "10.5k");
    cli.model.tol2 = "0.5%";
    ExpectSameDetails(*view->details(), EngineDetails(cli));
    EXPECT_EQ(view->details()->tol2.ownPct, 0.5);

    // Other ways of writing a value.
    const std::pair<const char*, double> values[] = {
        {"4k7", 4700}, {"4.7kΩ", 4700}, {"1T", 1e12}, {"1.5M", 1.5e6}};
    for (const auto& [text, ohms] : values) {
        SCOPED_TRACE(text);
        type(view->r2Edit(), QString::fromUtf8(text));
        settle();
        ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();
        EXPECT_EQ(view->details()->analysis.r2Ohm, ohms);
    }
}

// Bad text in a check field marks that field pink and says why; the details of an earlier pair
// do not stay as if they were this one's; put right, the details come back.
TEST_F(PairDetailsTest, bad_check_input_is_marked_and_never_shows_old_details) {
    run(Case());
    window->checkPair({"33k", "10k", "", ""});
    settle();
    ASSERT_TRUE(view->details().has_value());
    struct Bad {
        const char* r1;
        const char* tol1;
        QLineEdit* (PairDetailsView::*field)() const;
        const char* says;
    };
    const Bad cases[] = {
        {"abc", "", &PairDetailsView::r1Edit, "Check R1"},
        {"0", "", &PairDetailsView::r1Edit, "Check R1"},
        {"33k", "150", &PairDetailsView::tol1Edit, "Check R1's tolerance"},
        {"33k", "x", &PairDetailsView::tol1Edit, "Check R1's tolerance"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(std::string(b.r1) + " " + b.tol1);
        type(view->r1Edit(), b.r1);
        type(view->tol1Edit(), b.tol1);
        settle();
        QLineEdit* field = (view->*b.field)();
        EXPECT_TRUE(view->isMarked(field));
        EXPECT_EQ(field->palette().color(QPalette::Base), forms::ToQColor(forms::FieldPink));
        EXPECT_TRUE(view->message().contains(b.says)) << view->message().toStdString();
        EXPECT_FALSE(view->details().has_value());
    }
    type(view->tol1Edit(), "");
    type(view->r1Edit(), "33k");
    settle();
    EXPECT_FALSE(view->isMarked(view->r1Edit()));
    EXPECT_FALSE(view->isMarked(view->tol1Edit()));
    ASSERT_TRUE(view->details().has_value());
    EXPECT_EQ(view->details()->analysis.r1Ohm, 33000);

    // A bad input of the window itself: the details say so too.
    window->widgets().vsEdit->setText("x");
    window->runNow();
    settle();
    EXPECT_FALSE(view->details().has_value());
    EXPECT_FALSE(view->message().isEmpty());
}

}  // namespace

// Ctrl+D in the main window's forward mode opens the designer with the typed pair checked.
using MainWindowForwardCheck = MainWindowTest;

TEST_F(MainWindowForwardCheck, ctrl_d_in_the_forward_mode_checks_the_typed_pair) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, windowtest::SettingsFolder());
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    click(form->RadioButton2);
    QCoreApplication::processEvents();
    form->Edit1->setText("33K");
    form->Edit2->setText("10K");
    form->Edit4->setText("0.8");
    form->Edit6->setText("0.788");
    form->Edit7->setText("0.812");
    form->ComboBox1->setCurrentIndex(1);  // 1 %
    form->ComboBox2->setCurrentIndex(1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_D, Qt::ControlModifier);
    auto* designerWindow = form->findChild<DesignerWindow*>();
    ASSERT_NE(designerWindow, nullptr);
    const PairDetailsView* view = designerWindow->detailsView();
    EXPECT_EQ(designerWindow->widgets().sideTabs->currentWidget(), view);
    EXPECT_EQ(view->r1Edit()->text(), "33K");
    EXPECT_EQ(view->r2Edit()->text(), "10K");
    ASSERT_TRUE(WaitUntil([&] { return !designerWindow->running() && !view->computing(); }));
    ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();
    EXPECT_EQ(view->details()->analysis.r1Ohm, 33000);
    EXPECT_EQ(view->details()->analysis.r2Ohm, 10000);
    EXPECT_EQ(view->details()->tol1.ownPct, 1);
    EXPECT_EQ(view->details()->analysis.vnomV, 0.8 * (1 + 33000.0 / 10000));
}

// The report of the pair on the details tab, read back from its PDF in the window's language;
// its buttons wait for the details.
TEST_F(PairDetailsTest, save_report_writes_the_pair_on_the_details_tab_in_the_windows_language) {
    run(Case());
    window->checkPair({"33k", "10k", "", ""});
    settle();
    ASSERT_TRUE(view->details().has_value()) << view->message().toStdString();
    EXPECT_TRUE(window->widgets().saveReportButton->isEnabled());
    EXPECT_TRUE(window->widgets().printButton->isEnabled());

    QTemporaryDir dir;
    const auto textOf = [](const QString& pdf) {
        QProcess process;
        process.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    };
    const struct {
        QLocale language;
        const char* title;
    } cases[] = {{QLocale(QLocale::English), "Feedback divider design report"},
                 {QLocale(QLocale::Chinese), "反馈分压电阻设计报告"}};
    for (const auto& c : cases) {
        rezmora::designer::UseDesignerLanguage(c.language);
        const QString path = dir.filePath(c.language.name() + ".pdf");
        ASSERT_TRUE(window->saveReport(path));
        const QString text = textOf(path);
        for (const char* expected : {c.title, "33 kΩ / 10 kΩ", "3.20000 V", "3.50000 V"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
        }
    }
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));

    // Print… paints the same pages onto the printer (here one that prints to a PDF file).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    ASSERT_TRUE(window->printReport(printer));
    const QString printed = textOf(printer.outputFileName());
    for (const char* expected : {"Feedback divider design report", "33 kΩ / 10 kΩ", "3.20000 V"}) {
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected;
    }
}
