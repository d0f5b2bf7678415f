#pragma once
// Windows open where they were designed to, unless that would put part of them off the screen
// (a small screen, or a desktop scaled to twice the size): then they move just enough to fit.

class QPoint;
class QWidget;

namespace forms {

void PlaceWindow(QWidget* window, const QPoint& designedTopLeft);

}  // namespace forms
