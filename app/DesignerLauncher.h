#pragma once
// The main window's popup item "电阻组合设计…": the designer opened on the main window's
// case. It lives beside the main window, whose fields it reads; the designer itself knows
// nothing of that window.

class TForm1;

namespace designer {

class DesignerWindow;

// Opens the designer as a window of the main window (or brings the open one forward) and
// starts it from the main window's Vout window, Vsense fields and tolerance class.
DesignerWindow* OpenDesignerFor(TForm1* form);

}  // namespace designer
