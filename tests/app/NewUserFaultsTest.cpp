// Faults a new user meets in the windows: keys that type nothing, the colours a marked combo box
// and the group boxes show, result lines that must fit one row, the edits' context menus, and
// the page the About window's newest-version button opens.

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QMenu>
#include <QRawFont>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "MainWindowFixture.h"
#include "app/Unit3.h"

namespace {

// --- keys that type nothing ----------------------------------------------------------------

struct SilentKey {
    // Both the lookup key for Press and the label in failure messages. The first match wins, so a
    // new row needs a name of its own.
    const char* name;
    Qt::Key key;
    // Sets the three Delete rows apart, which share one key and one text.
    Qt::KeyboardModifiers modifiers;
    QString text;  // what the platform attaches to the key
};

// The texts X11 attaches: DEL to Delete, on the keypad and with Shift too; nothing to the rest.
const std::vector<SilentKey> SilentKeys = {
    {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, QStringLiteral("\x7f")},
    {"keypad Delete", Qt::Key_Delete, Qt::KeypadModifier, QStringLiteral("\x7f")},
    {"Insert", Qt::Key_Insert, Qt::NoModifier, QString()},
    {"Home", Qt::Key_Home, Qt::NoModifier, QString()},
    {"End", Qt::Key_End, Qt::NoModifier, QString()},
    {"Page Up", Qt::Key_PageUp, Qt::NoModifier, QString()},
    {"Page Down", Qt::Key_PageDown, Qt::NoModifier, QString()},
    {"Left", Qt::Key_Left, Qt::NoModifier, QString()},
    {"Right", Qt::Key_Right, Qt::NoModifier, QString()},
    {"Up", Qt::Key_Up, Qt::NoModifier, QString()},
    {"Down", Qt::Key_Down, Qt::NoModifier, QString()},
    {"F1", Qt::Key_F1, Qt::NoModifier, QString()},
    {"F12", Qt::Key_F12, Qt::NoModifier, QString()},
};

using KeysWithoutCharacter = MainWindowTest;

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Sends a press and a release that carry the table's text, so the edit sees the event as the
// platform would deliver it.
void Press(QWidget* edit, const SilentKey& key) {
    QTest::sendKeyEvent(QTest::Click, edit, key.key, key.text, key.modifiers);
}

// An unknown name is recorded as a fatal failure, but FAIL leaves only this function; the calling
// test goes on with its next line.
void Press(QWidget* edit, std::string_view name) {
    for (const SilentKey& key : SilentKeys) {
        if (name == key.name) return Press(edit, key);
    }
    FAIL() << "no key " << name;
}

TEST_F(KeysWithoutCharacter, delete_removes_text_in_every_field_with_the_x11_text_attached) {
    // Forward mode: the Vout fields swallow every typed character there, backspace included.
    for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5,
                            form->Edit6, form->Edit7, form->Edit8}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        // With the caret after the "1", Delete takes the "2" and leaves "1345".
        edit->setText("12345");
        edit->setCursorPosition(1);
        Press(edit, "Delete");
        EXPECT_EQ(Text(edit), "1345");

        // Start 1, length 2 selects the "34" of "1345", so Delete must remove the selection as a
        // whole and leave "15".
        edit->setSelection(1, 2);
        Press(edit, "Delete");
        EXPECT_EQ(Text(edit), "15");

        // Emptied first, so that the "5" found below can only have come from this round's
        // Shift+Delete and not from the field before.
        QApplication::clipboard()->clear();
        edit->setSelection(1, 1);
        Press(edit, "Shift+Delete");
        EXPECT_EQ(Text(edit), "1");
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "5");

        edit->setCursorPosition(0);
        Press(edit, "keypad Delete");
        EXPECT_EQ(Text(edit), "");
    }
}

