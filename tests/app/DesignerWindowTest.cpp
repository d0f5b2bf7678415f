#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <utility>

#include "MainWindowFixture.h"
#include "WindowTestEnvironment.h"
#include "app/CalculationState.h"
#include "app/Unit1.h"
#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/InputTable.h"
#include "app/designer/OptionMessage.h"
#include "app/designer/PairDetailsView.h"
#include "core/ReverseSearch.h"
#include "design/Design.h"
#include "forms/Colors.h"
#include "report/EngineeringText.h"
#include "tests/app/DesignerFixture.h"
#include "tests/support/WorkedExamples.h"

namespace {

namespace rd = rezmora::design;
using rezmora::designer::DesignerInputs;
using rezmora::designer::DesignerWidgets;
using rezmora::designer::DesignerWindow;
using rezmora::designer::DesignTableModel;
using rezmora::designer::InputField;
using rezmora::designer::WindowMode;

// The design engine's worked case: 3.3 V in 3.168 to 3.432 V, Vs 0.8 V +/- 1.5 %, E96 at 1 %.
DesignerInputs WorkedCase() {
    DesignerInputs in;
    in.vout = "3.3";
    in.windowMode = WindowMode::Volts;
    in.windowLo = "3.168";
    in.windowHi = "3.432";
    in.vsense = "0.8";
    in.vsenseMin = "0.788";
    in.vsenseMax = "0.812";
    in.series = "E96";
    in.rangeLo = "1k";
    in.rangeHi = "1M";
    in.tol1 = "1";
    in.tol2 = "1";
    in.sort = "table";
    return in;
}

// The same case as the engine's request, in table order.
rd::DesignRequest WorkedRequest() {
    rd::DesignRequest r = rezmora::testsupport::Regulator3V3();
    r.sort = rd::SortOrder::Table;
    return r;
}

class DesignerTest : public windowtest::DesignerFixture {};

bool SamePairs(const std::vector<rd::DesignRow>& a, const std::vector<rd::DesignRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.r1_ohm == y.r1_ohm && x.r2_ohm == y.r2_ohm && x.vmin_v == y.vmin_v &&
               x.vmax_v == y.vmax_v && x.vnom_v == y.vnom_v && x.margin_v == y.margin_v &&
               x.code1 == y.code1 && x.code2 == y.code2;
    });
}

TEST_F(DesignerTest, known_case_fills_the_table_with_the_engines_rows) {
    run(WorkedCase());
    const rd::DesignResult expected = rd::RunDesign(WorkedRequest());
    ASSERT_FALSE(expected.rows.empty());
    EXPECT_TRUE(SamePairs(window->model()->rows(), expected.rows));
    EXPECT_FALSE(window->model()->showsMisses());
    EXPECT_EQ(window->feasibleCount(), expected.feasibleCount);
    EXPECT_EQ(window->countText(), "Pairs found: " + QString::number(expected.feasibleCount));

    // The cells in engineering notation, the picture with the first rows of the table.
    const auto* proxy = window->proxy();
    const rd::DesignRow& first = expected.rows.front();
    EXPECT_EQ(proxy->index(0, DesignTableModel::R1).data().toString(),
              rezmora::report::Engineering(first.r1_ohm, "Ω"));
    EXPECT_EQ(proxy->index(0, DesignTableModel::Vmin).data().toString(),
              QString::number(first.vmin_v, 'f', 5) + " V");
    const rezmora::designer::BandScene& scene = window->widgets().picture->scene();
    ASSERT_EQ(scene.bands.size(), std::min<std::size_t>(expected.rows.size(),
                                                        rezmora::designer::BandPicture::MaxBands));
    EXPECT_EQ(scene.bands.front().vmin, first.vmin_v);
    EXPECT_EQ(scene.bands.back().vmax, expected.rows[scene.bands.size() - 1].vmax_v);
    EXPECT_EQ(scene.windowLo, 3.168);
    EXPECT_EQ(scene.windowHi, 3.432);
    EXPECT_EQ(scene.target, 3.3);
    EXPECT_TRUE(window->statusText().isEmpty()) << window->statusText().toStdString();
}

TEST_F(DesignerTest, keep_first_lists_fewer_rows_and_still_counts_them_all) {
    DesignerInputs in = WorkedCase();
    in.top = "10";
    run(in);
    const std::size_t all = rd::RunDesign(WorkedRequest()).feasibleCount;
    ASSERT_GT(all, 10u);
    EXPECT_EQ(shownCount(), 10);
    EXPECT_EQ(window->countText(), QString("Pairs found: %1 (10 kept)").arg(all));
}

TEST_F(DesignerTest, typing_runs_the_engine_once_the_input_settles) {
    run(WorkedCase());
    const std::size_t before = window->feasibleCount();
    QSignalSpy spy(window.get(), &DesignerWindow::resultsChanged);
    window->widgets().tol1Edit->selectAll();
    window->widgets().tol1Edit->setFocus();
    QTest::keyClicks(window->widgets().tol1Edit, "0.5");
    EXPECT_TRUE(window->runPending());
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(10000));  // returns as soon as the run is done
    EXPECT_EQ(spy.count(), 1);
    rd::DesignRequest finer = WorkedRequest();
    finer.tol1 = 0.005;
    EXPECT_EQ(window->feasibleCount(), rd::RunDesign(finer).feasibleCount);
    EXPECT_GT(window->feasibleCount(), before);
}

TEST_F(DesignerTest, header_click_sorts_by_the_number_and_keeps_the_engines_order_on_ties) {
    run(WorkedCase());
    ASSERT_GT(shownCount(), 100);

    clickHeader(DesignTableModel::Margin);
    for (int i = 1; i < shownCount(); ++i) ASSERT_LE(shown(i - 1).margin_v, shown(i).margin_v);
    clickHeader(DesignTableModel::Margin);
    for (int i = 1; i < shownCount(); ++i) ASSERT_GE(shown(i - 1).margin_v, shown(i).margin_v);
    // The picture shows the table's order: the largest margin first.
    EXPECT_EQ(window->widgets().picture->scene().bands.front().vmin, shown(0).vmin_v);

    // 9.76 kΩ before 10 kΩ, as numbers and not as text; equal R1 keeps R2 ascending, the
    // engine's order, whichever way R1 sorts.
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        window->widgets().table->sortByColumn(DesignTableModel::R1, order);
        for (int i = 1; i < shownCount(); ++i) {
            const rd::DesignRow& a = shown(i - 1);
            const rd::DesignRow& b = shown(i);
            if (a.r1_ohm == b.r1_ohm) {
                ASSERT_LT(a.r2_ohm, b.r2_ohm) << i;
            } else {
                ASSERT_EQ(a.r1_ohm < b.r1_ohm, order == Qt::AscendingOrder) << i;
            }
        }
    }

    // A new ranking puts the table back into the engine's order.
    window->widgets().sortCombo->setCurrentIndex(window->widgets().sortCombo->findData("margin"));
    listNow();
    rd::DesignRequest byMargin = WorkedRequest();
    byMargin.sort = rd::SortOrder::Margin;
    std::vector<rd::DesignRow> inView;
    for (int i = 0; i < shownCount(); ++i) inView.push_back(shown(i));
    EXPECT_TRUE(SamePairs(inView, rd::RunDesign(byMargin).rows));
}

TEST_F(DesignerTest, invalid_field_marks_itself_names_itself_and_keeps_the_last_results) {
    struct Case {
        QLineEdit* DesignerWidgets::*field;
        const char* text;
        const char* label;
    };
    const Case cases[] = {
        {&DesignerWidgets::voutEdit, "3.3.3", "Target"},
        {&DesignerWidgets::voutEdit, "", "Target: empty"},
        {&DesignerWidgets::vsEdit, " ", "Vsense typ: empty"},
        {&DesignerWidgets::windowLoEdit, "", "Window: empty"},
        {&DesignerWidgets::vsMinEdit, "0.9", "Vsense min"},
        {&DesignerWidgets::vsMaxEdit, "0.7", "Vsense max"},
        {&DesignerWidgets::windowHiEdit, "3.2", "Window"},
        {&DesignerWidgets::rangeLoEdit, "2M", "Range"},
        // One end of a from-to pair at fault marks that end alone.
        {&DesignerWidgets::rangeHiEdit, "", "Range: the upper end is empty"},
        {&DesignerWidgets::rangeLoEdit, "abc", "Range: the lower end"},
        {&DesignerWidgets::tol2Edit, "abc", "Tolerance R2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        run(WorkedCase());
        const std::vector<rd::DesignRow> good = window->model()->rows();
        QLineEdit* field = window->widgets().*(c.field);
        field->setText(c.text);
        window->runNow();

        EXPECT_TRUE(window->isMarked(field));
        EXPECT_EQ(forms::ColorOf(field), forms::FieldPink);
        for (QLineEdit* other : window->findChildren<QLineEdit*>()) {
            if (other != field &&
                !(c.label == std::string("Window") && other == window->widgets().windowLoEdit) &&
                !(c.label == std::string("Range") && other == window->widgets().rangeHiEdit)) {
                EXPECT_FALSE(window->isMarked(other)) << other->objectName().toStdString();
            }
        }
        const QString status = window->statusText();
        EXPECT_TRUE(status.contains(c.label)) << status.toStdString();
        EXPECT_FALSE(status.contains("--")) << status.toStdString();
        EXPECT_EQ(field->toolTip(), status);
        EXPECT_TRUE(SamePairs(window->model()->rows(), good));
        EXPECT_EQ(shownCount(), static_cast<int>(good.size()));

        // Put right, the mark goes and the rows come back.
        window->setInputs(WorkedCase());
        listNow();
        EXPECT_FALSE(window->isMarked(field));
        EXPECT_NE(forms::ColorOf(field), forms::FieldPink);
        EXPECT_FALSE(field->toolTip().isEmpty());  // back to saying how to fill it
        EXPECT_NE(field->toolTip(), status);
        EXPECT_TRUE(window->statusText().isEmpty());
    }

    // A message that names a second option names that field by its label too.
    run(WorkedCase());
    window->widgets().sortCombo->setCurrentIndex(window->widgets().sortCombo->findData("current"));
    window->runNow();
    EXPECT_TRUE(window->isMarked(window->widgets().sortCombo));
    const QString status = window->statusText();
    EXPECT_TRUE(status.contains("Target current")) << status.toStdString();
    EXPECT_FALSE(status.contains("--")) << status.toStdString();
}

// The worked case listed by yield: 99 % of 2000 samples a pair inside the window.
DesignerInputs YieldCase() {
    DesignerInputs in = WorkedCase();
    in.rangeHi = "100k";
    in.accept = "yield";
    in.minYield = "99";
    in.samples = "2000";
    return in;
}

rd::StatisticsRequest YieldRequest() {
    rd::StatisticsRequest r;
    r.design = WorkedRequest();
    r.design.range = rd::OhmRange{1e3, 1e5};
    r.acceptance.method = rd::AcceptMethod::Yield;
    r.acceptance.minYieldPct = 99;
    r.acceptance.monteCarlo.samples = 2000;
    return r;
}

// A saved JSON document, read whole: it must parse as one.
QJsonObject SavedDocument(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// Saved JSON lines: each line one object.
QJsonArray SavedLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QJsonArray objects;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        objects.append(document.object());
    }
    return objects;
}

