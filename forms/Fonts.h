#pragma once
// The windows ask for the font families they were designed with; these map them onto the
// free fonts installed with the program, so that Chinese texts use simplified-Chinese glyphs.

class QFont;
class QString;
class QWidget;

namespace forms {

void InstallFontSubstitutions();

// Gives the widget a font of that family and point size, keeping the rest (bold, colour).
void SetFont(QWidget* widget, const QString& family, int pointSize);

}  // namespace forms
