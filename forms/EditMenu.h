#pragma once
// The context menu of an edit as the system offers it, in Chinese like the rest of the windows.
// It names no shortcuts: the fields' key rules swallow the control characters that Ctrl+Z, X,
// C, V and A produce, so those keys do nothing there and a hint would promise what is not.

class QWidget;

namespace forms {

// Gives every edit in the window that shows the standard context menu this one instead. An edit
// that offers a menu of its own (a custom context-menu policy) keeps it.
void UseEditMenus(QWidget* window);

}  // namespace forms