// Hundreds of pairs at two million samples each: half a minute of work on two cores.
DesignerInputs SlowYieldCase() {
    DesignerInputs in = WorkedCase();
    in.accept = "yield";
    in.samples = "2000000";
    return in;
}

TEST_F(DesignerTest, yields_are_worked_out_on_a_worker_and_show_the_engines_rows_and_yields) {
    QSignalSpy spy(window.get(), &DesignerWindow::resultsChanged);
    window->setInputs(YieldCase());
    window->runNow();
    EXPECT_TRUE(window->running());  // the outcome comes back through the event loop
    EXPECT_TRUE(window->widgets().progressBar->isVisible());
    EXPECT_TRUE(window->widgets().stopButton->isVisible());
    ASSERT_TRUE(spy.wait(60000));
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->widgets().progressBar->isVisible());

    const rd::StatisticsRequest request = YieldRequest();
    const rd::AcceptanceResult expected = rd::RunAcceptance(request.design, request.acceptance);
    ASSERT_FALSE(expected.design.rows.empty());
    EXPECT_EQ(window->model()->rows(), expected.design.rows);
    EXPECT_EQ(window->model()->statistics().yieldPct, expected.yieldPct);
    EXPECT_EQ(window->feasibleCount(), expected.design.feasibleCount);
    EXPECT_FALSE(window->widgets().table->isColumnHidden(DesignTableModel::Yield));
    EXPECT_FALSE(window->widgets().table->isColumnHidden(DesignTableModel::RssLo));
    EXPECT_EQ(window->proxy()->index(0, DesignTableModel::Yield).data().toString(),
              rezmora::report::YieldText(expected.yieldPct.front()));
    const rezmora::designer::Band& band = window->widgets().picture->scene().bands.front();
    EXPECT_EQ(band.rssLo, expected.rss.front().lo);
    EXPECT_EQ(band.rssHi, expected.rss.front().hi);

    // Saved with the command line's writer, with every column the table shows.
    QTemporaryDir dir;
    ASSERT_TRUE(window->saveRows(dir.filePath("rows.csv"), rd::RowFormat::Csv));
    std::ostringstream csv;
    rd::WriteAcceptedRows(csv, rd::RowFormat::Csv, expected.design.rows, &expected.rss,
                          &expected.yieldPct);
    QFile file(dir.filePath("rows.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string saved = file.readAll().toStdString();
    EXPECT_EQ(saved, csv.str());
    EXPECT_NE(saved.find(",rss_lo_v,rss_hi_v,yield_pct\n"), std::string::npos);

    // The JSON document and lines carry them too, and the document the listing's method.
    ASSERT_TRUE(window->saveRows(dir.filePath("rows.json"), rd::RowFormat::Json));
    ASSERT_TRUE(window->saveRows(dir.filePath("rows.jsonl"), rd::RowFormat::JsonLines));
    const QJsonObject document = SavedDocument(dir.filePath("rows.json"));
    const QJsonArray lines = SavedLines(dir.filePath("rows.jsonl"));
    EXPECT_EQ(document["rows"].toArray(), lines);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.design.rows.size()));
    EXPECT_EQ(lines[0]["rss_lo_v"].toDouble(), expected.rss.front().lo);
    EXPECT_EQ(lines[0]["yield_pct"].toDouble(), expected.yieldPct.front());
    EXPECT_EQ(document["conditions"]["accept"].toString(), "yield");
    EXPECT_EQ(document["conditions"]["min_yield_pct"].toDouble(), 99);
    EXPECT_EQ(document["closest_misses"].toArray(), QJsonArray());

    // Back to the worst case: the statistics' columns go.
    run(WorkedCase());
    EXPECT_TRUE(window->widgets().table->isColumnHidden(DesignTableModel::Yield));
    EXPECT_TRUE(window->widgets().table->isColumnHidden(DesignTableModel::RssLo));
    EXPECT_FALSE(window->widgets().picture->scene().bands.front().rssLo.has_value());
}

TEST_F(DesignerTest, cancel_of_a_slow_run_stops_it_and_keeps_the_last_results) {
    run(WorkedCase());
    const std::vector<rd::DesignRow> good = window->model()->rows();
    QSignalSpy spy(window.get(), &DesignerWindow::resultsChanged);
    window->setInputs(SlowYieldCase());
    window->runNow();
    ASSERT_TRUE(window->running());
    // Let it get going, with its progress on show.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window->widgets().progressBar->maximum() > 0 &&
                   window->widgets().progressBar->value() > 0;
        },
        30000));
    EXPECT_TRUE(window->statusText().startsWith("Working out yields"));

    QTest::mouseClick(window->widgets().stopButton, Qt::LeftButton);
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->widgets().progressBar->isVisible());
    EXPECT_FALSE(window->widgets().stopButton->isVisible());
    EXPECT_TRUE(window->statusText().startsWith("Stopped")) << window->statusText().toStdString();
    // The worker ends long before the half minute its run would take, and nothing of its run
    // arrives.
    ASSERT_TRUE(windowtest::WorkersEnded(10000));
    EXPECT_EQ(window->workersEnding(), 0u);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(window->model()->rows(), good);
    EXPECT_FALSE(window->model()->hasYield());

    // Closing the window stops a run as well.
    window->runNow();
    ASSERT_TRUE(window->running());
    window->close();
    EXPECT_FALSE(window->running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->workersEnding() == 0; }, 10000));
}

// Opened, the window is ready for typing: the target has the keyboard, so an engineer types the
// voltage without reaching for the mouse or a first Tab.
TEST_F(DesignerTest, opens_with_the_target_ready_for_typing) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), window->widgets().voutEdit);
    QTest::keyClicks(window->widgets().voutEdit, "5");
    EXPECT_EQ(window->widgets().voutEdit->text(), "5");
}

// The window without a mouse: Tab leaves the table at once (the arrows move inside it), Escape
// stops a listing wherever the focus is, Alt+O reaches the order, and the table's menu, opened
// from the keyboard, sorts by the current column.
TEST_F(DesignerTest, keyboard_leaves_the_table_stops_a_run_and_chooses_the_order) {
    run(WorkedCase());
    QTableView* table = window->widgets().table;
    ASSERT_GT(shownCount(), 100);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    table->setFocus();
    table->setCurrentIndex(window->proxy()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);
    EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->widgets().sortCombo);

    // The menu of the current cell, as the menu key opens it.
    table->setFocus();
    table->setCurrentIndex(window->proxy()->index(0, DesignTableModel::Vnom));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              table->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(table, &menuKey);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* descending = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text().contains("descending")) descending = a;
    }
    ASSERT_NE(descending, nullptr);
    descending->trigger();
    menu->close();
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), DesignTableModel::Vnom);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_GE(shown(0).vnom_v, shown(shownCount() - 1).vnom_v);

    window->setInputs(SlowYieldCase());
    window->runNow();
    ASSERT_TRUE(window->running());
    window->widgets().voutEdit->setFocus();
    QTest::keyClick(window->widgets().voutEdit, Qt::Key_Escape);
    EXPECT_FALSE(window->running());
    EXPECT_TRUE(window->statusText().startsWith("Stopped")) << window->statusText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->workersEnding() == 0; }, 10000));
}

// Every button has a mnemonic of its own, in English and in Chinese, where it follows the word
// in brackets.
TEST_F(DesignerTest, buttons_have_mnemonics_in_both_languages) {
    const DesignerWidgets& w = window->widgets();
    for (const QLocale& language : {QLocale(QLocale::English), QLocale(QLocale::Chinese)}) {
        rezmora::designer::UseDesignerLanguage(language);
        QCoreApplication::sendPostedEvents();
        std::set<QKeySequence> keys;
        for (const QAbstractButton* button : std::initializer_list<const QAbstractButton*>{
                 w.copyButton, w.saveRowsButton, w.savePictureButton, w.saveReportButton,
                 w.printButton, w.resetButton, w.stopButton, w.findClassCheck}) {
            SCOPED_TRACE(button->text().toStdString());
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            EXPECT_FALSE(key.isEmpty());
            EXPECT_TRUE(keys.insert(key).second);
            if (language.language() == QLocale::Chinese) {
                EXPECT_TRUE(button->text().contains(QRegularExpression(R"(\(&[A-Z]\))")));
            }
        }
    }
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    QCoreApplication::sendPostedEvents();
    window->widgets().voutEdit->setText("5");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->widgets().voutEdit->setFocus();
    QTest::keyClick(window->widgets().voutEdit, Qt::Key_R, Qt::AltModifier);
    // A mnemonic presses the button as a short animated click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->inputs() == DesignerInputs{}; }, 2000));
}