TEST_F(KeysWithoutCharacter, caret_keys_move_the_caret_and_page_and_function_keys_change_nothing) {
    QLineEdit* edit = form->Edit6;
    edit->setFocus();
    edit->setText("0.8");
    // The steps build on each other, as each key starts from the caret the one before left. "0.8"
    // has caret positions 0 to 3.
    const auto caretAfter = [&](const char* key) {
        Press(edit, key);
        return edit->cursorPosition();
    };
    EXPECT_EQ(caretAfter("Home"), 0);
    EXPECT_EQ(caretAfter("Right"), 1);
    EXPECT_EQ(caretAfter("End"), 3);
    EXPECT_EQ(caretAfter("Left"), 2);
    // The caret waits at 2, neither at the start nor at the end, so a jump to either side would
    // show.
    for (const char* key : {"Insert", "Page Up", "Page Down", "Up", "Down", "F1", "F12"}) {
        EXPECT_EQ(caretAfter(key), 2) << key;
    }
    EXPECT_EQ(Text(edit), "0.8");
}

TEST_F(KeysWithoutCharacter, never_break_the_quit_word) {
    // Each completed word closes the window: every case gets a fresh one.
    const auto freshWindow = [&] {
        // The new window is built before the assignment destroys the old one. Form1 does not own
        // the window and must be pointed at the new one, or it would keep the address of a deleted
        // form.
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        windowtest::ShowAndWait(form.get());
    };
    // The silent key falls between the two halves of the word. The window must still close, even
    // after keys that would move a caret, and the wait is bounded so that a broken word fails
    // instead of hanging.
    const auto quitsWith = [&](QLineEdit* edit, const SilentKey& key) {
        typeInto(edit, "qu");
        Press(edit, key);
        QTest::keyClicks(edit, "it");
        return WaitUntil([&] { return !form->isVisible(); }, 2000);
    };
    for (const SilentKey& key : SilentKeys) {
        freshWindow();
        EXPECT_TRUE(quitsWith(form->Edit3, key)) << key.name;
    }
    // Delete in the other Vout fields, in the forward and in the reverse mode.
    freshWindow();
    // front() is the plain Delete row, so that row has to stay first in the table.
    EXPECT_TRUE(quitsWith(form->Edit5, SilentKeys.front()));
    freshWindow();
    click(form->RadioButton1);
    EXPECT_TRUE(quitsWith(form->Edit8, SilentKeys.front()));
}

// --- colours on the screen -----------------------------------------------------------------

using ColoursOnScreen = MainWindowTest;

const QColor Pink(255, 224, 224);
const QColor White(255, 255, 255);
const QColor Ground(236, 233, 216);

// As text, a failed comparison prints the three channel values.
std::string Rgb(const QColor& c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// What the widget shows, read back in its own (logical) coordinates.
class Picture {
public:
    // The picture is taken once, here. After the widget changes, a new Picture is needed to see
    // it.
    explicit Picture(QWidget* widget) : image_(widget->grab().toImage()) {}

    QColor at(int x, int y) const {
        // The grabbed image is in device pixels: at a ratio of 1.5 the logical point (10, 4) is
        // read at pixel (15, 6).
        const qreal ratio = image_.devicePixelRatio();
        return image_.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    }

    // The share of the area's pixels that have exactly the colour.
    double share(const QRect& area, const QColor& colour) const {
        const qreal ratio = image_.devicePixelRatio();
        const QRect pixels(static_cast<int>(area.x() * ratio), static_cast<int>(area.y() * ratio),
                           static_cast<int>(area.width() * ratio),
                           static_cast<int>(area.height() * ratio));
        int same = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence the <= in both
        // loops.
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                same += image_.pixelColor(x, y) == colour;
            }
        }
        // An area without pixels gives 0/0, which is NaN and fails the callers' EXPECT_GE and
        // EXPECT_GT rather than passing as a match.
        return static_cast<double>(same) / (pixels.width() * pixels.height());
    }

private:
    QImage image_;
};

// The face of a drop-down list: where it shows its text, beside the arrow.
QRect Face(QComboBox* combo) {
    // The style computes the rectangle from the option alone, so it needs the combo's size and
    // state, and whether it is editable. The result is in the combo's own coordinates, the same
    // ones Picture takes.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, combo);
}

// Scaled up, the frame's smoothed edge may reach into the face's outermost device pixels.
constexpr double Solid = 0.95;

