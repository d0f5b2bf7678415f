// The designer's cases in files and its part list: a saved case opens to the same inputs and
// rows, a bad file leaves the inputs alone and says where it breaks, the cases last used come
// latest first, and a part of the regulator library fills the fields, found by a fragment.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <fstream>
#include <memory>
#include <set>

#include "WindowTestEnvironment.h"
#include "app/designer/CaseInputs.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/RegulatorParts.h"
#include "app/designer/RegulatorPicker.h"
#include "design/CaseFile.h"
#include "design/Design.h"
#include "design/RegulatorLibrary.h"
#include "design/TextFormat.h"
#include "tests/app/DesignerFixture.h"
#include "tests/support/TempFiles.h"

namespace {

namespace rd = rezmora::design;
using rezmora::designer::DesignerInputs;
using rezmora::designer::DesignerWindow;
using rezmora::designer::RegulatorPicker;
using rezmora::designer::WindowMode;

// Answers the next message box from inside its modal loop with one of its buttons, and keeps
// what it said.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button) {
        windowtest::AllowModalWindows(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            timer_.stop();
            text = box->text();
            detail = box->informativeText();
            ++shown;
            box->button(button)->click();
        });
        timer_.start(10);
    }
    ~BoxAnswer() { windowtest::AllowModalWindows(false); }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;

    int shown = 0;
    QString text;
    QString detail;

private:
    QTimer timer_;
};

class DesignerFileTest : public windowtest::DesignerFixture {
protected:
    rezmora::testsupport::TempDir dir;
    // No user's library of the machine running the tests: the shipped one alone.
    rezmora::testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", (dir.path() / "data").string()};

    QString file(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }

    const rd::Regulator& part(const char* name) const {
        const rd::Regulator* found =
            rd::FindRegulator(window->widgets().regulatorPicker->library(), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // 12 V +/- 3 % from the library's LM317, E96 at 1 % in table order.
    DesignerInputs partCase() const {
        DesignerInputs in = rezmora::designer::WithPart(DesignerInputs{}, part("LM317"));
        in.vout = "12";
        in.windowPercent = "3";
        const DesignerInputs volts = rezmora::designer::WithWindowMode(in, WindowMode::Volts);
        in.windowLo = volts.windowLo;
        in.windowHi = volts.windowHi;
        in.tol1 = in.tol2 = "1";
        in.sort = "table";
        return in;
    }
};

TEST_F(DesignerFileTest, a_saved_case_opens_to_the_same_inputs_and_rows) {
    const DesignerInputs saved = partCase();
    window->setInputs(saved);
    window->runNow();
    waitForRows();
    const std::vector<rd::DesignRow> rows = window->model()->rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(window->windowTitle(), "Divider designer");

    const QString path = file("psu 12v.toml");
    ASSERT_TRUE(window->saveCaseAs(path));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("psu 12v.toml[*] — Divider designer"));
    EXPECT_FALSE(window->isWindowModified());

    window->resetInputs();
    EXPECT_TRUE(window->isWindowModified());
    {
        BoxAnswer discard(QMessageBox::Discard);
        ASSERT_TRUE(window->openCase(path));
        EXPECT_EQ(discard.shown, 1);
        EXPECT_TRUE(discard.text.contains("psu 12v.toml")) << discard.text.toStdString();
    }
    waitForRows();
    EXPECT_EQ(window->inputs(), saved);
    EXPECT_EQ(window->model()->rows(), rows);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->widgets().regulatorPicker->currentText(), "LM317");

    // Cancel keeps the changes and the open case; Save on closing writes them.
    window->widgets().voutEdit->setText("11");
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        EXPECT_FALSE(window->openCase(path));
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_EQ(window->inputs().vout, "11");
    {
        BoxAnswer save(QMessageBox::Save);
        EXPECT_TRUE(window->close());
        EXPECT_EQ(save.shown, 1);
    }
    EXPECT_EQ(rezmora::designer::FromCaseTexts(rd::ReadCaseFile(path.toStdString())).vout, "11");
}

