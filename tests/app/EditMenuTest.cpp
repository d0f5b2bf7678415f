// The main window's fields' context menus: Chinese items without shortcut hints, items that act
// past the key rules and grey where they cannot, and the resistor fields' table menu.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <string>

#include "MainWindowFixture.h"

namespace {

// --- the edits' context menu ------------------------------------------------------------------

using EditMenu = MainWindowTest;

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Asks for the edit's context menu as a right click would; the menu that opened, if any.
QMenu* OpenMenu(QWidget* edit) {
    // The same point is given in the edit's own coordinates and in screen coordinates, since the
    // event carries both. sendEvent delivers at once, so the popup can be looked up straight after
    // it; the cast gives null when no popup is open or the popup is no QMenu.
    const QPoint inside(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
    QApplication::sendEvent(edit, &request);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The text must match exactly, the mnemonic such as "(&U)" included; null when the menu has no
// such item.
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
    // The null test comes first, so a missing item counts the same as a greyed one.
    const bool enabled = action != nullptr && action->isEnabled();
    if (enabled) {
        // A real click at the item's centre, in the menu's own coordinates, goes through the menu
        // as the user's would, where triggering the action directly would bypass it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    } else {
        // A menu left open would still be the active popup when the next OpenMenu looks for one.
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
        // Separators carry no text to compare. The joined strings check wording, number and order
        // of the items in one go.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            items << action->text();
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        }
        menu->close();
        const QStringList expected{Undo, Cut, Copy, Paste, Delete, SelectAll};
        EXPECT_EQ(items.join(" | ").toStdString(), expected.join(" | ").toStdString());
    }
}

TEST_F(EditMenu, items_act_past_the_key_rules_and_grey_where_they_cannot) {
    QLineEdit* edit = form->Edit6;
    edit->setFocus();
    // setText also clears the field's undo history, and end(false) leaves nothing selected, so
    // Undo, Cut, Copy and Delete have nothing to act on below.
    edit->setText("1");
    edit->end(false);
    QApplication::clipboard()->setText("0.85");

    EXPECT_FALSE(Choose(edit, Undo));
    EXPECT_FALSE(Choose(edit, Cut));
    EXPECT_FALSE(Choose(edit, Copy));
    EXPECT_FALSE(Choose(edit, Delete));
    EXPECT_TRUE(Choose(edit, SelectAll));
    EXPECT_EQ(edit->selectedText().toStdString(), "1");
    // With the whole text already selected there is nothing more to select.
    EXPECT_FALSE(Choose(edit, SelectAll));

    // The paste replaces the selected "1", and a single Undo must bring it back.
    EXPECT_TRUE(Choose(edit, Paste));
    EXPECT_EQ(Text(edit), "0.85");
    EXPECT_TRUE(Choose(edit, Undo));
    EXPECT_EQ(Text(edit), "1");

    edit->selectAll();
    // Copy puts "1" in the clipboard in place of "0.85", which is why the later Paste into the
    // emptied field gives "1".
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
        EXPECT_EQ(menu, form->PopupMenu1) << edit->objectName().toStdString();
        // EXPECT_EQ does not stop the test, hence the null check. Both fields share this one menu,
        // so it is closed before the second field is asked.
        if (menu != nullptr) menu->close();
    }
}

}  // namespace