TEST_F(DesignerTest, a_newer_input_cancels_the_older_run_whose_rows_never_show) {
    QSignalSpy spy(window.get(), &DesignerWindow::resultsChanged);
    window->setInputs(SlowYieldCase());
    window->runNow();
    ASSERT_TRUE(window->running());

    // Typing stops the run at once; the settled input lists by the worst case.
    window->widgets().acceptCombo->setCurrentIndex(
        window->widgets().acceptCombo->findData("worst"));
    EXPECT_FALSE(window->running());
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_TRUE(SamePairs(window->model()->rows(), rd::RunDesign(WorkedRequest()).rows));

    // A second yield run replaces the first one still going.
    window->setInputs(SlowYieldCase());
    window->runNow();
    window->setInputs(YieldCase());
    window->runNow();
    spy.clear();
    ASSERT_TRUE(spy.wait(60000));
    ASSERT_TRUE(windowtest::WorkersEnded(10000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(window->workersEnding(), 0u);
    const rd::StatisticsRequest request = YieldRequest();
    EXPECT_EQ(window->model()->statistics().yieldPct,
              rd::RunAcceptance(request.design, request.acceptance).yieldPct);
}

// E192 over three decades, 3.3 V +/- 60 % by the RSS band: a listing the engine cannot
// interrupt (kept short: Stop is pressed before its outcome can arrive in any case).
DesignerInputs WideRssCase() {
    DesignerInputs in = WorkedCase();
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "60";
    in.series = "E192";
    in.rangeLo = "1k";
    in.rangeHi = "1M";
    in.tol1 = "";
    in.tol2 = "";
    in.accept = "rss";
    return in;
}

TEST_F(DesignerTest, every_listing_runs_on_the_worker_with_progress_and_stop) {
    struct Case {
        const char* name;
        void (*edit)(DesignerInputs&);
    };
    const Case cases[] = {
        {"worst case", [](DesignerInputs&) {}},
        {"rss", [](DesignerInputs& in) { in.accept = "rss"; }},
        {"class search", [](DesignerInputs& in) { in.findClass = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerInputs in = WorkedCase();
        c.edit(in);
        window->setInputs(in);
        window->runNow();
        // The outcome comes back through the event loop: runNow returned at once.
        EXPECT_TRUE(window->running());
        EXPECT_TRUE(window->widgets().progressBar->isVisible());
        EXPECT_TRUE(window->widgets().stopButton->isVisible());
        EXPECT_FALSE(window->statusText().startsWith("Working out yields"))
            << window->statusText().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->running(); }, 60000));
        EXPECT_GT(window->feasibleCount(), 0u);
    }

    // A wide RSS listing stops at once; its rows never arrive, the last ones stay.
    run(WorkedCase());
    const std::vector<rd::DesignRow> good = window->model()->rows();
    QSignalSpy spy(window.get(), &DesignerWindow::resultsChanged);
    window->setInputs(WideRssCase());
    window->runNow();
    ASSERT_TRUE(window->running());
    QTest::mouseClick(window->widgets().stopButton, Qt::LeftButton);
    EXPECT_FALSE(window->running());
    EXPECT_TRUE(window->statusText().startsWith("Stopped")) << window->statusText().toStdString();
    ASSERT_TRUE(windowtest::WorkersEnded());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(window->model()->rows(), good);

    // Opened with such inputs kept, the window lists them after it is on show.
    window->setInputs(WideRssCase());
    window.reset();
    window = std::make_unique<DesignerWindow>();
    window->restoreLastUse();
    EXPECT_TRUE(window->running());
    windowtest::ShowAndWait(window.get());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->running(); }, 60000));
    EXPECT_GT(window->feasibleCount(), 0u);
    EXPECT_TRUE(window->model()->hasRss());
}

// Every cell of the table is drawn in grey italics.
bool DrawnStale(const DesignerWindow& window) {
    const auto* proxy = window.proxy();
    if (proxy->rowCount() == 0) return false;
    // The picture beside the table says it too.
    const rezmora::designer::BandScene& scene = window.widgets().picture->scene();
    if (!scene.stale) return false;
    if (!rezmora::designer::BandPicture::HeaderText(scene, {0}).contains("earlier inputs"))
        return false;
    for (int c : {0, DesignTableModel::ColumnCount - 1}) {
        for (int r : {0, proxy->rowCount() - 1}) {
            const QModelIndex index = proxy->index(r, c);
            if (!index.data(Qt::FontRole).value<QFont>().italic()) return false;
            if (!index.data(Qt::ForegroundRole).isValid()) return false;
        }
    }
    return true;
}

TEST_F(DesignerTest, rows_of_earlier_inputs_say_so_until_new_rows_replace_them) {
    run(WorkedCase());
    const QString count = window->countText();
    EXPECT_FALSE(DrawnStale(*window));
    EXPECT_FALSE(window->proxy()->index(0, 0).data(Qt::FontRole).value<QFont>().italic());

    struct Case {
        const char* name;
        void (*leave)(DesignerWindow&);
    };
    const Case cases[] = {
        {"an input error",
         [](DesignerWindow& w) {
             w.widgets().voutEdit->setText("abc");
             w.runNow();
         }},
        {"a stopped listing",
         [](DesignerWindow& w) {
             w.setInputs(SlowYieldCase());
             w.runNow();
             w.stopRun();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(WorkedCase());
        c.leave(*window);
        EXPECT_TRUE(DrawnStale(*window));
        EXPECT_TRUE(window->countText().contains("earlier inputs"))
            << window->countText().toStdString();
        // Still so once another notice has come and gone.
        QTemporaryDir dir;
        window->saveRows(dir.filePath("rows.csv"), rd::RowFormat::Csv);
        EXPECT_TRUE(DrawnStale(*window));
        EXPECT_TRUE(window->countText().contains("earlier inputs"));

        // New rows are current again.
        run(WorkedCase());
        EXPECT_FALSE(DrawnStale(*window));
        EXPECT_EQ(window->countText(), count);
        EXPECT_TRUE(window->statusText().isEmpty()) << window->statusText().toStdString();
    }
    // Once the stopped listing's notice is gone, the status line says it in words.
    window->setInputs(SlowYieldCase());
    window->runNow();
    window->stopRun();
    window->widgets().table->selectRow(0);
    window->copySelectedRows();
    EXPECT_TRUE(window->statusText().contains("earlier inputs"))
        << window->statusText().toStdString();
}

TEST_F(DesignerTest, export_buttons_act_or_say_why_not) {
    const DesignerWidgets& w = window->widgets();
    // The very first inputs in error: nothing to save, and the tips say why.
    w.voutEdit->setText("");
    window->runNow();
    for (QPushButton* button : {w.copyButton, w.saveRowsButton, w.savePictureButton}) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }

    run(WorkedCase());
    EXPECT_TRUE(w.saveRowsButton->isEnabled());
    EXPECT_TRUE(w.savePictureButton->isEnabled());
    // Copy acts on a selection: without one it is off and says what it needs.
    w.table->clearSelection();
    EXPECT_FALSE(w.copyButton->isEnabled());
    EXPECT_TRUE(w.copyButton->toolTip().contains("Select"))
        << w.copyButton->toolTip().toStdString();
    w.table->selectRow(2);
    EXPECT_TRUE(w.copyButton->isEnabled());

    // An error under the rows: they no longer answer the inputs and are not exported.
    w.voutEdit->setText("3.3.3");
    window->runNow();
    for (QPushButton* button : {w.copyButton, w.saveRowsButton, w.savePictureButton}) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(button->toolTip().contains("error")) << button->toolTip().toStdString();
    }
}

TEST_F(DesignerTest, rss_rows_carry_their_bands_and_the_class_search_names_its_class) {
    DesignerInputs in = WorkedCase();
    in.accept = "rss";
    run(in);
    rd::StatisticsRequest request;
    request.design = WorkedRequest();
    request.acceptance.method = rd::AcceptMethod::Rss;
    const rd::AcceptanceResult rss = rd::RunAcceptance(request.design, request.acceptance);
    EXPECT_EQ(window->model()->rows(), rss.design.rows);
    ASSERT_EQ(window->model()->statistics().rss.size(), rss.rss.size());
    EXPECT_EQ(window->model()->statistics().rss.back().hi, rss.rss.back().hi);
    EXPECT_TRUE(window->widgets().table->isColumnHidden(DesignTableModel::Yield));
    EXPECT_FALSE(window->widgets().table->isColumnHidden(DesignTableModel::RssHi));

    // E24 in 3.3 V +/- 2 %: the loosest class that gives a pair, as the engine finds it.
    in = WorkedCase();
    in.series = "E24";
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "2";
    in.findClass = true;
    run(in);
    EXPECT_FALSE(window->widgets().tol1Edit->isEnabled());
    rd::DesignRequest e24 = WorkedRequest();
    e24.series = {rezmora::ESeries::E24};
    e24.window = {3.3 * 0.98, 3.3 * 1.02};
    const rd::ClassSearch search = rd::FindToleranceClass(e24, rd::AcceptanceOptions{});
    ASSERT_TRUE(search.tolerance.has_value());
    EXPECT_TRUE(
        window->statusText().contains(QString::number(*search.tolerance * 100, 'g', 4) + " %"))
        << window->statusText().toStdString();
    EXPECT_EQ(window->model()->rows(), search.result.design.rows);
}

