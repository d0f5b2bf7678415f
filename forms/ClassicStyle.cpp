#include "forms/ClassicStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>

namespace forms {

namespace {

// Where the caption starts, and the gap the frame line leaves on either side of it.
constexpr int CaptionIndent = 8;
constexpr int CaptionGap = 2;

class ClassicStyle : public QProxyStyle {
public:
    explicit ClassicStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control == CC_GroupBox) {
            const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            if (box != nullptr && !(box->subControls & SC_GroupBoxCheckBox)) {
                drawGroupBox(box, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox) {
            // Styles draw a drop-down list as a button, shading its colour into a gradient;
            // the field's colour belongs on the face, solid, with the arrow left as it is.
            const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            if (combo != nullptr && !combo->editable) {
                // The face runs up to the arrow's button, which a line sets apart from it.
                QRect face = subControlRect(CC_ComboBox, option, SC_ComboBoxEditField, widget);
                const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
                if (arrow.left() > face.right()) face.setRight(arrow.left() - 1);
                painter->fillRect(face, option->palette.brush(QPalette::Base));
                painter->setPen(option->palette.color(QPalette::Mid));
                painter->drawLine(face.right() + 1, face.top(), face.right() + 1, face.bottom());
            }
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || box == nullptr || (box->subControls & SC_GroupBoxCheckBox)) {
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
        const QRect& all = box->rect;
        const int textHeight = box->fontMetrics.height();
        switch (sub) {
            case SC_GroupBoxLabel:
                if (box->text.isEmpty()) return {};
                return {all.left() + CaptionIndent, all.top(), CaptionWidth(box), textHeight};
            case SC_GroupBoxFrame: return all.adjusted(0, FrameTop(box), 0, 0);
            case SC_GroupBoxContents: {
                const int top = std::max(FrameTop(box) + 2, box->text.isEmpty() ? 0 : textHeight);
                return all.adjusted(2, top, -2, -2);
            }
            default: return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }

private:
    static int CaptionWidth(const QStyleOptionGroupBox* box) {
        return box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width();
    }

    // The frame's top line runs through the middle of the caption's glyphs (CJK fonts keep a
    // deep line gap above them, so the middle of the line height would sit too high); without
    // a caption it sits where a caption's middle would be.
    static int FrameTop(const QStyleOptionGroupBox* box) {
        const QFontMetrics& metrics = box->fontMetrics;
        if (box->text.isEmpty()) return metrics.height() / 2 - 1;
        const QRect glyphs = metrics.tightBoundingRect(box->text);
        return metrics.ascent() + glyphs.top() + glyphs.height() / 2;
    }

    // An etched frame, a shadow line with a light line inside it, and the caption over a gap in
    // its top line. The ground is the widget's own: nothing tints it.
    void drawGroupBox(const QStyleOptionGroupBox* box, QPainter* painter,
                      const QWidget* widget) const {
        const QRect frame = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
        const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
        painter->save();
        if (caption.isValid()) {
            const QRect gap = caption.adjusted(-CaptionGap, 0, CaptionGap, 0);
            painter->setClipRegion(QRegion(box->rect) - gap);
        }
        const QRect outline(frame.left(), frame.top(), frame.width() - 2, frame.height() - 2);
        painter->setPen(box->palette.color(QPalette::Dark));
        painter->drawRect(outline);
        painter->setPen(box->palette.color(QPalette::Light));
        painter->drawRect(outline.translated(1, 1));
        painter->restore();
        if (caption.isValid()) {
            drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
        }
    }
};

QStyle* Instance() {
    // One for the application, going with it.
    static QPointer<ClassicStyle> style;
    if (style.isNull()) {
        style = new ClassicStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void UseClassicStyle(QWidget* window) {
    for (QComboBox* combo : window->findChildren<QComboBox*>()) combo->setStyle(Instance());
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) box->setStyle(Instance());
}

}  // namespace forms
