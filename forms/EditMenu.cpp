#include "forms/EditMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace forms {

namespace {

class EditMenuFilter : public QObject {
public:
    explicit EditMenuFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The policy is read at the time of the request: a menu of the edit's own, set before
        // or after, wins.
        if (event->type() != QEvent::ContextMenu) return false;
        if (edit_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        QMenu* menu = CreateMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }

private:
    // Every item is always listed, and greyed where it cannot act, as the system's menu does.
    QMenu* CreateMenu() {
        QLineEdit* edit = edit_;
        const bool writable = !edit->isReadOnly();
        const bool selected = edit->hasSelectedText();
        const bool shown = edit->echoMode() == QLineEdit::Normal;

        auto* menu = new QMenu(edit);
        const auto add = [menu](const QString& text, bool enabled, auto slot) {
            QAction* action = menu->addAction(text);
            action->setEnabled(enabled);
            QObject::connect(action, &QAction::triggered, menu, slot);
        };
        add(QStringLiteral("撤消(&U)"), writable && edit->isUndoAvailable(),
            [edit] { edit->undo(); });
        menu->addSeparator();
        add(QStringLiteral("剪切(&T)"), writable && selected && shown, [edit] { edit->cut(); });
        add(QStringLiteral("复制(&C)"), selected && shown, [edit] { edit->copy(); });
        add(QStringLiteral("粘贴(&P)"), writable && !QApplication::clipboard()->text().isEmpty(),
            [edit] { edit->paste(); });
        add(QStringLiteral("删除(&D)"), writable && selected, [edit] { edit->del(); });
        menu->addSeparator();
        const bool allSelected = edit->selectedText() == edit->text();
        add(QStringLiteral("全选(&A)"), !edit->text().isEmpty() && !allSelected,
            [edit] { edit->selectAll(); });
        return menu;
    }

    QLineEdit* edit_;
};

}  // namespace

void UseEditMenus(QWidget* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        edit->installEventFilter(new EditMenuFilter(edit));
    }
}

}  // namespace forms
