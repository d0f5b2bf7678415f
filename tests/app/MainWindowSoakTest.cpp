// A seeded run of random actions on the real main window: clicks, typed keys and pastes, mode
// switches, Calculate and Stop, menus, double-clicks, resizes and the About window, all through
// the window system's events. After each action the window must hold its invariants. Every run
// takes the same seed, so that a suite that passed once (in CI too) passes again unless the
// program changed: REZMORA_SOAK_SEED=N takes seed N instead, and REZMORA_SOAK_SEED=random a new
// one each run. Every run prints its seed, and a failure the last actions.

#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <charconv>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/Unit3.h"
#include "core/FrameworkError.h"
#include "core/NumberConversion.h"
#include "core/ReverseSearch.h"
#include "tests/app/MainWindowFixture.h"

namespace {

// Sanitizers slow every event down several times; fewer actions keep the run to seconds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int ActionCount = 600;
#else
constexpr int ActionCount = 1500;
#endif

// What the result list may show: exactly a text, or any beginning of a listing.
struct MemoExpectation {
    QString text;
    bool prefixOnly = false;

    bool allows(const QString& shown) const {
        return prefixOnly ? text.startsWith(shown) : shown == text;
    }
};

// Texts a user might paste: numbers in forms the fields refuse, out of range, or not at all.
const char* const AwkwardTexts[] = {
    "",     "3.3",   "0",      ".",         "K",
    "1K5",  "1e400", "1e-400", "-1",        "1.2.3",
    " 2 ",  "NaN",   "inf",    "0.0000001", "99999999999999999999999",
    "中文", "１２",  "1\n2",   "\t",        "4.7K",
    "0.8",  "3,3",
};

// Field values that lead somewhere: a short listing, the full list, a hint, a range error.
struct Preset {
    const char* vout;
    const char* voutMin;
    const char* voutMax;
    const char* vsense;
};
const Preset Presets[] = {
    {"3.3", "3.0", "3.6", "0.8"}, {"2", "1", "3", "1"},        {"3.3", "3.2", "3.4", "0.8"},
    {"3.3", "3.4", "3.6", "0.8"}, {"5", "4.5", "5.5", "1.25"}, {"1", "0.9", "1.1", "0"},
};

class MainWindowSoak : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        expectErrors();  // pasted text is often no number, and says so in the error box
        about_ = std::make_unique<TForm3>();
        Form3 = about_.get();
        CountPresses();
        // Some menus run their own loop until dismissed (a scroll bar's, for one): a user
        // would press Escape, the run closes whichever popup it finds open twice in a row.
        QObject::connect(&popupGuard_, &QTimer::timeout, [this] {
            QWidget* popup = QApplication::activePopupWidget();
            if (popup != nullptr && popup == lastPopup_) popup->close();
            lastPopup_ = popup;
        });
        popupGuard_.start(100);
    }

    void CountPresses() {
        QObject::connect(form->Button1, &QPushButton::clicked, form.get(), [this] { ++presses_; });
    }

    void TearDown() override {
        popupGuard_.stop();
        Form3 = nullptr;
        about_.reset();
        windowtest::AllowModalWindows(false);
        MainWindowTest::TearDown();
    }

    void Run(unsigned seed) {
        rng_.seed(seed);
        for (int i = 0; i < ActionCount; ++i) {
            const std::string action = Act();
            log_.push_back(std::to_string(i) + ": " + action);
            if (log_.size() > 30) log_.pop_front();
            CheckInvariants();
            if (HasFailure()) {
                std::ostringstream out;
                for (const std::string& line : log_) out << "\n  " << line;
                ADD_FAILURE() << "soak seed " << seed << " failed after action " << i << ":"
                              << out.str();
                return;
            }
        }
        // Leave nothing running: stop a listing and let the worker finish.
        if (listing()) click(form->Button1);
        EXPECT_TRUE(WaitUntil([&] { return Idle(); }));
        CheckInvariants();
        if (HasFailure()) ADD_FAILURE() << "soak seed " << seed << " failed at the end";
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    QWidget* AnyControl() {
        QWidget* const controls[] = {
            form->Edit1,        form->Edit2,        form->Edit3,        form->Edit4,
            form->Edit5,        form->Edit6,        form->Edit7,        form->Edit8,
            form->ComboBox1,    form->ComboBox2,    form->RadioButton1, form->RadioButton2,
            form->RadioButton3, form->RadioButton4, form->Button1,      form->Memo1,
            form->Memo2,        form->Label7,       form->Image10,      form->Panel3,
        };
        return controls[Pick(std::size(controls))];
    }

    QLineEdit* AnyEdit() {
        QLineEdit* const edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4,
                                    form->Edit5, form->Edit6, form->Edit7, form->Edit8};
        return edits[Pick(std::size(edits))];
    }

    // Where a click meant for the widget lands on the window (it may hit whatever covers it).
    QPoint On(QWidget* widget) { return widget->mapTo(form.get(), widget->rect().center()); }

    // Whether a click there reaches the widget itself: shown, uncovered, enabled, and no popup
    // waiting to swallow the click.
    bool Reachable(QWidget* widget) {
        QWidget* hit = form->childAt(On(widget));
        while (hit != nullptr && hit != widget) hit = hit->parentWidget();
        return hit == widget && widget->isEnabled() && QApplication::activePopupWidget() == nullptr;
    }

    void ClickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        if (!form->rect().contains(at)) return;
        const std::optional<MemoExpectation> next = Predict(at);
        const int pressesBefore = presses_;
        QTest::mouseClick(form->windowHandle(), button, {}, at);
        if (next && presses_ != pressesBefore) memo_ = *next;
    }

    void DoubleClickAt(QPoint at) {
        if (!form->rect().contains(at)) return;
        const std::optional<MemoExpectation> next = Predict(at);
        const int pressesBefore = presses_;
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, at);
        if (next && presses_ != pressesBefore) memo_ = *next;
    }

    // What the result list shows after a press of the command button in the reverse mode, if
    // a click there can press it (an open popup may take the first click of a double-click).
    // A Stop, a second press of a double-click, or a Calculate behind a Stop all work on the
    // same fields, locked while a listing runs: each leaves this listing or a beginning of it.
    std::optional<MemoExpectation> Predict(QPoint at) {
        QWidget* hit = form->childAt(at);
        while (hit != nullptr && hit != form->Button1) hit = hit->parentWidget();
        const bool mayPress = hit != nullptr || QApplication::activePopupWidget() != nullptr;
        return mayPress && form->RadioButton1->isChecked() ? PredictReverse() : std::nullopt;
    }

    // Keys go where the window system sends them: to the focused control, or an open popup.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

    std::string TypeKeys() {
        // Digits, the point and K, the quit word's letters, and keys that type nothing.
        static const Qt::Key keys[] = {
            Qt::Key_0,    Qt::Key_1,      Qt::Key_3,    Qt::Key_5,      Qt::Key_8,
            Qt::Key_9,    Qt::Key_Period, Qt::Key_K,    Qt::Key_Q,      Qt::Key_U,
            Qt::Key_I,    Qt::Key_T,      Qt::Key_A,    Qt::Key_Delete, Qt::Key_Backspace,
            Qt::Key_Left, Qt::Key_Right,  Qt::Key_Home, Qt::Key_End,    Qt::Key_Tab,
            Qt::Key_Up,   Qt::Key_Down,
        };
        std::string typed;
        for (int n = 1 + Pick(5); n > 0; --n) {
            const Qt::Key key = keys[Pick(std::size(keys))];
            const Qt::KeyboardModifiers modifiers = Chance(0.1)    ? Qt::ShiftModifier
                                                    : Chance(0.05) ? Qt::ControlModifier
                                                                   : Qt::NoModifier;
            Key(key, modifiers);
            typed += QKeySequence(key | modifiers).toString().toStdString() + " ";
        }
        return "keys " + typed;
    }

    std::string Paste() {
        const char* text = AwkwardTexts[Pick(std::size(AwkwardTexts))];
        QString pasted = QString::fromUtf8(text);
        if (Chance(0.05)) pasted = QString(300, QLatin1Char('7'));
        QApplication::clipboard()->setText(pasted);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        return "paste '" + pasted.left(20).toStdString() + "'";
    }

    std::string CommitFromInputMethod() {
        // An input method serves only a control that takes its text (not a read-only one).
        QWidget* focused = form->focusWidget();
        if (focused == nullptr || !focused->testAttribute(Qt::WA_InputMethodEnabled)) {
            return "input method (nothing to type into)";
        }
        QInputMethodEvent commit;
        commit.setCommitString(Chance(0.5) ? QStringLiteral("中") : QStringLiteral("3中."));
        QApplication::sendEvent(focused, &commit);
        return "input method into " + focused->objectName().toStdString();
    }

    std::string UsePreset() {
        const Preset& p = Presets[Pick(std::size(Presets))];
        if (!form->Edit3->isEnabled()) return "preset skipped (fields locked)";
        form->Edit3->setText(p.vout);
        form->Edit5->setText(p.voutMin);
        form->Edit8->setText(p.voutMax);
        for (QLineEdit* e : {form->Edit4, form->Edit6, form->Edit7}) e->setText(p.vsense);
        return std::string("preset ") + p.vout + " " + p.voutMin + " " + p.voutMax + " " + p.vsense;
    }

    std::string ShowAbout() {
        windowtest::AllowModalWindows(true);
        // Runs inside the About window's modal loop: a few presses there, then its close box.
        const int presses = Pick(4);
        QTimer::singleShot(0, about_.get(), [this, presses] {
            for (int n = presses; n > 0; --n) QTest::mouseClick(about_->Button1, Qt::LeftButton);
            about_->close();
        });
        ClickAt(On(form->Button2));
        windowtest::AllowModalWindows(false);
        return "about";
    }

    std::string UsePopupMenu() {
        if (form->PopupMenu1->isVisible()) {
            if (Chance(0.5)) {
                const QRect item = form->PopupMenu1->actionGeometry(form->N1);
                QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {}, item.center());
                return "choose the table";
            }
            Key(Qt::Key_Escape);
            return "escape the menu";
        }
        QWidget* const offered[] = {form->Edit1, form->Label8, form->Memo1, form->Edit4};
        QWidget* target = offered[Pick(std::size(offered))];
        ClickAt(On(target), Qt::RightButton);
        return "right-click " + target->objectName().toStdString();
    }

    // Types the quit word into a Vout field, when one can take the focus; true if it did.
    bool Quit(std::string& what) {
        QLineEdit* const vouts[] = {form->Edit3, form->Edit5, form->Edit8};
        QLineEdit* field = vouts[Pick(3)];
        if (!Reachable(field)) return false;
        ClickAt(On(field));
        for (Qt::Key k : {Qt::Key_Q, Qt::Key_U, Qt::Key_I, Qt::Key_T}) Key(k);
        what = "quit typed into " + field->objectName().toStdString();
        return true;
    }

    std::string Act() {
        const int kind = Pick(100);
        if (kind < 18) {
            QWidget* target = AnyControl();
            ClickAt(On(target));
            return "click " + target->objectName().toStdString();
        }
        if (kind < 26) {
            const QString caption = form->Button1->text();
            ClickAt(On(form->Button1));
            return "press " + caption.toStdString();
        }
        if (kind < 48) {
            if (Chance(0.5)) ClickAt(On(AnyEdit()));
            return TypeKeys();
        }
        if (kind < 54) return Paste();
        if (kind < 56) return CommitFromInputMethod();
        if (kind < 64) return UsePreset();
        if (kind < 72) {
            QWidget* target = Chance(0.6) ? static_cast<QWidget*>(form->Memo1) : AnyControl();
            DoubleClickAt(On(target));
            return "double-click " + target->objectName().toStdString();
        }
        if (kind < 78) return UsePopupMenu();
        if (kind < 84) {
            const QSize size(300 + Pick(700), 150 + Pick(650));
            form->resize(size);
            return "resize to " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height());
        }
        if (kind < 86) return ShowAbout();
        if (kind < 87 && Chance(0.5)) {
            std::string what = "close box";
            if (Chance(0.5)) {
                if (!Quit(what)) return "quit skipped (no Vout field to type into)";
            } else {
                form->close();
            }
            Reopen();
            return what + ", reopened";
        }
        const int ms = 1 + Pick(15);
        QTest::qWait(ms);
        return "wait " + std::to_string(ms) + " ms";
    }

    // The core's verdict on the reverse fields as they are: nothing (the press stops at an
    // empty or out-of-range field, or an error), the class's hint, or the listing.
    std::optional<MemoExpectation> PredictReverse() const {
        QLineEdit* const inputs[] = {form->Edit3, form->Edit4, form->Edit5,
                                     form->Edit8, form->Edit6, form->Edit7};
        double v[6];
        try {
            for (int i = 0; i < 6; ++i) {
                if (inputs[i]->text().isEmpty()) return std::nullopt;
            }
            for (int i = 0; i < 6; ++i) v[i] = rezmora::StrToFloat(inputs[i]->text().toStdString());
            if (!rezmora::ReverseChecks(v[0], v[2], v[3], v[1], v[4], v[5]).allOk())
                return std::nullopt;
            rezmora::CalculationRecord record;
            record.Vout = v[0];
            record.Vsense = v[1];
            record.VoutMin = v[2];
            record.VoutMax = v[3];
            record.VsMin = v[4];
            record.VsMax = v[5];
            const auto tolerance = form->RadioButton3->isChecked()
                                       ? rezmora::ToleranceClass::Percent5
                                       : rezmora::ToleranceClass::Percent1;
            auto results = std::make_unique<rezmora::TPairResultList>();
            rezmora::ReverseSearch(tolerance, record, *results);
            if (results->count.load() == 0) {
                return MemoExpectation{QString::fromUtf8(rezmora::NoPairHint(tolerance)), false};
            }
            QStringList lines;
            for (std::uint32_t i = 0; i < results->count.load(); ++i) {
                lines << QString::fromStdString(rezmora::ResultLine(results->records[i]));
            }
            if (results->TooManyPairs.load()) lines << QString::fromUtf8(rezmora::TooManyPairsLine);
            return MemoExpectation{lines.join('\n'), true};
        } catch (const rezmora::FrameworkError&) {
            return std::nullopt;
        }
    }

    void Reopen() {
        EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); }, 5000))
            << "the window stayed open";
        const bool workerDone =
            form->CurrentWorker() == nullptr || form->CurrentWorker()->isFinished();
        EXPECT_TRUE(workerDone) << "a worker outlived the window";
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        windowtest::ShowAndWait(form.get());
        CountPresses();
        memo_ = {};
    }

    bool Idle() const {
        return form->Button1->text() == QStringLiteral("计算") &&
               (form->CurrentWorker() == nullptr || form->CurrentWorker()->isFinished());
    }

    void CheckInvariants() {
        QApplication::processEvents();
        ASSERT_TRUE(form->isVisible()) << "the window closed without being asked to";

        const QString caption = form->Button1->text();
        EXPECT_TRUE(caption == QStringLiteral("计算") || caption == QStringLiteral("停止"))
            << caption.toStdString();
        QWidget* const locked[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3,
                                   form->RadioButton4, form->Edit4,        form->Edit6,
                                   form->Edit7,        form->Edit3,        form->Edit5,
                                   form->Edit8};
        for (QWidget* w : locked) {
            if (listing()) {
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " while listing";
            } else if (Idle()) {
                // The class buttons are the reverse mode's. A worker that ends after a Stop
                // still enables them, even when the user has switched to the forward mode
                // meanwhile, so there they may go either way.
                const bool classButton = w == form->RadioButton3 || w == form->RadioButton4;
                if (!classButton || form->RadioButton1->isChecked()) {
                    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " when idle";
                }
            }
        }
        if (listing()) {
            EXPECT_FALSE(form->Memo1->isEnabled()) << "the result list while listing";
            EXPECT_TRUE(form->Button1->isVisible()) << "the Stop button is hidden while listing";
        }

        const QString shown = form->Memo1->toPlainText();
        EXPECT_TRUE(memo_.allows(shown))
            << "the result list shows '" << shown.left(200).toStdString() << "', expected "
            << (memo_.prefixOnly ? "a prefix of '" : "'") << memo_.text.left(200).toStdString()
            << "'";

        if (form->Memo2->isVisible()) {
            EXPECT_EQ(form->Memo2->geometry(), form->rect());
            return;  // the size rule rests while the table shows
        }
        const int height = form->height();
        EXPECT_EQ(form->width(), 622);
        if (form->IsMemo1Enlarged()) {
            EXPECT_EQ(form->Memo1->geometry(), form->rect());
        }
        if (form->RadioButton2->isChecked()) {
            EXPECT_EQ(height, 266);
        } else {
            EXPECT_GE(height, 296);
            EXPECT_EQ(form->Panel2->y(), height - 80);
            if (!form->IsMemo1Enlarged()) {
                EXPECT_EQ(form->Memo1->height(), height - 176);
            }
        }
    }

    std::unique_ptr<TForm3> about_;
    std::mt19937 rng_;
    std::deque<std::string> log_;
    MemoExpectation memo_;
    int presses_ = 0;
    QTimer popupGuard_;
    QPointer<QWidget> lastPopup_;
};

// The seed of a run where REZMORA_SOAK_SEED does not name one.
constexpr unsigned FixedSoakSeed = 1;

// The seed REZMORA_SOAK_SEED asks for; nothing when it holds neither a number nor "random".
std::optional<unsigned> SoakSeed() {
    const char* given = std::getenv("REZMORA_SOAK_SEED");
    if (given == nullptr || *given == '\0') return FixedSoakSeed;
    const std::string_view text(given);
    if (text == "random") return std::random_device{}();
    unsigned seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

TEST_F(MainWindowSoak, random_actions_keep_every_invariant_of_the_window) {
    const std::optional<unsigned> seed = SoakSeed();
    ASSERT_TRUE(seed.has_value()) << "REZMORA_SOAK_SEED='" << std::getenv("REZMORA_SOAK_SEED")
                                  << "' is neither a number nor random";
    std::printf("soak seed %u (replay with REZMORA_SOAK_SEED=%u)\n", *seed, *seed);
    Run(*seed);
}

}  // namespace
