/*
 * Drives the real main window through clicks, key presses, resizes and sent Qt events, then reads
 * its widgets to pin down fixed behaviour: start values, sizes in each mode, what the fields
 * accept, and which gestures open the table or enlarge the result list. The fixture is built anew
 * for each test, so the tests share no state, but the steps inside one test build on each other
 * and their order matters. Most begin in the forward mode and click RadioButton1 where they need
 * the reverse mode. Where the window reacts later, as with closing or a running listing, they wait
 * on a condition instead of checking at once.
 */
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>

#include "app/Unit3.h"

#include "tests/app/MainWindowFixture.h"

namespace {

using MainWindow = MainWindowTest;

TEST_F(MainWindow, starts_in_the_forward_mode_with_its_defaults) {
    EXPECT_EQ(form->size(), QSize(622, 266));
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_FALSE(form->RadioButton3->isEnabled());
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_FALSE(form->Memo2->isVisible());
    EXPECT_FALSE(form->Panel3->isVisible());
    for (QLineEdit* e : {form->Edit1, form->Edit2, form->Edit4, form->Edit6, form->Edit7}) {
        EXPECT_EQ(e->text(), "1") << e->objectName().toStdString();
    }
    for (QLineEdit* e : {form->Edit3, form->Edit5, form->Edit8}) EXPECT_TRUE(e->text().isEmpty());
    // An index of -1 is how QComboBox reports that nothing is selected.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->ComboBox2->currentIndex(), -1);
    EXPECT_EQ(Color(form.get()), forms::WindowBackground);
    EXPECT_EQ(Color(form->Edit1), forms::FieldWhite);
    EXPECT_EQ(Color(form->Panel3), forms::PanelTeal);
    EXPECT_EQ(form->windowTitle(), "Rezmora v1.4");
    EXPECT_EQ(form->Button1->text(), "计算");
    EXPECT_FALSE(form->windowIcon().isNull());
}

// The windows ask for the families they were designed with; each must be drawn with the
// installed family it is mapped to first, or the Chinese texts take the wrong glyphs and the
// Latin ones another width.
TEST_F(MainWindow, every_font_the_windows_ask_for_is_drawn_with_its_mapped_family) {
    // Strips a trailing bracketed part with the spaces before it, so "Name [Foundry]" compares as
    // "Name".
    static const QRegularExpression FoundrySuffix(QStringLiteral(R"(\s*\[[^]]*\]$)"));
    TForm3 about;
    // findChildren returns descendants only, so the two windows themselves have to be put in the
    // list first.
    QList<QWidget*> widgets{form.get(), &about};
    widgets += form->findChildren<QWidget*>();
    widgets += about.findChildren<QWidget*>();
    QSet<QString> checked;
    for (QWidget* w : widgets) {
        const QString asked = w->font().family();
        if (asked == QApplication::font(w).family()) continue;  // the platform's, not designed
        // With no substitute registered the list is empty, and the asked family itself must then
        // be the one drawn.
        const QStringList mapped = QFont::substitutes(asked);
        const QString expected = (mapped.isEmpty() ? asked : mapped.first()).toLower();
        // Qt names the family it found with its foundry when several foundries offer it.
        const QString drawn = QFontInfo(w->font()).family().remove(FoundrySuffix).toLower();
        EXPECT_EQ(drawn.toStdString(), expected.toStdString())
            << w->objectName().toStdString() << " asks for " << asked.toStdString();
        // A set counts a family once however many widgets ask for it. Without the final count, a
        // loop that skipped every widget would still pass.
        checked.insert(asked);
    }
    // Every family of the windows' designs was met.
    EXPECT_EQ(checked.size(), 6)
        << QStringList(checked.begin(), checked.end()).join(", ").toStdString();
}

TEST_F(MainWindow, size_rule_holds_in_both_modes) {
    // The forward mode has one fixed size, so both the width of 700 and the height of 300 are
    // undone.
    form->resize(700, 300);
    EXPECT_EQ(form->size(), QSize(622, 266));

    click(form->RadioButton1);
    EXPECT_EQ(form->size(), QSize(622, 296));
    EXPECT_EQ(form->Panel2->y(), 216);
    EXPECT_EQ(form->Memo1->height(), 120);
    EXPECT_TRUE(form->Memo1->isVisible());
    EXPECT_FALSE(form->Panel1->isVisible());

    // In the reverse mode the height is free from 296 up, and the layout follows it: the list is
    // the height less 176 (400 gives 224, 296 gives 120) and Panel2 sits at the height less 80
    // (320 and 216).
    form->resize(622, 400);
    EXPECT_EQ(form->Memo1->height(), 224);
    EXPECT_EQ(form->Panel2->y(), 320);

    // Breaks both limits at once: the width goes back to 622 and the height is raised to the
    // minimum of 296.
    form->resize(640, 250);
    EXPECT_EQ(form->size(), QSize(622, 296));
    EXPECT_EQ(form->Memo1->height(), 120);
    EXPECT_EQ(form->Panel2->y(), 216);

    click(form->RadioButton2);
    EXPECT_EQ(form->size(), QSize(622, 266));
    // The forward mode has its own place for the panel: 184, not the 186 that the height less 80
    // would give.
    EXPECT_EQ(form->Panel2->y(), 184);
    EXPECT_TRUE(form->Panel1->isVisible());
}

TEST_F(MainWindow, reverse_mode_resets_the_tolerance_to_five_percent_on_entry) {
    click(form->RadioButton1);
    EXPECT_TRUE(form->RadioButton3->isEnabled());
    // Moves the choice off RadioButton3 first; otherwise the last check would hold even if
    // entering the mode reset nothing.
    click(form->RadioButton4);
    EXPECT_TRUE(form->RadioButton4->isChecked());
    click(form->RadioButton2);
    EXPECT_FALSE(form->RadioButton4->isEnabled());
    click(form->RadioButton1);
    EXPECT_TRUE(form->RadioButton3->isChecked());
}

TEST_F(MainWindow, resistor_field_takes_typed_kilo_ohms) {
    form->Edit1->clear();
    typeInto(form->Edit1, "4.7k");
    EXPECT_EQ(form->Edit1->text(), "4.7K");
    // Nothing may follow the K, so both characters are dropped.
    typeInto(form->Edit1, "5.");
    EXPECT_EQ(form->Edit1->text(), "4.7K");
    // Position 3 is just before the K. There the 5 is accepted, while a second K and a second
    // point are refused, which leaves 4.75K.
    form->Edit1->setCursorPosition(3);
    QTest::keyClicks(form->Edit1, "5K.");
    EXPECT_EQ(form->Edit1->text(), "4.75K");
    form->Edit1->end(false);
    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form->Edit1->text(), "4.75");

