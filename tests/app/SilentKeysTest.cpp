// Keys that type no character in the main window's fields: Delete with the text X11 attaches to
// it, the caret, page and function keys, and the quit word they must never break.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MainWindowFixture.h"

namespace {

// --- keys that type nothing ----------------------------------------------------------------

struct SilentKey {
    const char* name;
    Qt::Key key;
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

void Press(QWidget* edit, const SilentKey& key) {
    QTest::sendKeyEvent(QTest::Click, edit, key.key, key.text, key.modifiers);
}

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
        edit->setText("12345");
        edit->setCursorPosition(1);
        Press(edit, "Delete");
        EXPECT_EQ(Text(edit), "1345");

        edit->setSelection(1, 2);
        Press(edit, "Delete");
        EXPECT_EQ(Text(edit), "15");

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
    const auto caretAfter = [&](const char* key) {
        Press(edit, key);
        return edit->cursorPosition();
    };
    EXPECT_EQ(caretAfter("Home"), 0);
    EXPECT_EQ(caretAfter("Right"), 1);
    EXPECT_EQ(caretAfter("End"), 3);
    EXPECT_EQ(caretAfter("Left"), 2);
    for (const char* key : {"Insert", "Page Up", "Page Down", "Up", "Down", "F1", "F12"}) {
        EXPECT_EQ(caretAfter(key), 2) << key;
    }
    EXPECT_EQ(Text(edit), "0.8");
}

TEST_F(KeysWithoutCharacter, never_break_the_quit_word) {
    // Each completed word closes the window: every case gets a fresh one.
    const auto freshWindow = [&] {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        windowtest::ShowAndWait(form.get());
    };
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
    EXPECT_TRUE(quitsWith(form->Edit5, SilentKeys.front()));
    freshWindow();
    click(form->RadioButton1);
    EXPECT_TRUE(quitsWith(form->Edit8, SilentKeys.front()));
}

}  // namespace