TEST_F(DesignerTest, invalid_statistics_mark_their_fields) {
    struct Case {
        const char* name;
        void (*edit)(DesignerInputs&);
        QWidget* (*field)(DesignerWindow&);
    };
    const Case cases[] = {
        {"samples", [](DesignerInputs& in) { in.samples = "many"; },
         [](DesignerWindow& w) -> QWidget* { return w.widgets().samplesEdit; }},
        {"least yield", [](DesignerInputs& in) { in.minYield = "101"; },
         [](DesignerWindow& w) -> QWidget* { return w.widgets().minYieldEdit; }},
        {"tcr", [](DesignerInputs& in) { in.tcr2 = "x"; },
         [](DesignerWindow& w) -> QWidget* { return w.widgets().tcr2Edit; }},
        {"temperature", [](DesignerInputs& in) { in.tempLo = "-40"; },
         [](DesignerWindow& w) -> QWidget* { return w.widgets().tempHiEdit; }},
        {"order by yield without yields",
         [](DesignerInputs& in) { in.accept = "worst", in.sort = "yield"; },
         [](DesignerWindow& w) -> QWidget* { return w.widgets().sortCombo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(WorkedCase());
        const std::vector<rd::DesignRow> good = window->model()->rows();
        DesignerInputs in = YieldCase();
        c.edit(in);
        run(in);
        EXPECT_FALSE(window->running());
        QWidget* field = c.field(*window);
        EXPECT_TRUE(window->isMarked(field));
        EXPECT_FALSE(window->statusText().contains("--")) << window->statusText().toStdString();
        EXPECT_EQ(window->model()->rows(), good);
    }
}

// A stock list in the scratch folder holding these lines.
QString StockList(const char* lines) {
    const QString path = windowtest::SettingsFolder() + QStringLiteral("/stock.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(lines);
    return path;
}

// The engine's refusals in the window's own words: its labels, units and choices, the ends
// of its from/to fields, and in Chinese no English word; never an option's syntax.
TEST_F(DesignerTest, input_errors_are_said_in_the_windows_words_in_either_language) {
    using Edit = void (*)(DesignerInputs&);
    struct Case {
        Edit edit;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {[](DesignerInputs& in) { in.vout = "3.3.3"; },
         "Target: “3.3.3” is not a number; type one such as 3.3, 800m or 4k7",
         "目标值：“3.3.3”不是有效的数值，请输入如 3.3、800m 或 4k7 这样的数"},
        {[](DesignerInputs& in) { in.vout = "2MV"; }, "Target: “2M” must be at most 1 MV",
         "目标值：“2M”不能大于 1 MV"},
        {[](DesignerInputs& in) { in.rangeHi = ""; }, "Range: the upper end is empty",
         "阻值范围：上限为空"},
        {[](DesignerInputs& in) { in.tempHi = "85"; }, "Temperature: the lower end is empty",
         "温度：下限为空"},
        {[](DesignerInputs& in) { in.rangeLo = "abc"; },
         "Range: the lower end “abc” is not a number", "阻值范围：下限“abc”不是有效的数值"},
        {[](DesignerInputs& in) { in.rangeLo = "2M"; },
         "Range: the lower end is above the upper end", "阻值范围：下限高于上限"},
        {[](DesignerInputs& in) {
             in.windowLo = "3.432";
             in.windowHi = "3.168";
         },
         "Window: the lower end is above the upper end", "范围：下限高于上限"},
        {[](DesignerInputs& in) {
             in.windowLo = "3.4";
             in.windowHi = "3.5";
         },
         "Window: 3.4 V to 3.5 V does not hold the target 3.3 V",
         "范围：3.4 V 到 3.5 V 不包含目标值 3.3 V"},
        {[](DesignerInputs& in) { in.rangeHi = "2TΩ"; },
         "Range: the upper end “2T” must lie from 1 mΩ to 1 TΩ",
         "阻值范围：上限“2T”必须在 1 mΩ 到 1 TΩ 之间"},
        {[](DesignerInputs& in) {
             in.rangeLo = "1.55k";
             in.rangeHi = "1.57k";
         },
         "Range: no E96 value lies in it", "阻值范围：其中没有 E96 系列的阻值"},
        {[](DesignerInputs& in) { in.vsenseMin = "0.9"; },
         "Vsense min: “0.9” is above Vsense typ (0.8 V)",
         "Vsense 最小：“0.9”高于Vsense 典型（0.8 V）"},
        {[](DesignerInputs& in) { in.ipinMax = "2"; },
         "Pin current max: “2” must lie from -1 A to 1 A",
         "引脚电流最大：“2”必须在 -1 A 到 1 A 之间"},
        {[](DesignerInputs& in) {
             in.idivMin = "2m";
             in.idivMax = "1mA";
         },
         "Divider current min: “2m” is above Divider current max (1 mA)",
         "分压电流最小：“2m”高于分压电流最大（1 mA）"},
        {[](DesignerInputs& in) { in.targetCurrent = "1e-16"; },
         "Target current: “1e-16” must be at least 1 fA", "目标电流：“1e-16”不能小于 1 fA"},
        {[](DesignerInputs& in) { in.tol2 = "150"; },
         "Tolerance R2: “150” must be at least 0 % and below 100 %",
         "精度 R2：“150”必须不小于 0 % 且小于 100 %"},
        {[](DesignerInputs& in) {
             in.windowMode = WindowMode::Percent;
             in.windowPercent = "4.x";
         },
         "Window: “4.x” is not a percentage such as 1 or 0.5",
         "范围：“4.x”不是有效的百分比，请输入如 1 或 0.5 这样的数"},
        {[](DesignerInputs& in) { in.series = "E97"; },
         "Series: “E97” is not a series; choose E3 to E192, or a union such as E96+E24",
         "系列：“E97”不是有效的系列，请选择 E3 到 E192，或组合，例如 E96+E24"},
        {[](DesignerInputs& in) { in.exclude = "910, x"; },
         "Exclude: “x” is not a number; type one such as 3.3, 800m or 4k7",
         "排除：“x”不是有效的数值，请输入如 3.3、800m 或 4k7 这样的数"},
        {[](DesignerInputs& in) { in.sort = "current"; },
         "Order: “current nearest the target” needs a value in Target current",
         "排序：“电流最接近目标”需要先填写目标电流"},
        {[](DesignerInputs& in) { in.sort = "yield"; },
         "Order: “highest yield first” works only with “yield” under Accept by; choose it there",
         "排序：“良率最高优先”仅在接受条件为“良率”时可用，请在接受条件中选择“良率”"},
        {[](DesignerInputs& in) {
             in.accept = "yield";
             in.minYield = "101";
         },
         "Least yield: “101” must lie from 0 % to 100 %",
         "最低良率：“101”必须在 0 % 到 100 % 之间"},
        {[](DesignerInputs& in) {
             in.accept = "yield";
             in.samples = "0";
         },
         "Samples: “0” must be at least 1", "样本数：“0”不能小于 1"},
        {[](DesignerInputs& in) {
             in.tempLo = "-300";
             in.tempHi = "85";
         },
         "Temperature: the lower end “-300” must be at least -273.15 °C",
         "温度：下限“-300”不能小于 -273.15 °C"},
        {[](DesignerInputs& in) {
             in.tcr1 = "20000";
             in.tempLo = "-40";
             in.tempHi = "85";
         },
         "TCR R1: “20000” widens the tolerance of R1 to 131 % over the temperatures, 100 % or "
         "more",
         "温度系数 R1：“20000”使 R1 的精度在温度范围内放宽到 131 %，达到或超过 100 %"},
        {[](DesignerInputs& in) { in.values = "/nonexistent/stock.txt"; },
         "Stock list: cannot read “/nonexistent/stock.txt”",
         "库存清单：无法读取“/nonexistent/stock.txt”"},
        {[](DesignerInputs& in) { in.values = StockList("10k\nabc\n"); },
         "Stock list: line 2: “abc” is not a value with an optional tolerance, such as 10k or "
         "10k 1%",
         "库存清单：第 2 行：“abc”不是阻值（可附精度），例如 10k 或 10k 1%"},
    };
    // The command line's spelling: options, LO:HI, yield:P, ohms.
    const QRegularExpression syntax(QStringLiteral("--|LO:HI|yield:\\S|ohms"));
    // English words outside the quoted values: the labels' Vsense and ppm are names.
    const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
    for (const bool chinese : {false, true}) {
        rezmora::designer::UseDesignerLanguage(chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                                       : QLocale(QLocale::English));
        QCoreApplication::sendPostedEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.english);
            DesignerInputs in = WorkedCase();
            c.edit(in);
            run(in);
            const QString status = window->statusText();
            EXPECT_EQ(status.toStdString(), chinese ? c.chinese : c.english);
            EXPECT_FALSE(status.contains(syntax)) << status.toStdString();
            if (!chinese) continue;
            QString unquoted = status;
            unquoted.remove(quoted);
            for (const auto& m : word.globalMatch(unquoted)) {
                EXPECT_TRUE(m.captured() == "Vsense" || m.captured() == "ppm")
                    << status.toStdString();
            }
        }
    }
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    // A refusal of the yields' work comes in the same words once the engine names it so.
    const rd::DesignOptionError draws("--accept", "too many draws",
                                      {.problem = rd::OptionProblem::TooMany, .number = 2e9});
    EXPECT_EQ(rezmora::designer::OptionMessage::Describe(draws, window->widgets()).toStdString(),
              "Accept by: the yields would draw more than 2000000000 samples and take too long: "
              "narrow the window or the range, or lower the samples");
}

TEST_F(DesignerTest, table_and_picture_share_the_selected_row) {
    run(WorkedCase());
    constexpr int Bands = rezmora::designer::BandPicture::MaxBands;
    ASSERT_GT(shownCount(), Bands + 5);
    const rezmora::designer::BandScene& scene = window->widgets().picture->scene();

    window->widgets().table->selectRow(3);
    ASSERT_EQ(scene.selected, 3);
    EXPECT_EQ(scene.bands[3].row, 3);
    EXPECT_EQ(scene.bands.size(), static_cast<std::size_t>(Bands));

    // A row further down joins the picture in the last place.
    window->widgets().table->selectRow(Bands + 4);
    ASSERT_EQ(scene.bands.size(), static_cast<std::size_t>(Bands + 1));
    EXPECT_EQ(scene.selected, Bands);
    EXPECT_EQ(scene.bands.back().row, Bands + 4);
    EXPECT_EQ(scene.bands.back().vmin, shown(Bands + 4).vmin_v);

    // A click on a band selects its row in the table.
    window->widgets().picture->repaint();
    QPoint onBand;
    for (int y = 0; y < window->widgets().picture->height() && onBand.isNull(); ++y) {
        if (window->widgets().picture->rowAt(QPoint(10, y)) == 5) onBand = QPoint(10, y);
    }
    ASSERT_FALSE(onBand.isNull());
    QTest::mouseClick(window->widgets().picture, Qt::LeftButton, {}, onBand);
    EXPECT_EQ(window->widgets().table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(window->widgets().table->currentIndex().row(), 5);
    EXPECT_EQ(scene.selected, 5);
}

TEST_F(DesignerTest, no_fitting_pair_shows_the_closest_misses) {
    // Positive margins first: "17.79 mV" is narrower than "-149.4 mV", and the Chinese header
    // of the column narrower than both.
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication::sendPostedEvents();
    run(WorkedCase());
    DesignerInputs in = WorkedCase();
    in.windowLo = "3.29";
    in.windowHi = "3.31";
    run(in);
    EXPECT_EQ(window->feasibleCount(), 0u);
    ASSERT_GT(shownCount(), 0);
    EXPECT_TRUE(window->model()->showsMisses());
    for (int i = 0; i < shownCount(); ++i) EXPECT_LT(shown(i).margin_v, 0);
    EXPECT_FALSE(window->statusText().isEmpty());
    EXPECT_FALSE(window->widgets().picture->scene().bands.front().fits);

    // Every cell still shows in full: the columns widened for the longer texts.
    const QAbstractItemView* view = window->widgets().table;
    for (int c = 0; c < DesignTableModel::ColumnCount; ++c) {
        if (window->widgets().table->isColumnHidden(c)) continue;
        EXPECT_GE(window->widgets().table->horizontalHeader()->sectionSize(c),
                  view->sizeHintForColumn(c))
            << c;
    }
}

// Nothing accepted by its RSS band: the document lists the misses the table shows, each with
// its band, under the listing's conditions; the tables of designs (CSV, JSON lines) hold none of
// them, as the command line's do: a miss is never written as a design.
TEST_F(DesignerTest, saved_json_of_an_rss_listing_without_a_fit_holds_the_misses_and_bands) {
    DesignerInputs in = WorkedCase();
    in.series = "E24";
    in.windowLo = "3.29";
    in.windowHi = "3.31";
    in.accept = "rss";
    run(in);
    ASSERT_TRUE(window->model()->showsMisses());
    ASSERT_TRUE(window->model()->hasRss());
    QTemporaryDir dir;
    ASSERT_TRUE(window->saveRows(dir.filePath("misses.json"), rd::RowFormat::Json));
    ASSERT_TRUE(window->saveRows(dir.filePath("misses.jsonl"), rd::RowFormat::JsonLines));
    ASSERT_TRUE(window->saveRows(dir.filePath("misses.csv"), rd::RowFormat::Csv));
    const QJsonObject document = SavedDocument(dir.filePath("misses.json"));
    EXPECT_EQ(document["feasible_count"].toInteger(), 0);
    EXPECT_EQ(document["rows"].toArray(), QJsonArray());
    const QJsonArray misses = document["closest_misses"].toArray();
    EXPECT_EQ(SavedLines(dir.filePath("misses.jsonl")), QJsonArray());
    QFile csv(dir.filePath("misses.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().toStdString(), rd::ListingCsvHeader(false, true, false, false) + "\n");
    ASSERT_EQ(misses.size(), shownCount());
    for (int i = 0; i < shownCount(); ++i) {
        EXPECT_EQ(misses[i]["r1_ohm"].toDouble(), shown(i).r1_ohm);
        EXPECT_LT(misses[i]["rss_lo_v"].toDouble(), misses[i]["rss_hi_v"].toDouble());
    }
    EXPECT_EQ(document["conditions"]["accept"].toString(), "rss");
    EXPECT_EQ(document["conditions"]["series"].toArray(), QJsonArray{"E24"});
}

TEST(DesignerRowsFile, the_suffix_chooses_the_format_and_a_bare_name_takes_the_filters) {
    const struct {
        const char* path;
        rd::RowFormat filter;
        const char* written;
        rd::RowFormat format;
    } cases[] = {
        {"/t/pairs.csv", rd::RowFormat::Json, "/t/pairs.csv", rd::RowFormat::Csv},
        {"/t/pairs.JSON", rd::RowFormat::Csv, "/t/pairs.JSON", rd::RowFormat::Json},
        {"/t/pairs.jsonl", rd::RowFormat::Json, "/t/pairs.jsonl", rd::RowFormat::JsonLines},
        {"/t/pairs", rd::RowFormat::Json, "/t/pairs.json", rd::RowFormat::Json},
        {"/t/pairs", rd::RowFormat::JsonLines, "/t/pairs.jsonl", rd::RowFormat::JsonLines},
        {"/t/pairs", rd::RowFormat::Csv, "/t/pairs.csv", rd::RowFormat::Csv},
        {"/t/pairs.txt", rd::RowFormat::JsonLines, "/t/pairs.txt", rd::RowFormat::JsonLines},
    };
    for (const auto& c : cases) {
        const rezmora::designer::RowsFile file = rezmora::designer::RowsFileFor(c.path, c.filter);
        EXPECT_EQ(file.path, c.written);
        EXPECT_EQ(file.format, c.format) << c.path;
    }
}

TEST_F(DesignerTest, limits_that_leave_no_pair_are_named) {
    struct Case {
        const char* name;
        void (*edit)(DesignerInputs&);
        std::vector<const char*> named;  // the labels the status names
        const char* unnamed;             // a label it must not name
    };
    const Case cases[] = {
        // 1 A through a divider of kilohms: none, whatever else is set.
        {"one limit alone",
         [](DesignerInputs& in) {
             in.idivMin = "1";
             in.rtotMax = "100M";
         },
         {"Divider current min"},
         "R1 + R2 max"},
        {"by RSS",
         [](DesignerInputs& in) {
             in.accept = "rss";
             in.idivMin = "1";
         },
         {"Divider current min"},
         "R1 + R2"},
        // 10 uA at most needs R2 of 80 kOhm or more, beyond R1 + R2 of 50 kOhm.
        {"two limits together",
         [](DesignerInputs& in) {
             in.idivMax = "10u";
             in.rtotMax = "50k";
         },
         {"Divider current max", "R1 + R2 max"},
         "R1 + R2 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerInputs in = WorkedCase();
        c.edit(in);
        run(in);
        EXPECT_EQ(window->feasibleCount(), 0u);
        EXPECT_EQ(shownCount(), 0);
        const QString status = window->statusText();
        for (const char* label : c.named) {
            EXPECT_TRUE(status.contains(label)) << status.toStdString();
        }
        EXPECT_FALSE(status.contains(c.unnamed)) << status.toStdString();
        EXPECT_FALSE(status.contains("--")) << status.toStdString();
    }

    // Closest misses under a limit say that only pairs within it were tried.
    DesignerInputs in = WorkedCase();
    in.windowLo = "3.29";
    in.windowHi = "3.31";
    in.idivMax = "1m";
    run(in);
    ASSERT_TRUE(window->model()->showsMisses());
    EXPECT_TRUE(window->statusText().contains("Divider current max"))
        << window->statusText().toStdString();
}

TEST_F(DesignerTest, stock_list_is_used_whole_until_a_range_is_set_and_then_says_what_it_cuts) {
    // Five of the six values lie outside the series' range of 1k to 1M.
    QTemporaryDir dir;
    const QString path = dir.filePath("stock.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("100\n150\n330\n470\n680k\n2.2M\n");
    }
    DesignerInputs in;  // the defaults, with their range of 1k to 1M
    in.tol1 = "1";
    in.tol2 = "1";
    run(in);
    const DesignerWidgets& w = window->widgets();
    w.valuesEdit->setText(path);
    EXPECT_TRUE(w.rangeLoEdit->text().isEmpty());
    EXPECT_TRUE(w.rangeHiEdit->text().isEmpty());
    EXPECT_FALSE(w.rangeLoEdit->placeholderText().isEmpty());
    listNow();
    // 0.8 V x (1 + 470 / 150) = 3.307 V, as the command line finds without --range.
    ASSERT_EQ(shownCount(), 1) << window->statusText().toStdString();
    EXPECT_EQ(shown(0).r1_ohm, 470);
    EXPECT_EQ(shown(0).r2_ohm, 150);
    EXPECT_FALSE(window->statusText().contains("leaves out")) << window->statusText().toStdString();

    // A range the user sets holds, and the status line says how much of the list it cuts.
    w.rangeLoEdit->setText("1k");
    w.rangeHiEdit->setText("1M");
    listNow();
    EXPECT_EQ(window->feasibleCount(), 0u);
    EXPECT_TRUE(window->statusText().contains("leaves out 5 of the stock list's 6 values"))
        << window->statusText().toStdString();
    // Kept inputs come back with their range.
    const DesignerInputs kept = window->inputs();
    window->setInputs(DesignerInputs{});
    window->setInputs(kept);
    EXPECT_EQ(w.rangeLoEdit->text(), "1k");
}

// One row per ratio: the engine's rows, each with the decades its ratio also fits at, in the
// table, the count and the exports; off again, every pair is back.
TEST_F(DesignerTest, one_row_per_ratio_lists_each_ratio_once_with_its_other_decades) {
    DesignerInputs in = WorkedCase();
    in.distinctRatios = true;
    run(in);
    rd::DesignRequest request = WorkedRequest();
    request.distinctRatios = true;
    const rd::DesignResult expected = rd::RunDesign(request);
    ASSERT_GT(expected.ratioCount, 0u);
    EXPECT_TRUE(SamePairs(window->model()->rows(), expected.rows));
    EXPECT_EQ(shownCount(), static_cast<int>(expected.ratioCount));
    QTableView* table = window->widgets().table;
    EXPECT_FALSE(table->isColumnHidden(DesignTableModel::OtherDecades));
    EXPECT_EQ(window->countText(), QString("Pairs found: %1 in %2 ratios")
                                       .arg(expected.feasibleCount)
                                       .arg(expected.ratioCount));

    // 3.57k/1.15k stands for 35.7k/11.5k and 357k/115k.
    int row = -1;
    for (int r = 0; r < shownCount(); ++r) {
        if (shown(r).r1_ohm == 3570 && shown(r).r2_ohm == 1150) row = r;
    }
    ASSERT_GE(row, 0);
    const QModelIndex decades = window->proxy()->index(row, DesignTableModel::OtherDecades);
    EXPECT_EQ(decades.data().toString(), QString("×10, ×100"));
    EXPECT_EQ(decades.data(Qt::ToolTipRole).toString(),
              QString("Also at 35.7 kΩ / 11.5 kΩ, 357 kΩ / 115 kΩ"));

    // Exports carry the columns the table shows, as the command line writes them.
    table->selectRow(row);
    window->copySelectedRows();
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    EXPECT_TRUE(copied.front().endsWith("other_decades\tother_r1_ohm"))
        << copied.front().toStdString();
    EXPECT_TRUE(copied.at(1).endsWith("\t2\t35700 357000")) << copied.at(1).toStdString();

    window->widgets().distinctRatiosCheck->setChecked(false);
    listNow();
    EXPECT_TRUE(table->isColumnHidden(DesignTableModel::OtherDecades));
    EXPECT_EQ(shownCount(), static_cast<int>(expected.feasibleCount));
}

TEST_F(DesignerTest, copy_puts_the_selected_rows_tab_separated_on_the_clipboard) {
    run(WorkedCase());
    window->widgets().table->selectionModel()->select(
        window->proxy()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->widgets().table->selectionModel()->select(
        window->proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->copySelectedRows();

    std::ostringstream csv;
    const std::vector<rd::DesignRow> picked = {shown(0), shown(2)};
    rd::WriteRows(csv, rd::RowFormat::Csv, picked);
    QString expected = QString::fromStdString(csv.str());
    expected.replace(',', '\t');
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(copied.split('\n', Qt::SkipEmptyParts).size(), 3);
    EXPECT_EQ(copied.split('\n').front().count('\t'), 11);
}

TEST_F(DesignerTest, saved_rows_and_picture_come_from_the_engines_writer_and_the_painter) {
    run(WorkedCase());
    window->widgets().table->sortByColumn(DesignTableModel::Margin, Qt::DescendingOrder);
    std::vector<rd::DesignRow> inView;
    for (int i = 0; i < shownCount(); ++i) inView.push_back(shown(i));

    QTemporaryDir dir;
    for (rd::RowFormat format : {rd::RowFormat::Csv, rd::RowFormat::JsonLines}) {
        const QString path = dir.filePath(format == rd::RowFormat::Csv ? "rows.csv" : "rows.jsonl");
        ASSERT_TRUE(window->saveRows(path, format));
        std::ostringstream expected;
        rd::WriteRows(expected, format, inView);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), expected.str());
    }
    // The JSON document: the same rows in the same order, with the listing's conditions.
    ASSERT_TRUE(window->saveRows(dir.filePath("rows.json"), rd::RowFormat::Json));
    const QJsonObject document = SavedDocument(dir.filePath("rows.json"));
    EXPECT_EQ(document["rows"].toArray(), SavedLines(dir.filePath("rows.jsonl")));
    EXPECT_EQ(document["conditions"]["window"].toArray(), (QJsonArray{3.168, 3.432}));
    EXPECT_EQ(document["feasible_count"].toInteger(), static_cast<qint64>(window->feasibleCount()));

    const QString png = dir.filePath("bands.png");
    ASSERT_TRUE(window->savePicture(png));
    const QImage image(png);
    EXPECT_EQ(image.size(), window->widgets().picture->size() * 2);
    const QString svg = dir.filePath("bands.svg");
    ASSERT_TRUE(window->savePicture(svg));
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QString svgText = QString::fromUtf8(svgFile.readAll());
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.contains(">3.168<"));  // the window's edge, as text
    // The first pair's R1 (the Ω may come as a text of its own, in a font that has it).
    EXPECT_TRUE(svgText.contains(">" + rezmora::report::Engineering(inView.front().r1_ohm, "")));

    // A folder that does not exist: a message, no file, nothing thrown.
    EXPECT_FALSE(window->saveRows(dir.filePath("missing/rows.csv"), rd::RowFormat::Csv));
    EXPECT_TRUE(window->statusText().startsWith("Could not write"))
        << window->statusText().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/rows.csv")));
}

// Legs of two over E24 with the board's values, ranked by the values a pair adds: a listing of
// every form of leg that the engine works out in a moment.
DesignerInputs LegsCase() {
    DesignerInputs in = WorkedCase();
    in.series = "E24";
    in.rangeHi = "100k";
    in.legs = "both";
    in.boardValues = "10k\n2.2k\n3.9k\n47k";
    in.sort = "new";
    in.top = "300";
    return in;
}

// A listing of legs shows what each leg is made of, in the table and the picture, with its
// parts and new values in columns of their own that sort; it goes out through the engine's
// writers unchanged, and a pair of legs has its details resistor by resistor. One resistor a
// leg hides the columns.
TEST_F(DesignerTest, legs_show_their_parts_in_the_table_the_picture_and_the_details) {
    run(WorkedCase());
    QTableView* table = window->widgets().table;
    EXPECT_TRUE(table->isColumnHidden(DesignTableModel::Parts));
    EXPECT_TRUE(table->isColumnHidden(DesignTableModel::NewValues));

    run(LegsCase());
    rd::DesignRequest request =
        rd::ParseDesignOptions(rezmora::designer::ToOptionTexts(LegsCase()));
    const rd::DesignResult expected = rd::RunDesign(request);
    ASSERT_EQ(window->model()->rows(), expected.rows);
    EXPECT_TRUE(
        window->countText().endsWith(QString(", from %1 legs a side").arg(expected.legCount)))
        << window->countText().toStdString();
    EXPECT_FALSE(table->isColumnHidden(DesignTableModel::Parts));
    EXPECT_FALSE(table->isColumnHidden(DesignTableModel::NewValues));
    // Columns first shown now take their own width, not the header's default.
    const QAbstractItemView* view = table;
    for (int c : {int(DesignTableModel::Parts), int(DesignTableModel::NewValues)}) {
        EXPECT_EQ(table->columnWidth(c), std::max(view->sizeHintForColumn(c),
                                                  table->horizontalHeader()->sectionSizeHint(c)))
            << c;
    }

    const auto cell = [&](int row, int column) {
        return window->proxy()->index(row, column).data().toString();
    };
    bool series = false;
    bool parallel = false;
    for (int row = 0; row < shownCount(); ++row) {
        const rd::DesignRow& r = shown(row);
        ASSERT_TRUE(r.parts.has_value());
        EXPECT_EQ(cell(row, DesignTableModel::R1).toStdString(), rd::LegText(r.parts->r1));
        EXPECT_EQ(cell(row, DesignTableModel::R2).toStdString(), rd::LegText(r.parts->r2));
        EXPECT_EQ(cell(row, DesignTableModel::Code1).toStdString(), r.code1);
        EXPECT_EQ(cell(row, DesignTableModel::Parts).toInt(), r.parts->parts);
        EXPECT_EQ(cell(row, DesignTableModel::NewValues).toInt(), r.parts->new_values);
        series = series || r.parts->r1.form == rd::LegForm::Series;
        parallel = parallel || r.parts->r1.form == rd::LegForm::Parallel ||
                   r.parts->r2.form == rd::LegForm::Parallel;
    }
    EXPECT_TRUE(series && parallel);
    const rezmora::designer::BandScene& scene = window->widgets().picture->scene();
    ASSERT_FALSE(scene.bands.empty());
    EXPECT_EQ(scene.bands.front().label,
              cell(0, DesignTableModel::R1) + " / " + cell(0, DesignTableModel::R2));

    // The columns sort: fewest parts first.
    clickHeader(DesignTableModel::Parts);
    for (int row = 1; row < shownCount(); ++row) {
        EXPECT_LE(shown(row - 1).parts->parts, shown(row).parts->parts);
    }
    std::vector<rd::DesignRow> inView;
    for (int row = 0; row < shownCount(); ++row) inView.push_back(shown(row));
    QTemporaryDir dir;
    ASSERT_TRUE(window->saveRows(dir.filePath("rows.csv"), rd::RowFormat::Csv));
    std::ostringstream csv;
    rd::WriteRows(csv, rd::RowFormat::Csv, inView);
    QFile file(dir.filePath("rows.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), csv.str());
    EXPECT_NE(csv.str().find("parts,new_values"), std::string::npos);

    // A pair with a leg of two: its details resistor by resistor, never a single resistor's
    // of its value; the check fields, which take single values, stay empty.
    int legRow = -1;
    for (int row = 0; row < shownCount() && legRow < 0; ++row) {
        if (shown(row).parts->r1.form != rd::LegForm::Single) legRow = row;
    }
    ASSERT_GE(legRow, 0);
    table->selectRow(legRow);
    const rezmora::designer::PairDetailsView* details = window->detailsView();
    ASSERT_TRUE(details->legRow().has_value());
    EXPECT_EQ(*details->legRow(), shown(legRow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->details().has_value(); }, 20000));
    ASSERT_TRUE(details->details()->legs.has_value());
    EXPECT_EQ(details->details()->analysis.vminV, shown(legRow).vmin_v);
    EXPECT_EQ(details->details()->analysis.vmaxV, shown(legRow).vmax_v);
    EXPECT_TRUE(details->r1Edit()->text().isEmpty());
    EXPECT_TRUE(details->figureText("pairLabel")
                    .contains(cell(legRow, DesignTableModel::R1).toHtmlEscaped()))
        << details->figureText("pairLabel").toStdString();
    EXPECT_TRUE(details->figureText("toleranceLabel").contains("R1a"));
    EXPECT_TRUE(details->figureText("lowestLabel").contains("R1a"));
    EXPECT_TRUE(window->widgets().saveReportButton->isEnabled());
    // A row of single values has its details worked out as ever.
    int singleRow = -1;
    for (int row = 0; row < shownCount() && singleRow < 0; ++row) {
        const rd::RowParts& parts = *shown(row).parts;
        if (parts.r1.form == rd::LegForm::Single && parts.r2.form == rd::LegForm::Single) {
            singleRow = row;
        }
    }
    ASSERT_GE(singleRow, 0);
    table->selectRow(singleRow);
    EXPECT_FALSE(details->legRow().has_value());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return details->details().has_value() && !details->details()->legs; }, 20000));
    EXPECT_EQ(details->details()->analysis.vminV, shown(singleRow).vmin_v);

    run(WorkedCase());
    EXPECT_TRUE(table->isColumnHidden(DesignTableModel::Parts));
    EXPECT_TRUE(table->isColumnHidden(DesignTableModel::NewValues));
    EXPECT_EQ(cell(0, DesignTableModel::R1), rezmora::report::Engineering(shown(0).r1_ohm, "Ω"));
}

// A bad line of the board's values marks the list pink and names its line, in the window's
// words; the options of legs and of the board name their fields.
TEST_F(DesignerTest, bad_board_line_marks_the_list_and_names_its_line) {
    const DesignerWidgets& w = window->widgets();
    const DesignerInputs in = LegsCase();
    EXPECT_EQ(window->fieldsOf("--bom"), std::vector<QWidget*>{w.boardEdit});
    EXPECT_EQ(window->fieldsOf("--legs"), std::vector<QWidget*>{w.legsCombo});
    EXPECT_EQ(window->fieldsOf("--leg-forms"), std::vector<QWidget*>{w.legsCombo});
    EXPECT_EQ(window->fieldsOf("--max-new"), std::vector<QWidget*>{w.maxNewEdit});

    run(in);
    const std::vector<rd::DesignRow> good = window->model()->rows();
    w.boardEdit->setPlainText("10k\n4k7x\n47k");
    window->runNow();
    EXPECT_TRUE(window->isMarked(w.boardEdit));
    EXPECT_EQ(forms::ColorOf(w.boardEdit), forms::FieldPink);
    const QString status = window->statusText();
    EXPECT_TRUE(status.startsWith(QString::fromUtf8("Values on the board: line 2: “4k7x”")))
        << status.toStdString();
    EXPECT_EQ(w.boardEdit->toolTip(), status);
    EXPECT_EQ(window->model()->rows(), good);                 // the last rows stay, marked as stale
    EXPECT_EQ(w.boardEdit->toPlainText(), "10k\n4k7x\n47k");  // nothing typed is lost

    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::Chinese));
    QCoreApplication::sendPostedEvents();
    window->runNow();
    EXPECT_TRUE(window->statusText().startsWith(QString::fromUtf8("板上已有阻值：第 2 行")))
        << window->statusText().toStdString();
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    QCoreApplication::sendPostedEvents();

    w.boardEdit->setPlainText(in.boardValues);
    listNow();
    EXPECT_FALSE(window->isMarked(w.boardEdit));
    EXPECT_NE(forms::ColorOf(w.boardEdit), forms::FieldPink);
    EXPECT_EQ(window->model()->rows(), good);

    // Legs of two refuse one row per ratio: the message names both fields by their labels.
    w.distinctRatiosCheck->setChecked(true);
    window->runNow();
    EXPECT_TRUE(window->isMarked(w.distinctRatiosCheck));
    EXPECT_EQ(window->statusText(), "One row per ratio: cannot be used together with Legs");
}

