#include "forms/Fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace forms {

void InstallFontSubstitutions() {
    const QString simplified = QStringLiteral("Noto Serif CJK SC");
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {simplified, QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("SimSun"),
                               {simplified, QStringLiteral("Noto Sans CJK SC")});
    // The result list's Latin glyphs come from a Times-like serif, as narrow as the original
    // font's, so that a whole result line fits one row of the list; the CJK serif behind it
    // draws the Chinese texts.
    QFont::insertSubstitutions(
        QStringLiteral("PMingLiU"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif CJK TC"), simplified});
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("Liberation Serif"), simplified});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), simplified});
    QFont::insertSubstitutions(
        QStringLiteral("Palatino Linotype"),
        {QStringLiteral("P052"), QStringLiteral("Liberation Serif"), simplified});
}

void SetFont(QWidget* widget, const QString& family, int pointSize) {
    QFont font = widget->font();
    font.setFamily(family);
    font.setPointSize(pointSize);
    widget->setFont(font);
}

}  // namespace forms