TEST_F(DesignerFileTest, a_file_that_cannot_be_read_leaves_the_inputs_and_says_where) {
    DesignerInputs typed = partCase();
    typed.vout = "5";
    window->setInputs(typed);
    const std::filesystem::path bad = dir.Write("bad.toml", "vout = 3.3\nwindw = \"4%\"\n");
    for (const QString& path : {QString::fromStdString(bad.string()), file("missing.toml")}) {
        SCOPED_TRACE(path.toStdString());
        BoxAnswer ok(QMessageBox::Ok);
        EXPECT_FALSE(window->openCase(path));
        EXPECT_EQ(ok.shown, 1);
        EXPECT_TRUE(ok.detail.contains(path)) << ok.detail.toStdString();
        EXPECT_EQ(window->inputs(), typed);
        EXPECT_TRUE(window->caseFile().isEmpty());
    }
    {
        BoxAnswer ok(QMessageBox::Ok);
        window->openCase(QString::fromStdString(bad.string()));
        EXPECT_TRUE(ok.detail.contains("bad.toml:2: windw")) << ok.detail.toStdString();
    }

    // Inputs that would not open again are not saved: the message names the input.
    window->widgets().voutEdit->clear();
    {
        BoxAnswer ok(QMessageBox::Ok);
        EXPECT_FALSE(window->saveCaseAs(file("empty.toml")));
        EXPECT_TRUE(ok.detail.contains("vout")) << ok.detail.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(file("empty.toml")));
    window->widgets().voutEdit->setText("5");
    {
        BoxAnswer ok(QMessageBox::Ok);
        EXPECT_FALSE(window->saveCaseAs(file("no such folder/5v.toml")));
        EXPECT_TRUE(ok.detail.contains("cannot be written")) << ok.detail.toStdString();
    }
    EXPECT_TRUE(window->caseFile().isEmpty());
    EXPECT_TRUE(DesignerWindow::recentCases().isEmpty());
}

TEST_F(DesignerFileTest, recent_cases_come_latest_first_and_a_vanished_one_is_dropped) {
    window->setInputs(partCase());
    for (const char* name : {"a.toml", "b.toml", "c.toml"})
        ASSERT_TRUE(window->saveCaseAs(file(name)));
    EXPECT_EQ(DesignerWindow::recentCases(),
              QStringList({file("c.toml"), file("b.toml"), file("a.toml")}));
    ASSERT_TRUE(window->openCase(file("a.toml")));  // nothing changed since: nothing asked
    EXPECT_EQ(DesignerWindow::recentCases(),
              QStringList({file("a.toml"), file("c.toml"), file("b.toml")}));

    // A case that is gone says so when chosen, and leaves the list.
    std::filesystem::remove((dir.path() / "c.toml"));
    auto* recent = window->findChild<QMenu*>("recentMenu");
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    QAction* gone = nullptr;
    for (QAction* action : recent->actions()) {
        if (action->toolTip() == file("c.toml")) gone = action;
    }
    ASSERT_NE(gone, nullptr);
    {
        BoxAnswer ok(QMessageBox::Ok);
        gone->trigger();
        EXPECT_EQ(ok.shown, 1);
        EXPECT_TRUE(ok.text.contains("c.toml")) << ok.text.toStdString();
    }
    EXPECT_EQ(DesignerWindow::recentCases(), QStringList({file("a.toml"), file("b.toml")}));
    EXPECT_EQ(window->caseFile(), file("a.toml"));

    // Eight at most.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(
            window->saveCaseAs(file("a.toml").replace("a.toml", QString("n%1.toml").arg(i))));
    }
    const QStringList many = DesignerWindow::recentCases();
    ASSERT_EQ(many.size(), DesignerWindow::MaxRecentCases);
    EXPECT_TRUE(many.front().endsWith("n9.toml"));
    EXPECT_TRUE(many.back().endsWith("n2.toml"));
}