TEST_F(ColoursOnScreen, combo_box_marked_for_a_missing_tolerance_is_solid_pink_until_chosen) {
    click(form->Button1);
    for (QComboBox* combo : {form->ComboBox1, form->ComboBox2}) {
        EXPECT_GE(Picture(combo).share(Face(combo), Pink), Solid)
            << combo->objectName().toStdString();
    }

    form->ComboBox1->setFocus();
    // Down chooses an entry from the keyboard; the assertion below makes sure a tolerance really
    // is chosen before the colours are judged.
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    ASSERT_EQ(form->ComboBox1->currentText(), "5%");
    // The text "5%" covers part of the face; the rest is white.
    EXPECT_GT(Picture(form->ComboBox1).share(Face(form->ComboBox1), White), 0.6);
    // Choosing in one box must clear that box's mark only.
    EXPECT_GE(Picture(form->ComboBox2).share(Face(form->ComboBox2), Pink), Solid);
}

TEST_F(ColoursOnScreen, group_boxes_show_the_window_colour_inside) {
    click(form->RadioButton1);
    for (QGroupBox* box : {form->GroupBox1, form->GroupBox2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const Picture picture(box);
        const int w = box->width();
        const int h = box->height();
        // One point near each of the left, right and bottom edges. In a box 100 wide, w - 5 is
        // column 95, four short of the last one, 99. The top is left out because the caption is
        // there.
        for (const QPoint inside : {QPoint(4, h / 2), QPoint(w - 5, h / 2), QPoint(w / 2, h - 5)}) {
            EXPECT_EQ(Rgb(picture.at(inside.x(), inside.y())), Rgb(Ground))
                << inside.x() << ", " << inside.y();
        }
    }
}

TEST_F(ColoursOnScreen, tolerance_caption_sits_on_the_frame_line_clear_of_the_buttons) {
    QGroupBox* box = form->GroupBox2;
    const Picture picture(box);

    // The top line, read right of the caption: its first and last row.
    const int right = box->width() - 5;
    // Scans down this column past the ground colour to the first row of the line. If there is no
    // line, lineTop ends at the box's height and the assertion below stops the test.
    int lineTop = 0;
    while (lineTop < box->height() && picture.at(right, lineTop) == Ground) ++lineTop;
    int lineBottom = lineTop;
    // Extends over the following rows that are not ground; a line one pixel thick ends with
    // lineBottom equal to lineTop.
    while (lineBottom + 1 < box->height() && picture.at(right, lineBottom + 1) != Ground) {
        ++lineBottom;
    }
    ASSERT_LT(lineTop, box->height() / 2);

    // The caption's glyphs: rows with ink under the caption but not all across it (the line).
    const int captionLeft = 8 + 2;
    // Two pixels are trimmed from each end of the measured title, which is taken to start at x =
    // 8.
    const int captionRight = 8 + QFontMetrics(box->font()).horizontalAdvance(box->title()) - 2;
    int inkTop = -1;
    int inkBottom = -1;
    for (int y = 0; y < box->height() / 2; ++y) {
        int ink = 0;
        for (int x = captionLeft; x <= captionRight; ++x) ink += picture.at(x, y) != Ground;
        // From captionLeft to captionRight there is one column more than their difference. With 10
        // and 40 that is 31 columns: a row with 31 inked pixels is the line and is left out, one
        // with 30 counts as glyphs.
        if (ink > 0 && ink <= captionRight - captionLeft) {
            if (inkTop < 0) inkTop = y;
            inkBottom = y;
        }
    }
    // The caption must reach above and below the line. If no glyph row was found, inkTop is -1 and
    // passes here, but inkBottom is also -1 and fails the next check.
    EXPECT_LT(inkTop, lineTop);
    EXPECT_GT(inkBottom, lineBottom);
    // y() is relative to the button's parent, so this comparison holds for a button placed
    // directly in the box.
    EXPECT_LT(lineBottom, form->RadioButton3->y());
}

// --- result lines ----------------------------------------------------------------------------

using ResultList = MainWindowTest;

TEST_F(ResultList, every_line_of_a_full_one_percent_listing_fits_one_row) {
    startFullListing();
    ASSERT_TRUE(WaitUntil([&] { return listingDone(); }, 60000));
    QStringList lines = memoLines();
    // 4560 result lines and the closing message. The exact count also ensures that the list is not
    // empty when the widest line is dereferenced below.
    ASSERT_EQ(lines.size(), 4561);
    lines.removeLast();  // the too-many message is prose, free to wrap

    QPlainTextEdit* memo = form->Memo1;
    ASSERT_EQ(memo->width(), 330);
    // Text may use the viewport less the document's margin on both sides; a line wider than this
    // would wrap.
    const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
    const QFontMetricsF metrics(memo->font());
    // Compares by drawn width, since the line with the most characters need not be the widest.
    const auto narrower = [&](const QString& a, const QString& b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    };
    const auto widest = std::max_element(lines.begin(), lines.end(), narrower);
    EXPECT_LE(metrics.horizontalAdvance(*widest), room) << widest->toStdString();

    // And the list itself lays each one out in a single row.
    QTextBlock block = memo->document()->firstBlock();
    // Index and block advance together. As lines lost its last entry, the loop ends before the
    // message's block.
    for (int i = 0; i < lines.size(); ++i, block = block.next()) {
        // Called for its side effect: the plain text layout lays blocks out on demand, and one not
        // yet laid out would report no lines.
        memo->document()->documentLayout()->blockBoundingRect(block);
        ASSERT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
}

TEST_F(ResultList, chinese_hint_is_drawn_in_the_traditional_chinese_serif) {
    setReverseInputs("2", "2", "2", "1");
    click(form->Button1);
    QTextBlock block = form->Memo1->document()->firstBlock();
    const QString hint = block.text();
    ASSERT_TRUE(hint.startsWith(QStringLiteral("没有合适的电阻组合")));
    form->Memo1->document()->documentLayout()->blockBoundingRect(block);
    for (int i = 0; i < hint.size(); ++i) {
        // Skips characters below the CJK blocks, such as digits and Latin punctuation, which may
        // come from another font.
        if (hint.at(i).unicode() < 0x2E80) continue;
        const QList<QGlyphRun> runs = block.layout()->glyphRuns(i, 1);
        ASSERT_EQ(runs.size(), 1) << i;
        // The raw font is the one really used for the glyph after any fallback, not the one the
        // widget asked for.
        const QRawFont font = runs.first().rawFont();
        EXPECT_EQ(font.familyName().toLower().toStdString(), "noto serif cjk tc") << i;
        EXPECT_TRUE(font.supportsCharacter(hint.at(i))) << i;
    }
}

// --- the edits' context menu ------------------------------------------------------------------

using EditMenu = MainWindowTest;

// Asks for the edit's context menu as a right click would; the menu that opened, if any.
QMenu* OpenMenu(QWidget* edit) {
    const QPoint inside(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
    QApplication::sendEvent(edit, &request);
    // Null both when nothing popped up and when the popup is not a QMenu. The caller has to close
    // the menu it gets.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Matches the whole text, including the & that marks the mnemonic; null when there is no such
// item.
QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// Clicks the item; true when it could be clicked.
bool Choose(QWidget* edit, const QString& text) {
    QMenu* menu = OpenMenu(edit);
    if (menu == nullptr) return false;
    QAction* action = Item(menu, text);
    // Read before the click, because the menu and its actions may change once the item has acted.
    const bool enabled = action != nullptr && action->isEnabled();
    if (enabled) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    } else {
        // An absent or greyed item leaves the menu open, and it would still be the active popup at
        // the next OpenMenu.
        menu->close();
    }
    return enabled;
}

const QString Undo = QStringLiteral("撤消(&U)");
const QString Cut = QStringLiteral("剪切(&T)");
const QString Copy = QStringLiteral("复制(&C)");
const QString Paste = QStringLiteral("粘贴(&P)");
const QString Delete = QStringLiteral("删除(&D)");
const QString SelectAll = QStringLiteral("全选(&A)");

TEST_F(EditMenu, voltage_fields_offer_it_in_chinese_without_shortcut_hints) {
    for (QLineEdit* edit :
         {form->Edit3, form->Edit4, form->Edit5, form->Edit6, form->Edit7, form->Edit8}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        QMenu* menu = OpenMenu(edit);
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            items << action->text();
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        }
        menu->close();
        // Joined into one string, the comparison checks the order as well as the items, and a
        // failure prints both lists.
        const QStringList expected{Undo, Cut, Copy, Paste, Delete, SelectAll};
        EXPECT_EQ(items.join(" | ").toStdString(), expected.join(" | ").toStdString());
    }
}

TEST_F(EditMenu, items_act_past_the_key_rules_and_grey_where_they_cannot) {
    QLineEdit* edit = form->Edit6;
    edit->setFocus();
    // setText clears the undo history and end(false) selects nothing, so Undo, Cut, Copy and
    // Delete all start out grey.
    edit->setText("1");
    edit->end(false);
    QApplication::clipboard()->setText("0.85");

    EXPECT_FALSE(Choose(edit, Undo));
    EXPECT_FALSE(Choose(edit, Cut));
    EXPECT_FALSE(Choose(edit, Copy));
    EXPECT_FALSE(Choose(edit, Delete));
    EXPECT_TRUE(Choose(edit, SelectAll));
    EXPECT_EQ(edit->selectedText().toStdString(), "1");
    // With everything selected already, the item has nothing left to do and turns grey.
    EXPECT_FALSE(Choose(edit, SelectAll));

    // The "1" is still selected, so the paste replaces it, and a single Undo brings it back.
    EXPECT_TRUE(Choose(edit, Paste));
    EXPECT_EQ(Text(edit), "0.85");
    EXPECT_TRUE(Choose(edit, Undo));
    EXPECT_EQ(Text(edit), "1");

    edit->selectAll();
    // Copy puts "1" in place of "0.85" on the clipboard and keeps the selection, which the Delete
    // after it relies on. The later Paste then gives "1".
    EXPECT_TRUE(Choose(edit, Copy));
    EXPECT_TRUE(Choose(edit, Delete));
    EXPECT_EQ(Text(edit), "");
    EXPECT_FALSE(Choose(edit, SelectAll));
    EXPECT_TRUE(Choose(edit, Paste));
    EXPECT_EQ(Text(edit), "1");
    edit->selectAll();
    EXPECT_TRUE(Choose(edit, Cut));
    EXPECT_EQ(Text(edit), "");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1");
}

TEST_F(EditMenu, resistor_fields_keep_the_table_menu) {
    for (QLineEdit* edit : {form->Edit1, form->Edit2}) {
        QMenu* menu = OpenMenu(edit);
        // Compares the pointers: it must be the form's own menu object, not one that looks like
        // it.
        EXPECT_EQ(menu, form->PopupMenu1) << edit->objectName().toStdString();
        if (menu != nullptr) menu->close();
    }
}

// --- the newest-version page -----------------------------------------------------------------

// The page's text as a browser shows it: markup gone, white space run together.
QString VisibleText(const QString& html) {
    QString text = html;
    // Each tag becomes a space, not nothing, so that text in neighbouring cells stays apart;
    // simplified() then merges the surplus spaces.
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return text.simplified();
}

TEST(NewestVersionPage, opens_an_installed_page_with_every_version_and_note_of_the_about_window) {
    std::vector<QUrl> opened;
    // The opener is shared by the whole program and this one refers to the local vector. It is put
    // back before the first assertion, which could leave the test early.
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    TForm3 about;
    windowtest::ShowAndWait(&about);
    QTest::mouseClick(about.BitBtn2, Qt::LeftButton);
    SetUrlOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    if (!opened.front().isLocalFile()) GTEST_SKIP() << "the build names a web page";

    QFile file(opened.front().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString page = VisibleText(QString::fromUtf8(file.readAll()));

    // Each version with its date, and the notes shown while the newest version's line is held.
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    QStringList expected;
    // Appends the texts of the rows from the given one to the end, so the second call adds only
    // the rows that appear during the press.
    const auto listed = [&](int from) {
        for (int row = from; row < about.ListBox1->count(); ++row) {
            expected << about.ListBox1->item(row)->text();
        }
    };
    listed(0);
    ASSERT_EQ(expected.size(), 2);
    QWidget* list = about.ListBox1->viewport();
    // Row 1 holds the newest version. Its position is taken before the press, which adds rows to
    // the list.
    const QPoint newest = about.ListBox1->visualItemRect(about.ListBox1->item(1)).center();
    QTest::mousePress(list, Qt::LeftButton, {}, newest);
    // The notes have to be read between press and release, as they show only while the button is
    // down.
    listed(2);
    QTest::mouseRelease(list, Qt::LeftButton, {}, newest);
    // Two version lines and five notes; a new version or note changes this number.
    ASSERT_EQ(expected.size(), 7);
    for (const QString& line : expected) {
        EXPECT_TRUE(page.contains(line.simplified()))
            << line.toStdString() << " not in: " << page.toStdString();
    }
}

}  // namespace
