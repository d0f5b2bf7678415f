#include "app/DesignerLauncher.h"

#include <QComboBox>
#include <QKeySequence>
#include <QShortcut>
#include <optional>

#include "app/Unit1.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWindow.h"

namespace rezmora::designer {

namespace {

std::optional<double> TolerancePercent(const QComboBox* combo) {
    switch (combo->currentIndex()) {
        case 0: return 5.0;
        case 1: return 1.0;
        default: return std::nullopt;
    }
}

DesignerInputs ForwardCaseOf(const TForm1* form) {
    return ForwardCase(form->Edit1->text(), form->Edit2->text(), form->Edit4->text(),
                       form->Edit6->text(), form->Edit7->text(), TolerancePercent(form->ComboBox1),
                       TolerancePercent(form->ComboBox2));
}

DesignerInputs ReverseCaseOf(const TForm1* form) {
    return MainWindowCase(form->Edit3->text(), form->Edit5->text(), form->Edit8->text(),
                          form->Edit4->text(), form->Edit6->text(), form->Edit7->text(),
                          form->RadioButton4->isChecked());
}

}  // namespace

QKeySequence DesignerKey() { return QKeySequence(Qt::CTRL | Qt::Key_D); }

void AddDesignerShortcut(TForm1* form) {
    // A key of the window rather than of a field: it reaches the designer whatever holds the
    // focus, even when the reverse search found nothing and its result list (with the popup
    // item) is disabled. The window shows nothing new for it.
    auto* shortcut = new QShortcut(DesignerKey(), form);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, form, [form] { OpenDesignerFor(form); });
}

DesignerWindow* OpenDesignerFor(TForm1* form) {
    // One designer per main window: a second request brings it forward with the new case.
    auto* window = form->findChild<DesignerWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) window = new DesignerWindow(form);
    const bool forward = form->RadioButton2->isChecked();
    window->startFrom(forward ? ForwardCaseOf(form) : ReverseCaseOf(form));
    // The forward mode's pair is one to check: its details show beside the pairs around it,
    // with the tolerances the designer's fields took from the main window.
    if (forward) window->checkPair({form->Edit1->text(), form->Edit2->text(), {}, {}});
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace rezmora::designer