TEST_F(DesignerTest, inputs_come_back_on_the_next_use_and_reset_restores_the_defaults) {
    DesignerInputs in = WorkedCase();
    in.ipin = "100n";
    in.ipinMin = "-100n";
    in.ipinMax = "100n";
    in.topology = "adj";
    in.exclude = "910, 1.1k";
    in.accept = "rss";
    in.tcr1 = "25";
    in.tempLo = "-40";
    in.tempHi = "85";
    in.findClass = true;
    in.boardValues = "10k\n2.2k 1%";
    in.maxNew = "1";
    run(in);
    window.reset();  // closing keeps the inputs

    window = std::make_unique<DesignerWindow>();
    window->restoreLastUse();
    EXPECT_EQ(window->inputs(), in);

    window->resetInputs();
    EXPECT_EQ(window->inputs(), DesignerInputs{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->running(); }, 60000));
    EXPECT_GT(window->feasibleCount(), 0u);
}

// The input groups: one row on a wide window; on a narrow one more rows, each group whole and
// inside the window's width, none over another, and the rows scroll where they need more than
// half the height.
TEST_F(DesignerTest, input_groups_wrap_on_a_narrow_window_and_never_overlap) {
    const QList<QGroupBox*> groups = window->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 5);
    const auto layOut = [&](int width, int height) {
        window->resize(width, height);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    std::set<int> rowTops;
    layOut(2000, 900);
    for (const QGroupBox* g : groups) rowTops.insert(g->geometry().top());
    EXPECT_EQ(rowTops.size(), 1u);

    for (int width : {1400, 900, 600}) {
        SCOPED_TRACE(width);
        layOut(width, 900);
        rowTops.clear();
        for (const QGroupBox* g : groups) {
            const QWidget* inputs = g->parentWidget();
            EXPECT_GE(g->geometry().left(), 0);
            EXPECT_LE(g->geometry().right(), inputs->width() - 1);
            EXPECT_GE(g->width(), g->minimumSizeHint().width());
            EXPECT_GE(g->height(), g->minimumSizeHint().height());
            rowTops.insert(g->geometry().top());
            for (const QGroupBox* other : groups) {
                if (other != g) {
                    EXPECT_FALSE(g->geometry().intersects(other->geometry()));
                }
            }
        }
        EXPECT_GT(rowTops.size(), 1u);
    }
    // Four rows do not fit in half of 900 pixels: the inputs scroll, the table keeps its room.
    EXPECT_LE(groups.front()->parentWidget()->parentWidget()->height(), 450);
    EXPECT_GT(window->widgets().table->height(), 150);
}

