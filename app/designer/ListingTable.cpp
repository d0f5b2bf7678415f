#include "app/designer/ListingTable.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerWidgets.h"
#include "design/WindowEdges.h"
#include "report/EngineeringText.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

bool SinglesOnly(const rd::DesignRow& row) {
    return !row.parts ||
           (row.parts->r1.form == rd::LegForm::Single && row.parts->r2.form == rd::LegForm::Single);
}

}  // namespace

bool SamePair(const rd::DesignRow& a, const rd::DesignRow& b) {
    if (a.r1_ohm != b.r1_ohm || a.r2_ohm != b.r2_ohm) return false;
    if (a.parts && b.parts) return a.parts->r1 == b.parts->r1 && a.parts->r2 == b.parts->r2;
    return SinglesOnly(a) && SinglesOnly(b);
}

ListingTable::ListingTable(const DesignerWidgets& widgets, const DesignTableModel& model,
                           DesignSortProxy& proxy)
    : w_(widgets), model_(model), proxy_(proxy) {}

int ListingTable::selectedRow() const {
    const QModelIndex current = w_.table->selectionModel()->currentIndex();
    if (!current.isValid() ||
        !w_.table->selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        return -1;
    }
    return current.row();
}

std::optional<rd::DesignRow> ListingTable::selectedListedRow() const {
    const int selected = selectedRow();
    if (selected < 0) return std::nullopt;
    return model_.row(proxy_.mapToSource(proxy_.index(selected, 0)).row());
}

void ListingTable::selectRow(int proxyRow) {
    if (proxyRow < 0 || proxyRow >= proxy_.rowCount()) return;
    w_.table->selectRow(proxyRow);
    w_.table->scrollTo(proxy_.index(proxyRow, 0));
}

void ListingTable::selectPair(const rd::DesignRow& pair) {
    const auto& rows = model_.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (SamePair(rows[i], pair)) {
            selectRow(proxy_.mapFromSource(model_.index(static_cast<int>(i), 0)).row());
            return;
        }
    }
}

void ListingTable::showEngineOrder() {
    w_.table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_.sort(-1);
}

void ListingTable::showFilledColumns() {
    w_.table->setColumnHidden(DesignTableModel::RssLo, !model_.hasRss());
    w_.table->setColumnHidden(DesignTableModel::RssHi, !model_.hasRss());
    w_.table->setColumnHidden(DesignTableModel::Yield, !model_.hasYield());
    w_.table->setColumnHidden(DesignTableModel::OtherDecades, !model_.hasRatios());
    w_.table->setColumnHidden(DesignTableModel::Parts, !model_.hasParts());
    w_.table->setColumnHidden(DesignTableModel::NewValues, !model_.hasParts());
}

// A column takes the width of the first rows it shows; later rows may widen it but never
// narrow it, so that a width the user gave it stays. A column first shown later (the parts of
// legs of two) is sized when it first shows.
void ListingTable::fitColumns() {
    QHeaderView* header = w_.table->horizontalHeader();
    header->setResizeContentsPrecision(60);
    if (model_.rowCount() == 0) return;
    const QAbstractItemView* view = w_.table;  // QTableView hides the public measure
    for (int c = 0; c < DesignTableModel::ColumnCount; ++c) {
        if (w_.table->isColumnHidden(c)) continue;
        const int wanted = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        const bool sized = columnsSized_.contains(c);
        if (!sized || wanted > header->sectionSize(c)) header->resizeSection(c, wanted);
        columnsSized_.insert(c);
    }
}

