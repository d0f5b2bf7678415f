#include "app/DesignerLauncher.h"

#include "app/Unit1.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWindow.h"

namespace designer {

DesignerWindow* OpenDesignerFor(TForm1* form) {
    // One designer per main window: a second request brings it forward with the new case.
    auto* window = form->findChild<DesignerWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) window = new DesignerWindow(form);
    window->startFrom(MainWindowCase(form->Edit3->text(), form->Edit5->text(), form->Edit8->text(),
                                     form->Edit4->text(), form->Edit6->text(), form->Edit7->text(),
                                     form->RadioButton4->isChecked()));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace designer