// Switching the window's mode keeps the window designed for: 3.3 V +/- 3 % becomes 3.201 to
// 3.399 V and back, rather than the other fields' older volts; a window that cannot be converted
// leaves the fields empty, and the run says so instead of listing pairs.
TEST_F(DesignerTest, switching_the_window_mode_converts_the_window) {
    DesignerInputs in = WorkedCase();
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "3";
    in.windowLo = "3";  // stale volts from an earlier use
    in.windowHi = "3.6";
    run(in);
    const std::size_t percentCount = window->feasibleCount();
    QComboBox* mode = window->widgets().windowModeCombo;
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Down);  // to "from - to", as a user switches it
    ASSERT_EQ(window->inputs().windowMode, WindowMode::Volts);
    EXPECT_EQ(window->inputs().windowLo, "3.201");
    EXPECT_EQ(window->inputs().windowHi, "3.399");
    window->runNow();
    EXPECT_EQ(window->feasibleCount(), percentCount);

    // Back: an off-centre window gives the percentage that stays inside it.
    window->widgets().windowLoEdit->setText("3.2");
    QTest::keyClick(mode, Qt::Key_Up);
    ASSERT_EQ(window->inputs().windowMode, WindowMode::Percent);
    EXPECT_EQ(window->inputs().windowPercent, "3");

    window->widgets().windowPercentEdit->setText("abc");
    QTest::keyClick(mode, Qt::Key_Down);
    EXPECT_EQ(window->inputs().windowLo, "");
    EXPECT_EQ(window->inputs().windowHi, "");
    window->runNow();
    EXPECT_TRUE(window->statusText().contains("empty")) << window->statusText().toStdString();

    // Filling the inputs (a saved use, the main window's case) converts nothing.
    run(in);
    EXPECT_EQ(window->inputs(), in);
}

