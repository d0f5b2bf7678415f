#include "app/designer/GroupFlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace rezmora::designer {

GroupFlowLayout::GroupFlowLayout(QWidget* parent, int spacing)
    : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

GroupFlowLayout::~GroupFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void GroupFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int GroupFlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* GroupFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* GroupFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations GroupFlowLayout::expandingDirections() const { return {}; }

bool GroupFlowLayout::hasHeightForWidth() const { return true; }

int GroupFlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize GroupFlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? spacing_ : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize GroupFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void GroupFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

namespace {

// The top a group of this width may stand at x: below every placed group it would share columns
// with.
int TopAt(const std::vector<QRect>& placed, int x, int width, int top, int spacing) {
    for (const QRect& r : placed) {
        if (r.x() < x + width && x < r.x() + r.width()) {
            top = std::max(top, r.y() + r.height() + spacing);
        }
    }
    return top;
}

// The first row is filled by the groups' least widths; the room left in it then goes to its
// groups, each up to its preferred width, in proportion to what it still lacks. Returns how
// many groups it holds.
std::size_t PlaceFirstRow(const std::vector<QLayoutItem*>& shown, const QRect& area, int spacing,
                          std::vector<QRect>& placed) {
    std::size_t end = 0;
    int used = 0;
    while (end < shown.size()) {
        const int width = shown[end]->minimumSize().width();
        if (end > 0 && used + spacing + width > area.width()) break;
        used += (end > 0 ? spacing : 0) + width;
        ++end;
    }
    int lacking = 0;
    for (std::size_t k = 0; k < end; ++k) {
        lacking += shown[k]->sizeHint().width() - shown[k]->minimumSize().width();
    }
    const int room = std::clamp(area.width() - used, 0, std::max(lacking, 0));
    int x = area.x();
    for (std::size_t k = 0; k < end; ++k) {
        const int least = shown[k]->minimumSize().width();
        const int wants = std::max(shown[k]->sizeHint().width() - least, 0);
        const int width = least + (lacking > 0 ? room * wants / lacking : 0);
        const int height = std::max(shown[k]->sizeHint().height(), shown[k]->heightForWidth(width));
        placed.emplace_back(x, area.y(), width, height);
        x += width + spacing;
    }
    return end;
}

// Where a group after the first row stands: the highest place at its least width, then wider,
// up to its preferred width, where that lowers it by nothing.
QRect PlaceUnder(const QLayoutItem& item, const QRect& area, int spacing,
                 const std::vector<QRect>& placed) {
    const int least = std::min(item.minimumSize().width(), area.width());
    int bestX = area.x();
    int bestTop = TopAt(placed, bestX, least, area.y(), spacing);
    for (const QRect& r : placed) {
        if (r.x() + least > area.x() + area.width()) continue;
        const int top = TopAt(placed, r.x(), least, area.y(), spacing);
        if (top < bestTop || (top == bestTop && r.x() < bestX)) {
            bestTop = top;
            bestX = r.x();
        }
    }
    int width = least;
    const int wants = std::min(item.sizeHint().width(), area.x() + area.width() - bestX);
    if (wants > least && TopAt(placed, bestX, wants, area.y(), spacing) == bestTop) width = wants;
    const int height = std::max(item.sizeHint().height(), item.heightForWidth(width));
    return {bestX, bestTop, width, height};
}

}  // namespace

int GroupFlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) shown.push_back(item);
    }
    std::vector<QRect> placed;
    const std::size_t firstRow = PlaceFirstRow(shown, area, spacing_, placed);
    // Each later group stands as high as it can: under the groups whose bottoms are highest
    // across its width, the leftmost place first. A short group of the first row so leaves its
    // room beneath it to the next, which keeps the inputs low on a laptop's screen.
    for (std::size_t k = firstRow; k < shown.size(); ++k) {
        placed.push_back(PlaceUnder(*shown[k], area, spacing_, placed));
    }
    if (apply) {
        for (std::size_t k = 0; k < shown.size(); ++k) shown[k]->setGeometry(placed[k]);
    }
    int bottom = area.y();
    for (const QRect& r : placed) bottom = std::max(bottom, r.y() + r.height());
    return bottom - rect.y() + contentsMargins().bottom();
}

}  // namespace rezmora::designer
