#pragma once
// The look the windows were designed with, where Qt's own styles draw otherwise: a drop-down
// list shows its colour solid over its face, as an edit does, so that a field marked pink is
// plainly pink; a group box draws its caption on its frame line and leaves its ground to the
// colour it was given, untinted.

class QWidget;

namespace forms {

// Gives every combo box and group box inside the window that look. The rest of the window keeps
// the application's style.
void UseClassicStyle(QWidget* window);

}  // namespace forms