// A 1366 x 768 laptop screen, less a 40-pixel panel and the title bar: every input shows without
// scrolling, "Find the loosest tolerance class" among them, and the table keeps ten rows; in
// Chinese too. On a smaller window (a larger scale) the table still keeps its ten rows and the
// inputs scroll.
TEST_F(DesignerTest, small_screen_shows_every_input_and_ten_rows) {
    run(WorkedCase());
    const auto layOut = [&](int width, int height) {
        window->resize(width, height);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    const auto tableRows = [&] {
        const QTableView* table = window->widgets().table;
        return table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    };
    for (const QLocale& language : {QLocale(QLocale::English), QLocale(QLocale::Chinese)}) {
        SCOPED_TRACE(language.name().toStdString());
        rezmora::designer::UseDesignerLanguage(language);
        QCoreApplication::sendPostedEvents();
        layOut(1366, 768 - 40 - 30);
        const QList<QGroupBox*> groups = window->findChildren<QGroupBox*>();
        const QWidget* inputs = groups.front()->parentWidget();
        const QWidget* area = inputs->parentWidget();  // the scroll area's viewport
        EXPECT_LE(inputs->height(), area->height());
        for (const InputField& field : rezmora::designer::InputFields()) {
            const QWidget* control = rezmora::designer::ControlOf(field, window->widgets());
            if (!control->isVisible()) continue;
            const QRect shown(control->mapTo(area, QPoint(0, 0)), control->size());
            EXPECT_TRUE(area->rect().contains(shown)) << field.key;
        }
        EXPECT_GE(tableRows(), 10);
    }
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    QCoreApplication::sendPostedEvents();
    layOut(960 * 9 / 10, 540 * 9 / 10);  // 1920 x 1080 at scale 2
    EXPECT_GE(tableRows(), 10);
}

TEST_F(DesignerTest, caption_and_texts_follow_the_language) {
    EXPECT_EQ(window->windowTitle(), "Divider designer");
    for (const QLocale& chinese :
         {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::Chinese, QLocale::Taiwan)}) {
        ASSERT_TRUE(rezmora::designer::UseDesignerLanguage(chinese));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("电阻组合设计"));
        EXPECT_EQ(window->widgets().resetButton->text(), QString::fromUtf8("重置(&R)"));
    }
    EXPECT_FALSE(rezmora::designer::UseDesignerLanguage(QLocale::c()));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->windowTitle(), "Divider designer");
    EXPECT_EQ(window->widgets().resetButton->text(), "&Reset");
}

