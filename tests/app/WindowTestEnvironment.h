#pragma once
// Shared set-up for the window tests: an offscreen application, the program's fonts, the error
// box replaced by a recorder, and a watchdog that fails (instead of hanging) when a modal
// window nobody expected appears.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace windowtest {

// Messages the application's error display was asked to show since the last Clear.
QStringList& RecordedErrors();

// Let an expected modal window (an About box) stay open; the default is to fail on one.
void AllowModalWindows(bool allow);

// Shows the window and waits until it is exposed, so that keys reach it.
void ShowAndWait(QWidget* window);

// Waits until no worker run of any window works any more, and delivers what their ends sent
// the windows: whatever has not arrived by then never will. False if they still work at the end
// of the time.
bool WorkersEnded(int timeoutMs = 60000);

// A scratch folder for the tests' settings, never the user's own; the same for the whole run.
QString SettingsFolder();

// The designer's and board window's settings in SettingsFolder(), emptied, and their texts in
// English: each test starts as on a new machine.
void StartWithFreshDesignerSettings();

}  // namespace windowtest
