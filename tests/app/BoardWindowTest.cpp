/*
 * Runs the board window from end to end: it opens TOML board files, waits for the design that goes
 * on in the background, and holds the rails, bill of materials, summary and warnings against the
 * engine's own results or fixed texts. The fixture gives each test a shown window on fresh
 * settings, and its open() returns after boardShown has come and the run is over. Tests that close
 * a window or replace a board in mid-run also wait for the workers to end, both to catch a late
 * outcome and to keep the work out of the next test. Further tests follow a rail into a designer,
 * switch the language, and check how long windows opened from elsewhere live.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WindowTestEnvironment.h"
#include "app/board/BoardModels.h"
#include "app/board/BoardSummary.h"
#include "app/board/BoardWindow.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerWidgets.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/PairDetailsView.h"
#include "app/designer/WorkerRuns.h"
#include "design/Board.h"
#include "design/CaseFile.h"
#include "design/DesignOptions.h"
#include "tests/support/TempFiles.h"

namespace {

namespace rd = rezmora::design;
using rezmora::board::BoardBomModel;
using rezmora::board::BoardRailsModel;
using rezmora::board::BoardWindow;
using rezmora::designer::DesignerWindow;

const QString ExampleBoard = QStringLiteral(REZMORA_SOURCE_DIR "/examples/board.toml");

QString Cell(const QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

// Runs `action` with the warning boxes it opens answered at once; the last one's text comes
// back (empty when none opened).
QString AnsweringWarnings(const std::function<void()>& action) {
    // A modal box runs its own event loop inside `action`, so code after the call could not close
    // it. The timer fires within that loop and accepts the box about 20 ms later. Modal windows
    // are allowed just for this stretch.
    windowtest::AllowModalWindows(true);
    QString text;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The cast gives null both when no modal window is up and when it is of another kind;
        // those are left alone.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    answer.start(20);
    action();
    answer.stop();
    windowtest::AllowModalWindows(false);
    return text;
}

class BoardWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<BoardWindow> window;

    void SetUp() override {
        windowtest::StartWithFreshDesignerSettings();
        window = std::make_unique<BoardWindow>();
        windowtest::ShowAndWait(window.get());
    }

    void TearDown() override { window.reset(); }

    // Opens the file and waits for its board.
    void open(const QString& path) {
        // The spy exists before the file is opened, so it sees this run from its start. wait()
        // reacts to a signal that comes after its call, which is why the run has to be still going
        // at that point. A failed ASSERT here leaves just this helper, not the test that called
        // it.
        QSignalSpy shown(window.get(), &BoardWindow::boardShown);
        ASSERT_TRUE(window->openFile(path));
        ASSERT_TRUE(window->running());
        ASSERT_TRUE(shown.wait(60000));
        ASSERT_FALSE(window->running());
    }
};

TEST_F(BoardWindowTest, example_board_shows_the_command_lines_rails_and_bill_of_materials) {
    open(ExampleBoard);
    // The engine run directly on the same file gives the reference, so this part holds the window
    // to the library and not to fixed numbers.
    const rd::BoardResult expected =
        rd::DesignBoard(rd::ReadBoardFile(REZMORA_SOURCE_DIR "/examples/board.toml"));
    ASSERT_TRUE(window->result().has_value());
    const rd::BoardResult& shown = *window->result();
    ASSERT_EQ(shown.rails.size(), expected.rails.size());
    for (std::size_t i = 0; i < expected.rails.size(); ++i) {
        EXPECT_EQ(shown.rails[i].name, expected.rails[i].name);
        EXPECT_EQ(shown.rails[i].row, expected.rails[i].row);
    }
    ASSERT_EQ(shown.bom.size(), expected.bom.size());

    // What `rezmora-calc board examples/board.toml` prints, cell by cell.
    struct RailLine {
        const char* name;
        const char* r1;
        const char* r2;
        const char* vmin;
        const char* vmax;
        const char* margin;
        const char* relative;
    };
    // The margin is the distance from the worst case to the nearer window edge, and the relative
    // margin is its share of half the window. For 1V8 the window is 1.728 V to 1.872 V: 1.74740 -
    // 1.728 gives 19.40 mV, and 19.40 of 72 mV is 26.9 %.
    const RailLine rails[] = {
        {"3V3", "5.9k", "1.91k", "3.17394 V", "3.37094 V", "5.94 mV", "4.5 %"},
        {"1V8", "5.9k", "4.75k", "1.74740 V", "1.84097 V", "19.40 mV", "26.9 %"},
        {"1V2", "4.75k", "10k", "1.15489 V", "1.20549 V", "2.89 mV", "6.0 %"},
        {"5V", "10k", "1.91k", "4.83196 V", "5.14919 V", "31.96 mV", "16.0 %"},
        {"12V", "226", "1.91k", "11.14077 V", "12.70159 V", "100.77 mV", "10.5 %"},
    };
    const QAbstractItemModel* railsShown = window->railsView()->model();
    // Also keeps the loop below inside the `rails` array.
    ASSERT_EQ(railsShown->rowCount(), static_cast<int>(std::size(rails)));
    for (int row = 0; row < railsShown->rowCount(); ++row) {
        const RailLine& line = rails[row];
        SCOPED_TRACE(line.name);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::Rail), line.name);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::R1), line.r1);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::R2), line.r2);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::Vmin), line.vmin);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::Vmax), line.vmax);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::Margin), line.margin);
        EXPECT_EQ(Cell(railsShown, row, BoardRailsModel::RelativeMargin), line.relative);
        EXPECT_NE(Cell(railsShown, row, BoardRailsModel::PairsKept).toInt(), 0);
    }
    EXPECT_TRUE(window->missingText().isEmpty());
    // No-break spaces become plain ones, so that the texts below can be written with ordinary
    // blanks.
    const QString summary = window->summaryText().replace(QChar(0xA0), ' ');
    // The five rails use 226, 1.91k, 4.75k, 5.9k and 10k. 10k is already on the board, which
    // leaves 4 new values. Two legs per rail make 10 resistors, the sum of the quantities 1, 3, 2,
    // 2 and 2 in the copied table.
    EXPECT_TRUE(summary.contains("Distinct values: 5 (4 new to the board)"))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("Resistors: 10")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Smallest relative margin: 4.5 %")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("proven optimum")) << summary.toStdString();

    // The bill of materials, pasted into a spreadsheet: a header and a line per value.
    QTableView* bom = window->bomView();
    bom->setFocus();
    bom->selectAll();
    QTest::keyClick(bom, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Value\tTolerance\tQuantity\tOn the board\tUsed in\n"
              "226\t1 %\t1\tnew\t12V R1\n"
              "1.91k\t1 %\t3\tnew\t3V3 R2, 5V R2, 12V R2\n"
              "4.75k\t1 %\t2\tnew\t1V8 R2, 1V2 R1\n"
              "5.9k\t1 %\t2\tnew\t3V3 R1, 1V8 R1\n"
              "10k\t1 %\t2\ton the board\t1V2 R2, 5V R1\n");

    // Sorted by a header, the rails copy in the order shown; only the selected ones.
    QTableView* railsView = window->railsView();
    // Descending order brings 1V8 to the top with its 26.9 %, though it is the second rail of the
    // file. Row 0 therefore shows that the copy follows the view and not the order of the model.
    railsView->sortByColumn(BoardRailsModel::RelativeMargin, Qt::DescendingOrder);
    railsView->setFocus();
    railsView->clearSelection();
    railsView->selectRow(0);
    QTest::keyClick(railsView, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // The header and the one selected rail; the empty part after the last line break has been
    // skipped.
    ASSERT_EQ(copied.size(), 2);
    EXPECT_TRUE(copied[0].startsWith("Rail\tTarget\tWindow\tR1\tR2\t")) << copied[0].toStdString();
    EXPECT_TRUE(copied[1].startsWith("1V8\t1.8 V\t1.728 V to 1.872 V\t5.9k\t4.75k\t"))
        << copied[1].toStdString();
}

TEST_F(BoardWindowTest, a_rail_without_a_pair_is_named_with_its_closest_miss) {
    const rezmora::testsupport::TempDir folder;
    // CORE cannot fit with any pair. A divider scales the reference, so the output spreads at
    // least as far as 0.824 / 0.776 = 1.062, while a 2 % window around 1.0 V allows 1.02 / 0.98 =
    // 1.041. 3V3 has room with 8 % and overrides the file's tolerance with its own 1 %.
    const auto file =
        folder.Write("tight.toml",
                     "vsense = 0.8\nvsense-min = 0.776\nvsense-max = 0.824\n"
                     "series = \"E12\"\ntol = \"5%\"\n"
                     "[[rail]]\nname = \"3V3\"\nvout = 3.3\nwindow = \"8%\"\ntol = \"1%\"\n"
                     "[[rail]]\nname = \"CORE\"\nvout = 1.0\nwindow = \"2%\"\n");
    open(QString::fromStdString(file.string()));
    const rd::BoardResult& shown = *window->result();
    ASSERT_EQ(shown.railsWithoutPair.size(), 1u);
    const rd::DesignRow& miss = shown.railsWithoutPair.front().closestMisses.front();
    const BoardRailsModel* rails = window->railsModel();
    // The rail without a pair keeps its line in the table, filled with the closest miss.
    ASSERT_EQ(rails->rowCount(), 2);
    EXPECT_TRUE(rails->line(0).fits);
    EXPECT_FALSE(rails->line(1).fits);
    EXPECT_EQ(rails->line(1).row, miss);
    // UserRole carries the bare number behind the formatted text. It is below zero here because
    // the worst case lies outside the window.
    EXPECT_LT(rails->index(1, BoardRailsModel::RelativeMargin).data(Qt::UserRole).toDouble(), 0);
    EXPECT_TRUE(rails->index(1, BoardRailsModel::Rail).data(Qt::DecorationRole).isValid());
    const QString missing = window->missingText();
    EXPECT_TRUE(missing.startsWith("CORE: no pair keeps the worst case inside its window"))
        << missing.toStdString();
    EXPECT_TRUE(missing.contains(rezmora::designer::LegLabel(miss, 1) + " / " +
                                 rezmora::designer::LegLabel(miss, 2)))
        << missing.toStdString();
}

TEST_F(BoardWindowTest, a_refused_file_is_named_and_the_board_shown_stays) {
    open(ExampleBoard);
    // A copy, so that the checks in the loop compare with the board as it was before the refused
    // files.
    const rd::BoardResult before = *window->result();
    const rezmora::testsupport::TempDir folder;
    struct Case {
        std::string text;  // none: the file does not exist
        const char* named;
    };
    // The first text is valid TOML with a wrong value, and the message gives the line of `vout`,
    // the fifth. The second breaks the syntax in its second line with an unclosed "[[rail]". The
    // third has no text, so no file is written and the path leads nowhere.
    const Case cases[] = {
        {"vsense = 0.8\nwindow = \"4%\"\n[[rail]]\nname = \"3V3\"\nvout = \"3.3 V\"\n",
         "bad.toml:5: rail 3V3: vout: '3.3 V' is not a number"},
        {"vsense = 0.8\n[[rail]\nname = \"3V3\"\n", "bad.toml:2:"},
        {"", "missing.toml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const QString path =
            QString::fromStdString(c.text.empty() ? (folder.path() / "missing.toml").string()
                                                  : folder.Write("bad.toml", c.text).string());
        // Starts as true, so that the check below can pass just when openFile ran and returned
        // false.
        bool opened = true;
        const QString warning = AnsweringWarnings([&] { opened = window->openFile(path); });
        EXPECT_FALSE(opened);
        EXPECT_TRUE(warning.contains(c.named)) << warning.toStdString();
        EXPECT_FALSE(window->running());
        EXPECT_EQ(window->filePath(), ExampleBoard);
        EXPECT_EQ(window->result()->bom.size(), before.bom.size());
        EXPECT_EQ(window->railsModel()->rowCount(), static_cast<int>(before.rails.size()));
    }
    // Refused files do not enter the list of recent boards.
    EXPECT_EQ(window->recentBoards(), QStringList{ExampleBoard});
}

TEST_F(BoardWindowTest, a_rail_the_engine_refuses_is_named_and_the_board_shown_stays) {
    open(ExampleBoard);
    const QString summary = window->summaryText();
    std::vector<rd::CaseTexts> cases;
    rd::BoardRequest request = rd::ReadBoardFile(REZMORA_SOURCE_DIR "/examples/board.toml", &cases);
    // Rails keep the order of the file, so index 3 is 5V. The request is changed after reading, so
    // the file itself is accepted and the refusal comes from the engine during the run.
    request.rails[3].request.rowLimit = 3;  // 5V: more pairs fit than it may hold
    const QString warning = AnsweringWarnings([&] {
        // The wait has to sit inside the action: the refusal arrives when the background run ends,
        // and the box it opens is answered during this wait. boardShown comes at the end of a
        // refused run too, so the signal alone does not mean that a new board is on display.
        QSignalSpy shown(window.get(), &BoardWindow::boardShown);
        window->designBoard(request, cases, QStringLiteral("/tmp/limited.toml"));
        ASSERT_TRUE(shown.wait(60000));
    });
    EXPECT_TRUE(warning.contains("rail 5V")) << warning.toStdString();
    EXPECT_TRUE(warning.contains("per-rail-limit")) << warning.toStdString();
    // Rails and summary stay those of the example, while the file path moves on to the refused
    // board. A file that cannot be read leaves the path alone as well.
    EXPECT_EQ(window->railsModel()->rowCount(), 5);
    EXPECT_EQ(window->summaryText(), summary);
    EXPECT_EQ(window->filePath(), "/tmp/limited.toml");  // Reload reads the file asked for
}

TEST_F(BoardWindowTest, enter_on_a_rail_opens_the_designer_on_the_rails_own_request) {
    open(ExampleBoard);
    std::vector<rd::CaseTexts> cases;
    const rd::BoardRequest request =
        rd::ReadBoardFile(REZMORA_SOURCE_DIR "/examples/board.toml", &cases);
    const int row = 4;  // 12V: its own regulator in place of the shared reference
    // Refers into the window's result, so its last use has to come before window.reset() at the
    // end of this test.
    const rd::BoardChoice& chosen = window->result()->rails[row];

    QTableView* rails = window->railsView();
    rails->setFocus();
    rails->setCurrentIndex(rails->model()->index(row, 0));
    // The key press hands back no pointer. The new designer is found as the top-level window that
    // was not there before.
    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::keyClick(rails, Qt::Key_Return);
    DesignerWindow* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<DesignerWindow*>(w); d && !before.contains(w)) opened = d;
    }
    ASSERT_NE(opened, nullptr);
    // The test owns the designer from here and must not close it, because a designer opened from a
    // rail is deleted on closing and would then be deleted twice.
    const std::unique_ptr<DesignerWindow> designer(opened);
    EXPECT_TRUE(designer->isVisible());
    // The rows and the selection checked below come from the designer's first run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !designer->running(); }, 60000));

    // Its inputs run the rail's request, and the pair the board chose is among its rows.
    const rd::DesignRequest own =
        rd::ParseDesignOptions(rezmora::designer::ToOptionTexts(designer->inputs()));
    // Compares the rows both requests produce, not their fields, so inputs written differently but
    // with the same meaning still pass.
    EXPECT_EQ(rd::RunDesign(own).rows, rd::RunDesign(request.rails[row].request).rows);
    const auto& listed = designer->model()->rows();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const rd::DesignRow& r) {
        return r.r1_ohm == chosen.row.r1_ohm && r.r2_ohm == chosen.row.r2_ohm;
    }));

    // The board's pair stands selected.
    const QModelIndexList selected = designer->widgets().table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The selection counts rows of the sorting proxy; mapToSource turns them into rows of the
    // model, which can differ once the table is sorted.
    const rd::DesignRow& shownPair =
        designer->model()->row(designer->proxy()->mapToSource(selected.front()).row());
    EXPECT_EQ(shownPair.r1_ohm, chosen.row.r1_ohm);
    EXPECT_EQ(shownPair.r2_ohm, chosen.row.r2_ohm);

    // It outlives the board window.
    window.reset();
    EXPECT_TRUE(designer->isVisible());
}

// Legs of two from E96 over eight decades at 3.3 V +/- 60 %, by the worst case: a listing of
// seconds that the engine cannot interrupt.
rezmora::designer::DesignerInputs LongWorstCaseListing() {
    rezmora::designer::DesignerInputs in;
    in.windowPercent = "60";
    in.rangeLo = "1";
    in.rangeHi = "100M";
    in.legs = "both";
    return in;
}

// The designer a rail opens goes with its window, also while a listing goes on that the engine
// cannot interrupt: the program goes on answering, and the listing ends on its own.
TEST_F(BoardWindowTest, closing_a_rails_designer_during_a_listing_does_not_freeze_the_program) {
    open(ExampleBoard);
    // The designer deletes itself after closing; the QPointer turns null then, which is how the
    // test sees that it is gone.
    QPointer<DesignerWindow> designer = window->openInDesigner(0);
    ASSERT_TRUE(designer);
    // The first run has to end before the long one starts, or the worker count below would not
    // stand for the listing alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !designer->running(); }, 60000));
    designer->setInputs(LongWorstCaseListing());
    designer->runNow();
    ASSERT_TRUE(designer->running());
    // The details of the selected pair under the new inputs take a moment; then the listing
    // alone works.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !designer->widgets().details->computing(); }, 60000));
    // Exactly one worker now means that the one counted after the closing is this listing.
    ASSERT_EQ(rezmora::designer::WorkerRuns::working(), 1u);

    // The longest the event loop stood still, from the close until the window is gone.
    QElapsedTimer clock;
    // Times are in milliseconds since clock.start(). A tick is due every 10 ms, so a larger gap is
    // time in which the event loop did not turn: with ticks at 40 and 900 the gap is 860.
    qint64 lastTick = 0;
    qint64 longestStill = 0;
    const auto tick = [&] {
        longestStill = std::max(longestStill, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    };
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    clock.start();
    ticker.start();
    designer->close();
    // qWaitFor goes on handling events, so the ticker runs and the deferred deletion can take
    // place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return designer.isNull(); }, 60000));
    // Counts the time since the last timer tick, which a standstill just before the window went
    // would otherwise hide.
    tick();
    EXPECT_LT(longestStill, 1000);
    EXPECT_EQ(rezmora::designer::WorkerRuns::working(),
              1u);  // the listing goes on without its window
    // The listing cannot be interrupted, so the test waits for its end instead of leaving it
    // running beside the next one.
    ASSERT_TRUE(windowtest::WorkersEnded(120000));
}

TEST_F(BoardWindowTest, closing_while_the_board_is_designed_drops_its_outcome) {
    QSignalSpy shown(window.get(), &BoardWindow::boardShown);
    ASSERT_TRUE(window->openFile(ExampleBoard));
    // Makes sure that the window is closed in the middle of a run and not after it.
    ASSERT_TRUE(window->running());
    window->close();
    window.reset();
    // An outcome would come when the worker ends, so the count says something just after that.
    ASSERT_TRUE(windowtest::WorkersEnded());
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(BoardWindowTest, a_new_board_drops_the_ones_still_being_designed) {
    QFile example(ExampleBoard);
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(example.readAll());
    const rezmora::testsupport::TempDir folder;
    QSignalSpy shown(window.get(), &BoardWindow::boardShown);
    for (int k = 0; k < 4; ++k) {
        // replace() changes a string in place, so it works on a copy and `text` serves the next
        // round. The number in the name tells the four boards apart.
        const QString named =
            QString(text).replace("name = \"3V3\"", QStringLiteral("name = \"3V3-%1\"").arg(k));
        const auto file =
            folder.Write(QStringLiteral("b%1.toml").arg(k).toStdString(), named.toStdString());
        ASSERT_TRUE(window->openFile(QString::fromStdString(file.string())));
        // The loop does not wait between the files, so each new board comes while earlier ones can
        // still be in work.
        EXPECT_TRUE(window->running());
    }
    ASSERT_TRUE(shown.wait(60000));
    // Lets the dropped runs finish first, so that a late boardShown from one of them would be
    // counted.
    ASSERT_TRUE(windowtest::WorkersEnded());
    EXPECT_EQ(shown.count(), 1);
    // The rail name ends in 3, the last value of k, so the board shown is the one asked for last
    // and not the one finished first.
    EXPECT_EQ(window->railsModel()->line(0).name, "3V3-3");
}

TEST_F(BoardWindowTest, f5_reads_the_file_again_after_an_edit) {
    const rezmora::testsupport::TempDir folder;
    // Ends in the middle of the rail table, so that each version of the file adds just its own
    // `vout` line.
    const std::string start =
        "vsense = 0.8\nseries = \"E24\"\ntol = \"1%\"\nwindow = \"4%\"\n[[rail]]\nname = \"A\"\n";
    const auto file = folder.Write("edited.toml", start + "vout = 3.3\n");
    open(QString::fromStdString(file.string()));
    EXPECT_EQ(window->railsModel()->line(0).vout, 3.3);

    // The same name in the same folder replaces the text, so the window's path stays valid and F5
    // has something new to read.
    folder.Write("edited.toml", start + "vout = 5\n");
    QSignalSpy shown(window.get(), &BoardWindow::boardShown);
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(shown.wait(60000));
    EXPECT_EQ(window->railsModel()->line(0).vout, 5.0);
    ASSERT_EQ(window->result()->rails.size(), 1u);
    // The first board, 3.3 V with a 4 % window, reaches 3.432 V at most, so a value above 4 V has
    // to come from a new design and not just from a new target.
    EXPECT_GT(window->result()->rails.front().row.vnom_v, 4);
}

// The board's texts come and go with the designer's language, in a window open at the switch
// and in one opened after it.
TEST_F(BoardWindowTest, board_speaks_the_designers_language) {
    // Qt tells widgets of a new language through events. Posted ones would wait for an event loop
    // that does not run between these lines, so they are delivered before the title is read.
    const auto fileMenuTitle = [](const BoardWindow& board) {
        QCoreApplication::sendPostedEvents();
        return board.menuBar()->actions().front()->text();
    };
    EXPECT_EQ(fileMenuTitle(*window), "&File");
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(fileMenuTitle(*window), QString::fromUtf8("文件(&F)"));
    EXPECT_EQ(fileMenuTitle(BoardWindow()), QString::fromUtf8("文件(&F)"));
    // The language holds for the whole program and would carry over into later tests.
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    EXPECT_EQ(fileMenuTitle(*window), "&File");
}

// A board not proven says why, with the limit's own value, so that the engineer knows what to
// raise for a proof; a listing the time limit ended is named once, not as the search too.
TEST_F(BoardWindowTest, a_board_not_proven_says_why_with_its_limits_in_both_languages) {
    // Request and result are filled in by hand, so the reasons and limits are exact and no engine
    // run decides which of them apply.
    rd::BoardRequest request;
    request.timeLimitSeconds = 2.5;
    rd::BoardResult result;
    result.rails.resize(1);
    // The last flag tells why pairs are missing: false here, so the text speaks of pairs left out
    // of 3V3; true further below, where the time limit cut the listing of 5V short.
    result.railsCut = {{"3V3", 10, 200, false}};
    result.memoryBound = true;
    result.notProven = {rd::NotProvenReason::TimeLimit, rd::NotProvenReason::MemoryBound,
                        rd::NotProvenReason::RailsCut};
    const struct {
        QLocale language;
        QStringList says;
    } cases[] = {
        {QLocale(QLocale::English),
         {"best found, not proven", "a better board may use pairs left out of 3V3",
          "the time limit of 2.50 s ended the search",
          "the search filled its memory bound of 64 MiB"}},
        {QLocale(QLocale::Chinese, QLocale::China),
         {QString::fromUtf8("未证明最优"), QString::fromUtf8("时间上限 2.50 秒中止了搜索"),
          QString::fromUtf8("搜索用满了 64 MiB 的内存上限")}},
    };
    for (const auto& c : cases) {
        rezmora::designer::UseDesignerLanguage(c.language);
        const QString line = rezmora::board::BoardSummary::Joined(
            rezmora::board::BoardSummary::Parts(request, result, 1.0));
        for (const QString& part : c.says) {
            EXPECT_TRUE(line.contains(part)) << line.toStdString();
        }
    }
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));

    // The time limit that ended a rail's listing is told as that.
    result.railsCut = {{"5V", 10, 20, true}};
    result.notProven = {rd::NotProvenReason::TimeLimit};
    result.memoryBound = false;
    const QString line = rezmora::board::BoardSummary::Joined(
        rezmora::board::BoardSummary::Parts(request, result, 1.0));
    EXPECT_TRUE(line.contains("the time limit ended the listing of 5V")) << line.toStdString();
    // The listing already accounts for the time limit, so the same limit must not be named again
    // as the end of the search.
    EXPECT_FALSE(line.contains("ended the search")) << line.toStdString();
}

// The designer knows no board window: its File menu offers boards only where the program
// handed it the way to open them.
TEST_F(BoardWindowTest, the_designer_offers_boards_only_through_the_programs_hook) {
    // Builds a new designer on each call, so the answer reflects the hook as it is at that moment.
    // An action that exists but is hidden counts as not offered.
    const auto offersBoards = [] {
        DesignerWindow designer;
        const auto* file = designer.findChild<QMenu*>(QStringLiteral("fileMenu"));
        const QList<QAction*> actions = file->actions();
        return std::any_of(actions.begin(), actions.end(), [](const QAction* action) {
            return action->text().contains("board") && action->isVisible();
        });
    };
    EXPECT_TRUE(offersBoards());
    DesignerWindow::SetBoardOpener({});
    EXPECT_FALSE(offersBoards());
    // The hook is static and outlives this test, so it is set again for the tests that follow.
    DesignerWindow::SetBoardOpener(rezmora::board::OpenBoardWindow);
}

// What the program hands the designer: a board window of its own that goes when it is closed,
// and none left behind by a file it refuses.
TEST_F(BoardWindowTest, a_board_opened_for_the_designer_goes_when_closed) {
    // Collects the board windows other than the fixture's own. QPointers are needed because these
    // windows delete themselves and the test looks at them afterwards.
    const auto otherBoards = [&] {
        std::vector<QPointer<BoardWindow>> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* board = qobject_cast<BoardWindow*>(widget);
            if (board != nullptr && board != window.get()) found.emplace_back(board);
        }
        return found;
    };
    rezmora::board::OpenBoardWindow(ExampleBoard);
    const std::vector<QPointer<BoardWindow>> opened = otherBoards();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.front()->isVisible());
    // The window keeps an absolute path, so the expected one is made absolute too.
    EXPECT_EQ(opened.front()->filePath(), QFileInfo(ExampleBoard).absoluteFilePath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.front()->running(); }, 60000));
    opened.front()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.front().isNull(); }, 10000));

    const rezmora::testsupport::TempDir folder;
    const auto bad = folder.Write("bad.toml", "vout = \"3.3 V\"\n");
    const QString warning = AnsweringWarnings(
        [&] { rezmora::board::OpenBoardWindow(QString::fromStdString(bad.string())); });
    EXPECT_FALSE(warning.isEmpty());
    // Deferred deletions are not carried out by a plain sendPostedEvents() outside an event loop;
    // naming the event type runs them now, so the refused board's window is gone before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(otherBoards().empty());
}

TEST_F(BoardWindowTest, recent_boards_keep_the_newest_eight_once_each) {
    const rezmora::testsupport::TempDir folder;
    QStringList paths;
    // One file more than the list holds, so that the oldest has to drop out.
    for (int k = 0; k < BoardWindow::MaxRecentBoards + 1; ++k) {
        paths << QString::fromStdString(
            folder
                .Write(QStringLiteral("b%1.toml").arg(k).toStdString(),
                       "vsense = 0.8\nseries = \"E6\"\nwindow = \"10%\"\n[[rail]]\nname = \"A\"\n"
                       "vout = 3.3\n")
                .string());
    }
    for (const QString& path : paths) open(path);
    // After b0 to b8 the list runs from b8 down to b1, and b0 has fallen off. Opening b3 again
    // moves it to the front, giving b3, b8, b7, b6, b5, b4, b2, b1: still eight, with b3 in it
    // once.
    open(paths[3]);
    const QStringList recent = window->recentBoards();
    ASSERT_EQ(recent.size(), BoardWindow::MaxRecentBoards);
    EXPECT_EQ(recent.front(), paths[3]);
    EXPECT_EQ(recent.count(paths[3]), 1);
    EXPECT_FALSE(recent.contains(paths[0]));
    EXPECT_EQ(window->filePath(), paths[3]);
}

}  // namespace
