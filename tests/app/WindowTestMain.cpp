/*
 * Runs the GoogleTest suite inside one offscreen application and holds the helpers its tests
 * share. The main function installs the hooks before the first test: error messages go into the
 * list behind RecordedErrors, and a repeating timer reads the flag that AllowModalWindows sets.
 * List, flag and settings folder last for the whole process, so a test finds what earlier ones
 * left there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>

#include "app/board/BoardWindow.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/WorkerRuns.h"
#include "forms/Application.h"
#include "tests/app/WindowTestEnvironment.h"
#include "tests/support/OffscreenApplication.h"

namespace windowtest {

namespace {
bool modalAllowed = false;
}

QStringList& RecordedErrors() {
    static QStringList errors;
    return errors;
}

void AllowModalWindows(bool allow) { modalAllowed = allow; }

void ShowAndWait(QWidget* window) {
    window->show();
    window->activateWindow();
    // A failure here returns from this function only; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

bool WorkersEnded(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    do {
        // All rounds share one time limit: with 45000 of 60000 ms gone, the next wait gets 15000.
        const int left = std::max(0, timeoutMs - static_cast<int>(clock.elapsed()));
        if (!QTest::qWaitFor([] { return rezmora::designer::WorkerRuns::working() == 0; }, left)) {
            return false;
        }
        // An ended run's word to its window, which may start a run that waited for it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (rezmora::designer::WorkerRuns::working() != 0);
    return true;
}

QString SettingsFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

void StartWithFreshDesignerSettings() {
    // A new path reaches only QSettings objects created afterwards, so both calls precede the
    // clearing.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsFolder());
    QSettings(QStringLiteral("rezmora"), QStringLiteral("designer")).clear();
    rezmora::designer::UseDesignerLanguage(QLocale(QLocale::English));
}

}  // namespace windowtest

int main(int argc, char** argv) {
    windowtest::OffscreenApplication app(argc, argv);
    forms::SetApplicationTitle(QStringLiteral("Rezmora v1.3"));
    forms::SetExceptionDisplay(
        [](const QString& message) { windowtest::RecordedErrors().append(message); });
    rezmora::designer::DesignerWindow::SetBoardOpener(rezmora::board::OpenBoardWindow);

    QTimer watchdog;
    // A modal window's own event loop still fires this timer, and closing the window lets the
    // blocked test go on.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (windowtest::modalAllowed) return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start(50);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