    // Text from an input method passes the same rule: Chinese is swallowed, digits are not.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中1"));
    QApplication::sendEvent(form->Edit1, &commit);
    EXPECT_EQ(form->Edit1->text(), "4.751");
    // The same character again, this time as the text of a key event rather than an input method's
    // commit.
    QTest::sendKeyEvent(QTest::Click, form->Edit1, Qt::Key_unknown, QStringLiteral("中"),
                        Qt::NoModifier);
    EXPECT_EQ(form->Edit1->text(), "4.751");
}

TEST_F(MainWindow, control_characters_are_swallowed_so_ctrl_v_pastes_nothing) {
    // The cursor is put at the end with nothing selected, so a paste that got through would show
    // as 199.
    QApplication::clipboard()->setText("99");
    form->Edit2->setFocus();
    form->Edit2->end(false);
    QTest::keyClick(form->Edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Edit2->text(), "1");
}

TEST_F(MainWindow, vsense_is_copied_to_its_bounds_at_every_key_release) {
    form->Edit4->clear();
    form->Edit4->setFocus();
    // keyClick sends a press and a release; the release does the copying, so the bounds follow
    // even half-typed values such as "0.".
    QTest::keyClick(form->Edit4, '0');
    EXPECT_EQ(form->Edit6->text(), "0");
    QTest::keyClick(form->Edit4, '.');
    EXPECT_EQ(form->Edit7->text(), "0.");
    QTest::keyClick(form->Edit4, '8');
    EXPECT_EQ(form->Edit6->text(), "0.8");
    EXPECT_EQ(form->Edit7->text(), "0.8");
    // Any key release copies, even one that types nothing.
    form->Edit6->setText("0.7");
    QTest::keyClick(form->Edit4, Qt::Key_Left);
    EXPECT_EQ(form->Edit6->text(), "0.8");
}

