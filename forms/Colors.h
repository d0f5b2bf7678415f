#pragma once
// Colour values as the windows are specified: 0x00BBGGRR, red in the low byte.

#include <QColor>
#include <cstdint>

class QWidget;

namespace forms {

using TColor = std::uint32_t;

inline constexpr TColor WindowBackground = 0xD8E9EC;
inline constexpr TColor FieldWhite = 0xFFFFFF;
inline constexpr TColor FieldPink = 0xE0E0FF;
inline constexpr TColor FieldSilver = 0xC0C0C0;
inline constexpr TColor PanelTeal = 0xA0A000;

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Paints the widget's own surface: the text area of an edit, memo or combo box, the ground of
// a window, panel or group box.
void SetColor(QWidget* widget, TColor color);
TColor ColorOf(const QWidget* widget);

}  // namespace forms