TEST_F(DesignerFileTest, the_part_list_fills_the_fields_and_finds_parts_by_a_fragment) {
    const rezmora::designer::DesignerWidgets& w = window->widgets();
    RegulatorPicker* picker = w.regulatorPicker;
    ASSERT_EQ(picker->count(), static_cast<int>(picker->library().size()) + 1);
    const DesignerInputs before = partCase();
    window->setInputs(before);

    // Alt+P reaches the list from the keyboard; a fragment of an alias finds its part.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    w.voutEdit->setFocus();
    QTest::keyClick(w.voutEdit, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(picker->hasFocus() || picker->lineEdit()->hasFocus());
    // Tab goes from the topology, which a part sets, to the part and on to its numbers.
    w.topologyCombo->setFocus();
    QTest::keyClick(w.topologyCombo, Qt::Key_Tab);
    EXPECT_TRUE(picker->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == picker);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.vsEdit);
    picker->setFocus();
    QAbstractItemView* found = picker->search()->popup();
    const auto shownNames = [&] {
        QStringList names;
        const QAbstractItemModel* matches = picker->search()->completionModel();
        for (int row = 0; row < matches->rowCount(); ++row) {
            names << matches->index(row, 0).data().toString();
        }
        return names;
    };
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker->lineEdit(), "tps56");
    ASSERT_TRUE(found->isVisible());
    EXPECT_TRUE(shownNames().contains("TPS563200")) << shownNames().join(' ').toStdString();
    // Enter with no match picked takes the first one found.
    QTest::keyClick(found, Qt::Key_Return);
    const rd::Regulator& tps = part(shownNames().front().toStdString().c_str());
    EXPECT_EQ(window->inputs(), rezmora::designer::WithPart(before, tps));
    EXPECT_EQ(picker->currentText(), QString::fromStdString(tps.name));
    EXPECT_TRUE(
        picker->toolTip().contains(QString::fromStdString(tps.source.title).toHtmlEscaped()));

    // Stepping to the second of the 317 family and Enter chooses it.
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker->lineEdit(), "317");
    ASSERT_TRUE(found->isVisible());
    const QStringList family = shownNames();
    ASSERT_GE(family.size(), 2);
    for (const QString& name : family) EXPECT_TRUE(name.contains("317")) << name.toStdString();
    QTest::keyClick(found, Qt::Key_Down);
    QTest::keyClick(found, Qt::Key_Down);
    QTest::keyClick(found, Qt::Key_Return);
    const rd::Regulator& second = part(family[1].toStdString().c_str());
    EXPECT_EQ(window->inputs(), rezmora::designer::WithPart(before, second));

    // A limit typed over: the list says the part no longer runs, and which field left it.
    w.vsMinEdit->setText("1.21");
    EXPECT_TRUE(picker->edited());
    EXPECT_EQ(picker->currentText(), family[1] + " (edited)");
    EXPECT_TRUE(picker->toolTip().contains("Vsense min")) << picker->toolTip().toStdString();
    EXPECT_EQ(window->inputs().regulator, family[1]);
    // The same number with its unit is still the part's.
    w.vsMinEdit->setText(QString::fromStdString(rd::ToChars(second.vref.min)) + " V");
    EXPECT_FALSE(picker->edited());

    // The custom entry keeps the numbers and names no part.
    w.ipinEdit->setText("1u");
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker->lineEdit(), "Custom");
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->inputs().regulator, "");
    EXPECT_EQ(window->inputs().ipin, "1u");
    EXPECT_EQ(picker->currentIndex(), 0);
}