TEST_F(MainWindow, vout_fields_refuse_typing_in_the_forward_mode) {
    typeInto(form->Edit3, "12");
    QTest::keyClick(form->Edit3, Qt::Key_Backspace);
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    click(form->RadioButton1);
    typeInto(form->Edit3, "3..3");
    EXPECT_EQ(form->Edit3->text(), "3.3");
}

// The word counts only when its letters reach the same field in sequence. Splitting it over two
// fields or pressing Backspace midway breaks it, while a cursor key does not. It works in the
// forward mode too, where these fields refuse text, and the letters never show in the field.
TEST_F(MainWindow, quit_typed_into_one_vout_field_closes_the_window) {
    typeInto(form->Edit3, "qu");
    typeInto(form->Edit8, "it");
    // Gives a close that was posted to the event loop time to happen, so that the check for a
    // visible window means something.
    QTest::qWait(20);
    EXPECT_TRUE(form->isVisible());

    typeInto(form->Edit3, "qu");
    QTest::keyClick(form->Edit3, Qt::Key_Backspace);
    QTest::keyClicks(form->Edit3, "it");
    QTest::qWait(20);
    EXPECT_TRUE(form->isVisible());

    typeInto(form->Edit5, "qu");
    QTest::keyClick(form->Edit5, Qt::Key_Left);
    QTest::keyClicks(form->Edit5, "it");
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); }, 2000));
    EXPECT_TRUE(form->Edit5->text().isEmpty());
}

// Asks the widget for its context menu as a right click would; true when the table menu opened.
bool OffersTableMenu(TForm1* form, QWidget* widget) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &request);
    const bool shown = form->PopupMenu1->isVisible();
    // Hidden again before returning, or the next call would find this menu still open and report
    // true for a widget that offers none.
    form->PopupMenu1->hide();
    return shown;
}

TEST_F(MainWindow, resistor_fields_labels_and_result_list_offer_the_table_menu) {
    // The casts give the braced list a single element type, which the range-based for needs to
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Edit2),
                       static_cast<QWidget*>(form->Label7), static_cast<QWidget*>(form->Label8)}) {
        EXPECT_TRUE(OffersTableMenu(form.get(), w)) << w->objectName().toStdString();
    }
    click(form->RadioButton1);
    // The list is a scroll area, whose viewport is the widget under the mouse, so the request goes
    // there.
    EXPECT_TRUE(OffersTableMenu(form.get(), form->Memo1->viewport()));
    // The counterexample: a field outside the resistor group must not open this menu.
    EXPECT_FALSE(OffersTableMenu(form.get(), form->Edit4));
    // Choosing the item shows the table.
    form->N1->trigger();
    EXPECT_TRUE(form->Memo2->isVisible());
}

