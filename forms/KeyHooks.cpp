#include "forms/KeyHooks.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "forms/Application.h"

namespace forms {

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QLineEdit* edit, KeyPressHandler handler)
        : QObject(edit), edit_(edit), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) return filterKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::InputMethod) {
            filterCommit(static_cast<QInputMethodEvent*>(event));
        }
        return false;
    }

private:
    // Decided by the key, not by its text: X11 hands Delete over with the text "\x7f" (on the
    // keypad and with Shift too), which is no typed character. Of the keys outside the
    // character range only Backspace, Enter and Escape type one (as on Windows, where they
    // reach a key-press handler); a key the platform cannot name may still carry typed text.
    // Tab and Backtab move the focus before any edit sees them.
    static bool TypesCharacter(const QKeyEvent* event) {
        if (event->text().isEmpty()) return false;
        switch (event->key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_unknown: return true;
            default: return event->key() < Qt::Key_Escape;
        }
    }

    // Returns true when the event is consumed here.
    bool filterKey(QKeyEvent* event) {
        if (!TypesCharacter(event)) return false;
        const QChar typed = Printable(event->text().at(0));
        QChar result = typed;
        Dispatch([&] { handler_(result); });
        if (result.isNull()) return true;
        if (result == typed) return false;
        // The character was replaced: type the replacement instead of the original key.
        edit_->insert(QString(result));
        return true;
    }

    // Half of a character beyond the Basic Multilingual Plane stands for the whole character.
    static QChar Printable(QChar c) {
        return c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
    }

    void filterCommit(QInputMethodEvent* event) {
        const QString commit = event->commitString();
        if (commit.isEmpty()) return;
        // Each committed character passes the hook as if typed; the survivors are inserted
        // here and the event goes on with only its composition text.
        event->setCommitString(QString(), event->replacementStart(), event->replacementLength());
        for (const QChar c : commit) {
            QChar result = Printable(c);
            Dispatch([&] { handler_(result); });
            if (!result.isNull()) edit_->insert(QString(result));
        }
    }

    QLineEdit* edit_;
    KeyPressHandler handler_;
};

// Runs a handler after the events it is interested in; the event itself goes on as usual.
class EventHook : public QObject {
public:
    EventHook(QObject* owner, std::function<bool(const QEvent*)> matches,
              std::function<void()> handler)
        : QObject(owner), matches_(std::move(matches)), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (matches_(event)) Dispatch(handler_);
        return false;
    }

private:
    std::function<bool(const QEvent*)> matches_;
    std::function<void()> handler_;
};

}  // namespace

void InstallKeyPressHook(QLineEdit* edit, KeyPressHandler handler) {
    edit->installEventFilter(new KeyPressFilter(edit, std::move(handler)));
}

void InstallKeyUpHook(QWidget* widget, std::function<void()> handler) {
    const auto isKeyRelease = [](const QEvent* event) {
        return event->type() == QEvent::KeyRelease;
    };
    widget->installEventFilter(new EventHook(widget, isKeyRelease, std::move(handler)));
}

void InstallDoubleClickHook(QWidget* widget, std::function<void()> handler) {
    QWidget* target = widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) target = area->viewport();
    const auto isLeftDoubleClick = [](const QEvent* event) {
        return event->type() == QEvent::MouseButtonDblClick &&
               static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
    };
    target->installEventFilter(new EventHook(widget, isLeftDoubleClick, std::move(handler)));
}

}  // namespace forms
