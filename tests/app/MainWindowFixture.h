#pragma once
// A fresh main window per test, shown offscreen, with the result list emptied.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "app/CalculationState.h"
#include "app/ThreadM.h"
#include "app/Unit1.h"
#include "forms/Colors.h"
#include "tests/app/WindowTestEnvironment.h"

class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        PairResults.clear();
        windowtest::RecordedErrors().clear();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        windowtest::ShowAndWait(form.get());
    }

    void TearDown() override {
        form.reset();
        Form1 = nullptr;
        EXPECT_TRUE(windowtest::RecordedErrors().isEmpty() || errorsExpected_)
            << windowtest::RecordedErrors().join(" | ").toStdString();
    }

    void expectErrors() { errorsExpected_ = true; }

    // Runs the event loop (which, unlike QTest::qWait, wakes at once for the worker's calls)
    // until the condition holds or the time is up.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (condition() || timer.elapsed() > timeoutMs) loop.quit();
        });
        poll.start(1);
        if (!condition()) loop.exec();
        return condition();
    }

    // Carries out the action as soon as the condition holds, checked before every event the
    // application delivers (the worker's calls included), then runs the event loop until done.
    // Polling alone could miss a short state: a listing may run from start to end within one
    // round of posted events.
    static bool ActWhen(const std::function<bool()>& condition, const std::function<void()>& action,
                        const std::function<bool()>& done, int timeoutMs = 20000) {
        struct Watcher : QObject {
            std::function<bool()> condition;
            std::function<void()> action;
            bool started = false;
            // Set once the action has returned: an action that waits for the worker runs
            // events itself, and done() must not be judged halfway through it.
            bool acted = false;
            bool eventFilter(QObject*, QEvent*) override {
                if (!started && condition()) {
                    started = true;
                    action();
                    acted = true;
                }
                return false;
            }
        } watcher;
        watcher.condition = condition;
        watcher.action = action;
        qApp->installEventFilter(&watcher);
        const bool finished = WaitUntil([&] { return watcher.acted && done(); }, timeoutMs);
        qApp->removeEventFilter(&watcher);
        return finished;
    }

    bool listing() const { return form->Button1->text() == QStringLiteral("停止"); }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // A double-click as the window system delivers it: two clicks on the window at the
    // widget's centre, which Qt itself turns into a double-click for whatever lies there.
    void doubleClick(QWidget* widget) {
        const QPoint at = widget->mapTo(form.get(), widget->rect().center());
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, at);
    }

    void typeInto(QLineEdit* edit, const QString& keys) {
        edit->setFocus();
        QTest::keyClicks(edit, keys);
    }

    void setReverseInputs(const char* vout, const char* voutMin, const char* voutMax,
                          const char* vsense, bool onePercent = false) {
        if (!form->RadioButton1->isChecked()) click(form->RadioButton1);
        form->Edit3->setText(vout);
        form->Edit5->setText(voutMin);
        form->Edit8->setText(voutMax);
        form->Edit4->setText(vsense);
        form->Edit6->setText(vsense);
        form->Edit7->setText(vsense);
        (onePercent ? form->RadioButton4 : form->RadioButton3)->setChecked(true);
    }

    // Calculate with the 1 % window that fills the whole list: the longest listing there is.
    void startFullListing() {
        setReverseInputs("2", "1", "3", "1", true);
        click(form->Button1);
    }

    bool listingDone() const {
        return form->Button1->text() == QStringLiteral("计算") &&
               form->CurrentWorker() != nullptr && form->CurrentWorker()->isFinished() &&
               form->Memo1->isEnabled();
    }

    QStringList memoLines() const {
        const QString text = form->Memo1->toPlainText();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

    static forms::TColor Color(const QWidget* w) { return forms::ColorOf(w); }

private:
    bool errorsExpected_ = false;
};
