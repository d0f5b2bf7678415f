/*
 * Drives the about window, a TForm3, with simulated mouse and key events and checks what its
 * widgets show afterwards. The fixture puts a recorder in place of the program's URL opener before
 * it builds the form and restores the former opener once the form is gone, so a click on the
 * newest-version button adds to a list instead of starting a browser. Tests show the form before
 * they click, because item positions need a laid-out window. The last test works without the
 * fixture: it reads the page behind the recorded address and compares its text with the lines
 * listed in the window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest/QTest>

#include <memory>
#include <vector>

#include "app/Unit3.h"
#include "forms/Colors.h"
#include "tests/app/WindowTestEnvironment.h"

namespace {

// The toggle's caption names the view a click leads to, not the one on screen: VersionHistory
// while the description shows, Description while the list shows.
const QString VersionHistory = QStringLiteral("版本历史");
const QString Description = QStringLiteral("说明");
// Leading and inner spaces belong to the item text. Items() is compared as whole strings, so both
// lines must match the list to the space.
const QString V13 = QStringLiteral("  v1.3                        2007.12.26");
const QString V14 = QStringLiteral("  v1.4                        2019.04.01");

// GoogleTest builds a new fixture object per test, so `opened` starts empty and `openerSucceeds`
// true without a reset; the recorded errors live outside the fixture and have to be cleared in
// SetUp.
class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowtest::RecordedErrors().clear();
        // The lambda holds `this`, so it must not stay installed longer than the fixture. It reads
        // `openerSucceeds` at the time of the call, which lets a test change the outcome between
        // two clicks.
        previousOpener = SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return openerSucceeds;
        });
        form = std::make_unique<TForm3>();
    }

    void TearDown() override {
        // The form goes first, so that an address opened while it is destroyed would still reach
        // the recorder.
        form.reset();
        SetUrlOpener(previousOpener);
    }

    void ShowVersionHistory() {
        windowtest::ShowAndWait(form.get());
        // Clicks just when the caption still offers the history; on a window that already shows
        // the list a click would switch back to the description.
        if (form->Button1->text() == VersionHistory)
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        ASSERT_TRUE(form->ListBox1->isVisible());
    }

    // The point is in viewport coordinates, so mouse events built from it go to the list's
    // viewport, not to the list. The row must exist at the time of the call, and the note rows
    // exist just while a button is held.
    QPoint RowCenter(int row) const {
        return form->ListBox1->visualItemRect(form->ListBox1->item(row)).center();
    }

    QStringList Items() const {
        QStringList items;
        for (int row = 0; row < form->ListBox1->count(); ++row)
            items << form->ListBox1->item(row)->text();
        return items;
    }

    // Gives -1 when nothing is selected, the same mark the case table below uses.
    int SelectedRow() const {
        const QList<QListWidgetItem*> selected = form->ListBox1->selectedItems();
        return selected.isEmpty() ? -1 : form->ListBox1->row(selected.first());
    }

    std::unique_ptr<TForm3> form;
    std::vector<QUrl> opened;
    bool openerSucceeds = true;
    UrlOpener previousOpener;
};

TEST_F(AboutWindowTest, first_showing_presents_the_description_in_the_designed_window) {
    windowtest::ShowAndWait(form.get());

    EXPECT_EQ(form->windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(form->pos(), QPoint(450, 190));
    EXPECT_EQ(form->size(), QSize(230, 240));
    // Equal limits are what keep the window from being resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    // The mask covers both hints, so either one alone makes the result nonzero and fails the
    // check.
    EXPECT_FALSE(form->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(forms::ColorOf(form.get()), forms::WindowBackground);

    EXPECT_TRUE(form->Memo1->isVisible());
    EXPECT_FALSE(form->ListBox1->isVisible());
    EXPECT_EQ(form->Button1->text(), VersionHistory);
    EXPECT_EQ(
        form->Memo1->toPlainText(),
        QStringLiteral("本工具帮助电源设计者快速计算反馈电阻的阻值，它只关注输出的反馈。"
                       "有些电路不适合，请不要盲目使用。\n本工具计算出的电阻均是标准的电阻值。"));
    EXPECT_FALSE(form->Memo1->isReadOnly());
    // The hidden list is filled from the start, with the two version lines and no notes.
    EXPECT_EQ(Items(), QStringList({V13, V14}));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Rezmora  v1.4"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Zadu         2019"));
    EXPECT_EQ(form->BitBtn2->text(), QStringLiteral("  最新"));
    EXPECT_FALSE(form->BitBtn2->icon().isNull());
    ASSERT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(32, 32));

    // Both views fill the same rectangle, so switching between them takes no more than changing
    // which one is visible.
    for (QWidget* view :
         {static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->ListBox1)}) {
        SCOPED_TRACE(view->objectName().toStdString());
        EXPECT_EQ(view->geometry(), QRect(12, 56, 205, 137));
        EXPECT_EQ(forms::ColorOf(view), forms::WindowBackground);
    }

    // Tab walks the newest-version button, the version list, the description, the toggle.
    QWidget* const order[] = {form->BitBtn2, form->ListBox1, form->Memo1, form->Button1,
                              form->BitBtn2};
    // The button stands at both ends of the array, so four steps close the circle. The focus chain
    // also runs through widgets that take no focus, and the inner loop passes over those.
    for (int i = 0; i + 1 < 5; ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after " << order[i]->objectName().toStdString();
    }
}

TEST_F(AboutWindowTest, toggle_button_switches_between_description_and_version_history) {
    windowtest::ShowAndWait(form.get());

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_TRUE(form->ListBox1->isVisible());
    EXPECT_EQ(form->Button1->text(), Description);

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_TRUE(form->Memo1->isVisible());
    EXPECT_FALSE(form->ListBox1->isVisible());
    EXPECT_EQ(form->Button1->text(), VersionHistory);
}

TEST_F(AboutWindowTest,
       release_notes_show_only_while_a_button_is_held_with_the_newest_version_selected) {
    // The list holds 2 items at rest and 7 with the five note lines, so `itemsWhileHeld` tells
    // whether the notes are out.
    struct Case {
        const char* name;
        int selectedBefore;  // -1: nothing selected
        Qt::MouseButton button;
        int pressedRow;  // -1: the empty space below the items
        int itemsWhileHeld;
        int selectedAfter;
    };
    // A left press moves the selection before the notes are decided: on v1.3 with v1.4 selected it
    // ends at row 0 and the count stays 2. A right or middle press leaves the selection alone: on
    // v1.3 with v1.4 selected the notes appear, giving 7.
    const Case cases[] = {
        {"left on v1.4", -1, Qt::LeftButton, 1, 7, 1},
        {"left on v1.3", -1, Qt::LeftButton, 0, 2, 0},
        {"left on v1.3 while v1.4 is selected", 1, Qt::LeftButton, 0, 2, 0},
        {"right on v1.3 while v1.4 is selected", 1, Qt::RightButton, 0, 7, 1},
        {"middle below the items while v1.4 is selected", 1, Qt::MiddleButton, -1, 7, 1},
        {"right on v1.4 while v1.3 is selected", 0, Qt::RightButton, 1, 2, 0},
        {"right with nothing selected", -1, Qt::RightButton, 1, 2, -1},
    };
    ShowVersionHistory();
    QWidget* const viewport = form->ListBox1->viewport();
    // Five pixels above the lower edge, clear of the two items at the top, so the press hits no
    // row.
    const QPoint below(viewport->width() / 2, viewport->height() - 5);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so each sets its own start instead of inheriting the
        // selection left by the one before.
        form->ListBox1->setCurrentRow(c.selectedBefore);
        const QPoint at = c.pressedRow < 0 ? below : RowCenter(c.pressedRow);

        QTest::mousePress(viewport, c.button, {}, at);
        EXPECT_EQ(form->ListBox1->count(), c.itemsWhileHeld);
        EXPECT_EQ(SelectedRow(), c.selectedAfter);

        QTest::mouseRelease(viewport, c.button, {}, at);
        EXPECT_EQ(Items(), QStringList({V13, V14}));
        EXPECT_EQ(SelectedRow(), c.selectedAfter);
    }
}

TEST_F(AboutWindowTest, release_notes_follow_the_newest_version_line_in_order) {
    ShowVersionHistory();
    QWidget* const viewport = form->ListBox1->viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, RowCenter(1));
    EXPECT_EQ(Items(), QStringList({V13, V14, QStringLiteral("      v1.4 升级内容："),
                                    QStringLiteral("      修复无1.07K电阻值bug"),
                                    QStringLiteral("      生成电阻组合阻值增多"),
                                    QStringLiteral("      优化Vsense电压输入"),
                                    QStringLiteral("      界面微调")}));

    // Dragging onto a note selects it; releasing removes it and leaves nothing selected, so a
    // later right press shows no notes.
    QTest::mouseMove(viewport, RowCenter(4));
    // With versions in rows 0 and 1, the notes take rows 2 to 6, so row 4 is a note. Had the drag
    // not selected it, the empty selection after the release would have another cause.
    ASSERT_EQ(SelectedRow(), 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCenter(4));
    EXPECT_EQ(Items(), QStringList({V13, V14}));
    EXPECT_EQ(SelectedRow(), -1);

    QTest::mousePress(viewport, Qt::RightButton, {}, RowCenter(0));
    EXPECT_EQ(form->ListBox1->count(), 2);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, RowCenter(0));
}

TEST_F(AboutWindowTest, closing_only_hides_and_the_next_showing_finds_the_window_as_left) {
    windowtest::ShowAndWait(form.get());
    // Typing goes in at the cursor, so it is moved to the end first; the last check looks for
    // "abc" after the closing words.
    form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo1, "abc");
    ShowVersionHistory();
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, RowCenter(0));

    // A QPointer turns null when its object is deleted, which tells a hidden window from a
    // destroyed one before the form is used again.
    QPointer<TForm3> guard(form.get());
    EXPECT_TRUE(form->close());
    ASSERT_TRUE(guard);
    EXPECT_TRUE(form->isHidden());

    windowtest::ShowAndWait(form.get());
    EXPECT_TRUE(form->ListBox1->isVisible());
    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_EQ(form->Button1->text(), Description);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(form->pos(), QPoint(450, 190));

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_TRUE(form->Memo1->toPlainText().endsWith(QStringLiteral("标准的电阻值。abc")));
}

TEST_F(AboutWindowTest, newest_button_opens_the_newest_version_page_and_never_reports_a_failure) {
    const QUrl page = NewestVersionPage();
    // Without this, two equal but invalid addresses could satisfy the comparison below.
    ASSERT_TRUE(page.isValid());
    windowtest::ShowAndWait(form.get());

    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "browser opens" : "browser fails");
        opened.clear();
        openerSucceeds = succeeds;
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        // Lets queued work run, so that a message box opened with a delay would be there for the
        // checks.
        QApplication::processEvents();
        EXPECT_EQ(opened, std::vector<QUrl>{page});
        EXPECT_TRUE(windowtest::RecordedErrors().isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(AboutWindowTest, escape_and_enter_neither_close_the_window_nor_press_a_button) {
    ShowVersionHistory();
    // In a QDialog, keys that the focused child leaves unhandled reach the dialog, where Return
    // presses the default button and Escape rejects. Focus on the list puts that path to the test.
    form->ListBox1->setFocus();

    QTest::keyClick(form->ListBox1, Qt::Key_Return);
    QTest::keyClick(form->ListBox1, Qt::Key_Escape);

    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(form->Button1->text(), Description);
}

// --- the newest-version page -----------------------------------------------------------------

// The page's text as a browser shows it: markup gone, white space run together.
QString VisibleText(const QString& html) {
    QString text = html;
    // A tag becomes a space, not nothing, so that words in neighbouring elements stay apart:
    // "<td>a</td><td>b</td>" ends as "a b".
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return text.simplified();
}

TEST(NewestVersionPage, opens_an_installed_page_with_every_version_and_note_of_the_about_window) {
    std::vector<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    TForm3 about;
    windowtest::ShowAndWait(&about);
    QTest::mouseClick(about.BitBtn2, Qt::LeftButton);
    // Restored before the first check that can leave the test, because the recorder refers to the
    // local `opened`.
    SetUrlOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    if (!opened.front().isLocalFile()) GTEST_SKIP() << "the build names a web page";

    QFile file(opened.front().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString page = VisibleText(QString::fromUtf8(file.readAll()));

    // Each version with its date, and the notes shown while the newest version's line is held.
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    QStringList expected;
    // Appends the rows from `from` to the end. Called with 0 at rest it adds the two versions;
    // called with 2 during the press it adds the five notes, which makes 7.
    const auto listed = [&](int from) {
        for (int row = from; row < about.ListBox1->count(); ++row) {
            expected << about.ListBox1->item(row)->text();
        }
    };
    listed(0);
    ASSERT_EQ(expected.size(), 2);
    QWidget* list = about.ListBox1->viewport();
    const QPoint newest = about.ListBox1->visualItemRect(about.ListBox1->item(1)).center();
    QTest::mousePress(list, Qt::LeftButton, {}, newest);
    listed(2);
    QTest::mouseRelease(list, Qt::LeftButton, {}, newest);
    ASSERT_EQ(expected.size(), 7);
    for (const QString& line : expected) {
        // simplified() brings both sides to the same spacing: the run of blanks between "v1.3" and
        // its date shrinks to one.
        EXPECT_TRUE(page.contains(line.simplified()))
            << line.toStdString() << " not in: " << page.toStdString();
    }
}

}  // namespace
