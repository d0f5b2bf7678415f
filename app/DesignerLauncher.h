#pragma once
// The main window's popup item "电阻组合设计…" and its key: the designer opened on the main
// window's case. It lives beside the main window, whose fields it reads; the designer itself knows
// nothing of that window.

class QKeySequence;
class TForm1;

namespace rezmora::designer {

class DesignerWindow;

// Opens the designer as a window of the main window (or brings the open one forward) and
// starts it from the main window's case: in the reverse mode its Vout window, Vsense fields and
// tolerance class; in the forward mode its typed pair, Vsense fields and tolerances, with the
// typed pair's details shown.
DesignerWindow* OpenDesignerFor(TForm1* form);

// The main window's key for the designer, Ctrl+D, in either mode.
QKeySequence DesignerKey();
void AddDesignerShortcut(TForm1* form);

}  // namespace rezmora::designer