TEST_F(MainWindow, reference_table_covers_the_window_and_double_click_returns) {
    form->N1->trigger();
    EXPECT_TRUE(form->Memo2->isVisible());
    EXPECT_TRUE(form->Panel3->isVisible());
    EXPECT_EQ(form->Memo2->geometry(), form->rect());
    EXPECT_EQ(form->Panel3->pos(), QPoint(536, 8));
    // The window may take any size while the table shows.
    form->resize(900, 600);
    EXPECT_EQ(form->size(), QSize(900, 600));
    EXPECT_EQ(form->Memo2->geometry(), form->rect());

    QTest::mouseDClick(form->Memo2->viewport(), Qt::LeftButton);
    EXPECT_FALSE(form->Memo2->isVisible());
    EXPECT_FALSE(form->Panel3->isVisible());
    // Leaving the table puts the size rule back in force, so 900x600 returns to the forward mode's
    // fixed size.
    EXPECT_EQ(form->size(), QSize(622, 266));
}

TEST_F(MainWindow, a_disabled_result_list_is_not_enlarged_by_a_double_click) {
    // Greyed, showing the hint of a search that found nothing.
    setReverseInputs("3.3", "3.2", "3.4", "0.8");
    click(form->Button1);
    // An assertion that ends the test, since a double-click on an enabled list would prove nothing
    // here.
    ASSERT_FALSE(form->Memo1->isEnabled());
    doubleClick(form->Memo1->viewport());
    EXPECT_FALSE(form->IsMemo1Enlarged());
    EXPECT_TRUE(form->Panel2->isVisible());
    EXPECT_FALSE(form->Panel3->isVisible());

    // Greyed during a listing: enlarging would hide the Stop button.
    startFullListing();
    // Starts as true so that the check below fails if the lambda never runs.
    bool enlargedWhileListing = true;
    // Runs as one step while the listing is under way: the double-click has to come before the
    // press of Stop, because the list is enabled again once the listing ends.
    const auto doubleClickAndStop = [&] {
        doubleClick(form->Memo1->viewport());
        enlargedWhileListing = form->IsMemo1Enlarged();
        click(form->Button1);
    };
    ASSERT_TRUE(
        ActWhen([&] { return listing(); }, doubleClickAndStop, [&] { return listingDone(); }));
    EXPECT_FALSE(enlargedWhileListing);

    // Enabled again by the listing's end: now it enlarges.
    doubleClick(form->Memo1->viewport());
    EXPECT_TRUE(form->IsMemo1Enlarged());
    EXPECT_FALSE(form->Panel2->isVisible());
}

TEST_F(MainWindow, enlarged_result_list_survives_the_table_and_restores_its_place) {
    click(form->RadioButton1);
    form->Memo1->setPlainText("R1 = 1K");
    form->resize(622, 350);
    const QRect before = form->Memo1->geometry();

    QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton);
    EXPECT_TRUE(form->IsMemo1Enlarged());
    EXPECT_EQ(form->Memo1->geometry(), form->rect());
    EXPECT_FALSE(form->Panel2->isVisible());
    EXPECT_TRUE(form->Panel3->isVisible());

    // Opens the table on top of the enlarged list; closing it must return to that state, not to
    // the normal layout.
    form->N1->trigger();
    QTest::mouseDClick(form->Memo2->viewport(), Qt::LeftButton);
    EXPECT_TRUE(form->IsMemo1Enlarged());
    EXPECT_TRUE(form->Panel3->isVisible());

    form->resize(622, 400);  // a height change while enlarged carries over
    QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton);
    EXPECT_FALSE(form->IsMemo1Enlarged());
    EXPECT_FALSE(form->Panel3->isVisible());
    EXPECT_TRUE(form->Panel2->isVisible());
    // Only the corner is compared with the earlier geometry. The height must follow the resize
    // made while enlarged: 224, not the 174 that went with the old height of 350.
    EXPECT_EQ(form->Memo1->pos(), before.topLeft());
    EXPECT_EQ(form->Memo1->height(), 400 - 176);
    EXPECT_EQ(form->Panel2->y(), 400 - 80);
}

}  // namespace
