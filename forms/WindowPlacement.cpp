#include "forms/WindowPlacement.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace forms {

void PlaceWindow(QWidget* window, const QPoint& designedTopLeft) {
    QScreen* screen =
        window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        window->move(designedTopLeft);
        return;
    }
    // The frame is not known before the window is shown: leave room for a usual one.
    constexpr int FrameAllowance = 40;
    const QRect available = screen->availableGeometry();
    const int width = window->width() + FrameAllowance;
    const int height = window->height() + FrameAllowance;
    const int x =
        std::max(available.left(), std::min(designedTopLeft.x(), available.right() + 1 - width));
    const int y =
        std::max(available.top(), std::min(designedTopLeft.y(), available.bottom() + 1 - height));
    window->move(x, y);
}

}  // namespace forms
