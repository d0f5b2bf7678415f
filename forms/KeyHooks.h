#pragma once
// Key-press hooks that see every typed character before it reaches an edit, and may swallow it
// or put another character in its place. Keys that type nothing (arrows, Delete, Insert, Home,
// Page Up, function keys, Shift) never reach them, whatever text the platform attaches; paste
// and the program's own writes pass no hook.

#include <QChar>
#include <functional>

class QLineEdit;
class QWidget;

namespace forms {

// The handler receives the character about to be inserted; setting it to QChar() (the null
// character) swallows it, another character replaces it. Text committed by an input method
// is handed over one character at a time.
using KeyPressHandler = std::function<void(QChar& key)>;

void InstallKeyPressHook(QLineEdit* edit, KeyPressHandler handler);

// Runs after every key release in the widget, whatever the key.
void InstallKeyUpHook(QWidget* widget, std::function<void()> handler);

// Runs on a double-click of the left button inside the widget (its viewport, for scroll areas).
void InstallDoubleClickHook(QWidget* widget, std::function<void()> handler);

}  // namespace forms