// Copy, and the sort of a header click for the column of the cell; the rows can go back to the
// order the Order input chose.
void ListingTable::showMenu(QWidget* window, const QModelIndex& index, const QPoint& global,
                            const std::function<void()>& copyRows) {
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("tableMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy rows"), window, copyRows);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(w_.table->selectionModel()->hasSelection());
    menu->addSeparator();
    if (index.isValid()) {
        const int column = index.column();
        const QString name = proxy_.headerData(column, Qt::Horizontal).toString();
        QTableView* table = w_.table;
        menu->addAction(tr("Sort by %1, &ascending").arg(name), window,
                        [table, column] { table->sortByColumn(column, Qt::AscendingOrder); });
        menu->addAction(tr("Sort by %1, &descending").arg(name), window,
                        [table, column] { table->sortByColumn(column, Qt::DescendingOrder); });
    }
    menu->addAction(tr("&Back to the chosen order"), window, [this] { showEngineOrder(); });
    menu->popup(global);
}

// The table's menu from the mouse (on the cell under it) or from the keyboard, the menu key or
// Shift+F10 (on the current cell, where the menu then stands).
bool ListingTable::openMenu(QWidget* window, QObject* watched, QContextMenuEvent* event,
                            const std::function<void()>& copyRows) {
    QWidget* viewport = w_.table->viewport();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        const QPoint at =
            watched == viewport ? event->pos() : viewport->mapFrom(w_.table, event->pos());
        showMenu(window, w_.table->indexAt(at), event->globalPos(), copyRows);
        return true;
    }
    const QModelIndex current = w_.table->currentIndex();
    const QPoint global = current.isValid()
                              ? viewport->mapToGlobal(w_.table->visualRect(current).center())
                              : event->globalPos();
    showMenu(window, current, global, copyRows);
    return true;
}

void ListingTable::setWindow(std::optional<double> lo, std::optional<double> hi,
                             std::optional<double> target) {
    windowLo_ = lo;
    windowHi_ = hi;
    target_ = target;
}

Band ListingTable::bandOf(int proxyRow) const {
    const int source = proxy_.mapToSource(proxy_.index(proxyRow, 0)).row();
    const auto at = static_cast<std::size_t>(source);
    const rd::DesignRow& r = model_.row(source);
    const DesignTableModel::RowStatistics& statistics = model_.statistics();
    Band b;
    b.label = PairLabel(r);
    if (model_.hasYield()) {
        b.label += QStringLiteral("  ") + report::YieldText(statistics.yieldPct[at]);
    }
    if (model_.hasRss()) {
        b.rssLo = statistics.rss[at].lo;
        b.rssHi = statistics.rss[at].hi;
    }
    b.vmin = r.vmin_v;
    b.vmax = r.vmax_v;
    b.vnom = r.vnom_v;
    // By RSS or by yield a pair is accepted whose worst case still leaves the window: its bar
    // says so, as the worst-case method's closest misses do, by the engine's own edges.
    const bool worstInside =
        windowLo_ && windowHi_ && rd::WithinWindow(r.vmin_v, r.vmax_v, {*windowLo_, *windowHi_});
    const bool byStatistics = model_.hasRss() || model_.hasYield();
    b.fits = !model_.showsMisses() && (!byStatistics || worstInside);
    b.row = proxyRow;
    return b;
}

BandScene ListingTable::scene(std::size_t found) const {
    BandScene scene;
    scene.windowLo = windowLo_;
    scene.windowHi = windowHi_;
    scene.target = target_;
    scene.total = proxy_.rowCount();
    scene.stale = model_.stale();
    // One row per ratio lists ratios, not the pairs the count found.
    if (!model_.showsMisses() && !model_.hasRatios()) scene.found = found;
    const int first = std::min(scene.total, BandPicture::MaxBands);
    for (int row = 0; row < first; ++row) scene.bands.push_back(bandOf(row));
    // A selected row further down joins the picture in the last place.
    const int selected = selectedRow();
    if (selected >= 0) {
        if (selected >= first) scene.bands.push_back(bandOf(selected));
        for (std::size_t i = 0; i < scene.bands.size(); ++i) {
            if (scene.bands[i].row == selected) scene.selected = static_cast<int>(i);
        }
    }
    return scene;
}

}  // namespace rezmora::designer