// The picture says what the table says: by RSS a pair whose worst case leaves the window is
// drawn as leaving it; the header names the rows drawn by the numbers the table shows, a far
// selected row among them, and the pairs that fit beyond the rows listed; after a sort the table
// numbers its rows in the order shown.
TEST_F(DesignerTest, picture_agrees_with_the_table) {
    DesignerInputs in = WorkedCase();
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "2";
    in.accept = "rss";
    run(in);
    const rezmora::designer::BandScene& scene = window->widgets().picture->scene();
    ASSERT_FALSE(scene.bands.empty());
    int leaving = 0;
    for (int row = 0; row < shownCount(); ++row) {
        const rd::DesignRow& r = shown(row);
        const bool inside = r.vmin_v >= *scene.windowLo && r.vmax_v <= *scene.windowHi;
        if (inside) continue;
        ++leaving;
        window->widgets().table->selectRow(row);  // drawn, the last band when far down
        EXPECT_FALSE(scene.bands.back().fits) << row;
    }
    EXPECT_GT(leaving, 0);
    window->widgets().table->clearSelection();
    for (int row = 0; row < static_cast<int>(scene.bands.size()); ++row) {
        const rd::DesignRow& r = shown(row);
        EXPECT_EQ(scene.bands[static_cast<std::size_t>(row)].fits,
                  r.vmin_v >= *scene.windowLo && r.vmax_v <= *scene.windowHi);
    }

    run(WorkedCase());
    ASSERT_GT(shownCount(), 200);
    window->widgets().table->selectRow(199);
    std::vector<int> drawn(rezmora::designer::BandPicture::MaxBands);
    std::iota(drawn.begin(), drawn.end(), 0);
    drawn.back() = static_cast<int>(scene.bands.size()) - 1;  // the selected row, last
    EXPECT_EQ(rezmora::designer::BandPicture::HeaderText(scene, drawn),
              QString("Pairs 1–29 and 200 of %1, in the table's order").arg(shownCount()));

    // The table's vertical header counts the rows as shown, whatever the sort.
    clickHeader(DesignTableModel::Vnom);
    QAbstractItemModel* model = window->widgets().table->model();
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toInt(), 2);

    // More pairs fit than the table lists.
    in = WorkedCase();
    in.series = "E192";
    in.rangeLo = "100";
    in.rangeHi = "10M";
    in.windowMode = WindowMode::Percent;
    in.windowPercent = "60";
    run(in);
    ASSERT_GT(window->feasibleCount(), DesignerWindow::DisplayLimit);
    std::vector<int> first(rezmora::designer::BandPicture::MaxBands);
    std::iota(first.begin(), first.end(), 0);
    EXPECT_EQ(rezmora::designer::BandPicture::HeaderText(window->widgets().picture->scene(), first),
              QString("Pairs 1–30 of the first %1 of %2 that fit, in the table's order")
                  .arg(DesignerWindow::DisplayLimit)
                  .arg(window->feasibleCount()));
}

TEST(DesignerPicture, legend_names_only_what_the_bands_show) {
    rezmora::designer::BandPicture picture;
    picture.resize(480, 320);
    QTemporaryDir dir;
    auto legendOf = [&](const rezmora::designer::BandScene& scene) {
        picture.setScene(scene);
        const QString path = dir.filePath("bands.svg");
        EXPECT_TRUE(picture.saveSvg(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    rezmora::designer::BandScene scene;
    scene.windowLo = 3.2;
    scene.windowHi = 3.4;
    scene.target = 3.3;
    scene.total = 2;
    rezmora::designer::Band fits{"33 kΩ / 10 kΩ", 3.25,         3.35, 3.3,
                                 std::nullopt,    std::nullopt, true, 0};
    rezmora::designer::Band rss = fits;
    rss.rssLo = 3.27;
    rss.rssHi = 3.33;
    rss.row = 1;
    rezmora::designer::Band miss{"10 kΩ / 3 kΩ", 3.1,          3.5,   3.3,
                                 std::nullopt,   std::nullopt, false, 1};

    scene.bands = {fits, fits};
    QString svg = legendOf(scene);
    // The unit follows the last tick label rather than standing on the first.
    EXPECT_FALSE(svg.contains(">V<"));
    EXPECT_TRUE(svg.contains(QRegularExpression(R"(>\d+\.\d+ V<)")));
    EXPECT_TRUE(svg.contains(">worst case<"));
    EXPECT_FALSE(svg.contains(">RSS<"));
    EXPECT_FALSE(svg.contains("leaves the window"));

    scene.bands = {fits, rss};
    EXPECT_TRUE(legendOf(scene).contains(">RSS<"));

    scene.bands = {miss};
    scene.total = 1;
    svg = legendOf(scene);
    EXPECT_FALSE(svg.contains(">worst case<"));
    EXPECT_TRUE(svg.contains("leaves the window"));

    scene.bands.clear();
    scene.total = 0;
    EXPECT_TRUE(legendOf(scene).contains("No pairs to show"));
}

// The popup item on the main window's resistor fields.
using MainWindowDesigner = MainWindowTest;

TEST_F(MainWindowDesigner, popup_item_opens_the_designer_with_the_main_windows_case) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, windowtest::SettingsFolder());
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
    EXPECT_EQ(form->PopupMenu1->actions().at(0), form->N1);
    EXPECT_EQ(form->N2->text(), QString::fromUtf8("电阻组合设计…"));

    for (bool onePercent : {false, true}) {
        SCOPED_TRACE(onePercent);
        setReverseInputs("3.3", "3.02", "3.58", "0.8", onePercent);
        form->N2->trigger();
        auto* designerWindow = form->findChild<DesignerWindow*>();
        ASSERT_NE(designerWindow, nullptr);
        EXPECT_TRUE(designerWindow->isVisible());
        EXPECT_EQ(designerWindow->windowTitle(), "Divider designer");

        const DesignerInputs in = designerWindow->inputs();
        EXPECT_EQ(in.vout, "3.3");
        EXPECT_EQ(in.windowMode, WindowMode::Volts);
        EXPECT_EQ(in.windowLo, "3.02");
        EXPECT_EQ(in.windowHi, "3.58");
        EXPECT_EQ(in.vsense, "0.8");
        EXPECT_EQ(in.vsenseMin, "0.8");
        EXPECT_EQ(in.vsenseMax, "0.8");
        EXPECT_EQ(in.series, onePercent ? "E96+E24" : "E24");
        EXPECT_EQ(in.tol1, onePercent ? "1" : "5");
        EXPECT_EQ(in.tol2, in.tol1);
        EXPECT_EQ(in.rangeLo, "1k");
        EXPECT_EQ(in.rangeHi, "97.6k");

        // Its first result holds the main window's pairs, now ranked. (The window avoids pairs
        // exactly on a bound, where the classic search's extended precision may decide otherwise
        // than the engine's doubles: 9.09k / 3.24k at 1 % gives exactly 3 V.)
        click(form->Button1);
        ASSERT_TRUE(WaitUntil([&] { return listingDone() && !designerWindow->running(); }));
        std::set<std::pair<long, long>> classic;
        for (std::uint32_t i = 0; i < PairResults.count.load(); ++i) {
            classic.emplace(std::lround(PairResults.records[i].R1 * 1000),
                            std::lround(PairResults.records[i].R2 * 1000));
        }
        std::set<std::pair<long, long>> designed;
        for (const rd::DesignRow& r : designerWindow->model()->rows()) {
            designed.emplace(std::lround(r.r1_ohm), std::lround(r.r2_ohm));
        }
        EXPECT_FALSE(classic.empty());
        EXPECT_EQ(designed, classic);
    }
    // One designer per main window.
    EXPECT_EQ(form->findChildren<DesignerWindow*>().size(), 1);
}

// Ctrl+D on the main window opens the designer with the current case in either mode, whatever
// holds the focus: in the reverse mode also when the search found nothing and the result list
// (with its popup item) is disabled; in the forward mode around the typed pair's output.
TEST_F(MainWindowDesigner, ctrl_d_opens_the_designer_with_the_case_in_either_mode) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, windowtest::SettingsFolder());
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // No E24 pair gives 3.3 V within +/- 0.01 % of a 0.8 V reference.
    setReverseInputs("3.3", "3.2997", "3.3003", "0.8");
    click(form->Button1);  // finds nothing at once, with no listing to run
    QCoreApplication::processEvents();
    ASSERT_EQ(PairResults.count.load(), 0u);
    EXPECT_FALSE(form->Memo1->isEnabled());
    form->Edit3->setFocus();
    QTest::keyClick(form->Edit3, Qt::Key_D, Qt::ControlModifier);
    auto* designerWindow = form->findChild<DesignerWindow*>();
    ASSERT_NE(designerWindow, nullptr);
    EXPECT_TRUE(designerWindow->isVisible());
    EXPECT_EQ(designerWindow->inputs().windowLo, "3.2997");
    EXPECT_EQ(designerWindow->inputs().windowHi, "3.3003");
    EXPECT_EQ(form->Edit3->text(), "3.3");  // the key typed nothing
    designerWindow->close();

    click(form->RadioButton2);
    QCoreApplication::processEvents();
    form->Edit1->setText("33K");
    form->Edit2->setText("10K");
    form->Edit4->setText("0.6");
    form->Edit6->setText("0.594");
    form->Edit7->setText("0.606");
    form->ComboBox1->setCurrentIndex(1);  // 1 %
    form->ComboBox2->setCurrentIndex(1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(form->Edit1->text(), "33K");
    ASSERT_TRUE(designerWindow->isVisible());
    const DesignerInputs in = designerWindow->inputs();
    EXPECT_EQ(in.vout, "2.58");  // 0.6 V x (1 + 33k / 10k)
    EXPECT_EQ(in.windowMode, WindowMode::Percent);
    EXPECT_EQ(in.windowPercent, "3");  // 1 % + 1 % + the reference's 1 %
    EXPECT_EQ(in.series, "E96+E24");
    EXPECT_EQ(in.vsense, "0.6");
    // The typed pair is among the rows, once the worker has listed them.
    designerWindow->runNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !designerWindow->running(); }, 60000));
    const auto& rows = designerWindow->model()->rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const rd::DesignRow& r) {
        return std::lround(r.r1_ohm) == 33000 && std::lround(r.r2_ohm) == 10000;
    }));
    EXPECT_EQ(form->findChildren<DesignerWindow*>().size(), 1);
}

TEST_F(MainWindowDesigner, designer_is_a_window_of_the_main_window_and_goes_with_it) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, windowtest::SettingsFolder());
    setReverseInputs("3.3", "3.02", "3.58", "0.8");
    form->N2->trigger();
    auto* designerWindow = form->findChild<DesignerWindow*>();
    ASSERT_NE(designerWindow, nullptr);
    ASSERT_TRUE(designerWindow->isVisible());

    // A window with a transient parent does not count towards the last window closed: the
    // designer belongs to the main window and does not keep the program running alone.
    ASSERT_NE(designerWindow->windowHandle(), nullptr);
    EXPECT_EQ(designerWindow->windowHandle()->transientParent(), form->windowHandle());

    const QPointer<DesignerWindow> watched(designerWindow);
    form.reset();
    Form1 = nullptr;
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