// Every mnemonic of the window, the menu's among them, reaches one control only, in English and
// in Chinese; Alt+F opens the File menu.
// Beside every name the list says whether the datasheet's own example bears the entry out and
// which limits hold at 25 °C only; a proven part's tip gives the example and its stated output.
TEST_F(DesignerFileTest,
       every_part_says_whether_its_example_proves_it_and_which_limits_are_at_25c) {
    RegulatorPicker* picker = window->widgets().regulatorPicker;
    const rd::RegulatorLibrary& library = picker->library();
    ASSERT_FALSE(library.empty());
    bool sawProven = false;
    bool sawAt25 = false;
    for (std::size_t k = 0; k < library.size(); ++k) {
        const rd::Regulator& entry = library[k];
        const QString description =
            picker->itemData(static_cast<int>(k) + 1, RegulatorPicker::DescriptionRole).toString();
        const bool proven = rd::ProvenByExample(entry);
        sawProven = sawProven || proven;
        EXPECT_EQ(description.contains("proven by its datasheet example"), proven)
            << entry.name << ": " << description.toStdString();
        EXPECT_EQ(description.contains("no datasheet example checked"), !proven) << entry.name;
        const std::string at25 = rd::LimitsAt25CText(entry);
        sawAt25 = sawAt25 || !at25.empty();
        EXPECT_EQ(description.contains("25 °C only: " + QString::fromStdString(at25)),
                  !at25.empty())
            << entry.name << ": " << description.toStdString();
        const QString tip = picker->itemData(static_cast<int>(k) + 1, Qt::ToolTipRole).toString();
        if (proven) {
            EXPECT_TRUE(
                tip.contains("R1 = ") &&
                tip.contains(QString::fromStdString(rd::ToChars(entry.example->vout)) + " V"))
                << tip.toStdString();
        } else if (!entry.noExample.empty()) {
            EXPECT_TRUE(tip.contains(QString::fromStdString(entry.noExample).toHtmlEscaped()))
                << tip.toStdString();
        }
    }
    // The shipped library has parts of both kinds, so the checks above looked at each.
    EXPECT_TRUE(sawProven);
    EXPECT_TRUE(sawAt25);
}

TEST_F(DesignerFileTest, every_mnemonic_of_the_window_is_its_own) {
    for (const QLocale& language : {QLocale(QLocale::English), QLocale(QLocale::Chinese)}) {
        SCOPED_TRACE(language.name().toStdString());
        rezmora::designer::UseDesignerLanguage(language);
        QCoreApplication::sendPostedEvents();
        QStringList texts;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) texts << label->text();
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            texts << button->text();
        }
        const QTabWidget* tabs = window->widgets().sideTabs;
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        for (const QAction* menu : window->menuBar()->actions()) texts << menu->text();
        std::set<QKeySequence> keys;
        for (const QString& text : texts) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (key.isEmpty()) continue;
            EXPECT_TRUE(keys.insert(key).second) << text.toStdString();
        }
        EXPECT_GE(keys.size(), 15u);
    }
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
    QCoreApplication::sendPostedEvents();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->widgets().voutEdit->setFocus();
    QTest::keyClick(window->widgets().voutEdit, Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "fileMenu");
    menu->close();
}

// A user's library that does not read leaves the list empty, says why, and the window works.
TEST_F(DesignerFileTest, a_broken_user_library_leaves_the_list_empty_and_says_why) {
    const std::filesystem::path broken =
        dir.Write("data/rezmora/regulators.toml", "[[regulator]]\nname = 3\n");
    window.reset();
    window = std::make_unique<DesignerWindow>();
    windowtest::ShowAndWait(window.get());
    RegulatorPicker* picker = window->widgets().regulatorPicker;
    EXPECT_EQ(picker->count(), 1);
    EXPECT_TRUE(picker->libraryError().contains(QString::fromStdString(broken.string())));
    EXPECT_TRUE(picker->toolTip().contains(QString::fromStdString(broken.string())));
    EXPECT_EQ(picker->currentText(), "Custom (library not read)");
    window->setInputs(DesignerInputs{});
    window->runNow();
    waitForRows();
    EXPECT_GT(window->model()->rowCount(), 0);
}

}  // namespace
