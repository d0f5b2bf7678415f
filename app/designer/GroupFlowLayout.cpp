#include "app/designer/GroupFlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace designer {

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

int GroupFlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) shown.push_back(item);
    }
    // Rows are filled by the groups' least widths; the room left in a row then goes to its
    // groups, each up to its preferred width, in proportion to what it still lacks.
    int y = area.y();
    std::size_t first = 0;
    while (first < shown.size()) {
        std::size_t end = first;
        int used = 0;
        while (end < shown.size()) {
            const int width = shown[end]->minimumSize().width();
            if (end > first && used + spacing_ + width > area.width()) break;
            used += (end > first ? spacing_ : 0) + width;
            ++end;
        }
        int lacking = 0;
        for (std::size_t k = first; k < end; ++k) {
            lacking += shown[k]->sizeHint().width() - shown[k]->minimumSize().width();
        }
        const int room = std::clamp(area.width() - used, 0, std::max(lacking, 0));
        int x = area.x();
        int rowHeight = 0;
        for (std::size_t k = first; k < end; ++k) {
            const int least = shown[k]->minimumSize().width();
            const int wants = std::max(shown[k]->sizeHint().width() - least, 0);
            const int width = least + (lacking > 0 ? room * wants / lacking : 0);
            const int height =
                std::max(shown[k]->sizeHint().height(), shown[k]->heightForWidth(width));
            if (apply) shown[k]->setGeometry(QRect(x, y, width, height));
            x += width + spacing_;
            rowHeight = std::max(rowHeight, height);
        }
        y += rowHeight + (end < shown.size() ? spacing_ : 0);
        first = end;
    }
    return y - rect.y() + contentsMargins().bottom();
}

}  // namespace designer
