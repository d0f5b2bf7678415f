#include "forms/Colors.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace forms {

QColor ToQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
           static_cast<TColor>(color.blue()) << 16;
}

namespace {

// Fields show their colour in the text area (Base); containers in their ground (Window).
QPalette::ColorRole RoleOf(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QAbstractScrollArea*>(widget)) {
        return QPalette::Base;
    }
    return QPalette::Window;
}

}  // namespace

void SetColor(QWidget* widget, TColor color) {
    const QPalette::ColorRole role = RoleOf(widget);
    QPalette palette = widget->palette();
    const QColor qcolor = ToQColor(color);
    // A disabled field keeps its colour, as a greyed result list or a disabled edit should.
    palette.setColor(QPalette::Active, role, qcolor);
    palette.setColor(QPalette::Inactive, role, qcolor);
    palette.setColor(QPalette::Disabled, role, qcolor);
    widget->setPalette(palette);
    if (role == QPalette::Window) widget->setAutoFillBackground(true);
}

TColor ColorOf(const QWidget* widget) {
    return FromQColor(widget->palette().color(QPalette::Active, RoleOf(widget)));
}

}  // namespace forms
