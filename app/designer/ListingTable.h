#pragma once
// The designer's table of rows and the band picture that follows it: which row is selected
// (found again among new rows), the engine's order or a header's, the columns a listing shows
// and their widths, the table's menu, and the scene the picture draws of the rows in view.

#include <QCoreApplication>
#include <QSet>
#include <cstddef>
#include <functional>
#include <optional>

#include "app/designer/BandPicture.h"
#include "design/Design.h"

class QContextMenuEvent;
class QModelIndex;
class QObject;
class QPoint;
class QWidget;

namespace rezmora::designer {

struct DesignerWidgets;
class DesignSortProxy;
class DesignTableModel;

// The same pair in two listings, whether or not both rows name their parts: a row that names
// no parts is a pair of single resistors.
bool SamePair(const rezmora::design::DesignRow& a, const rezmora::design::DesignRow& b);

class ListingTable {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(rezmora::designer::DesignerWindow)

public:
    ListingTable(const DesignerWidgets& widgets, const DesignTableModel& model,
                 DesignSortProxy& proxy);

    // The current row of the table when it is selected; -1 otherwise.
    int selectedRow() const;
    // The selected current row, to select again among new rows.
    std::optional<rezmora::design::DesignRow> selectedListedRow() const;
    void selectRow(int proxyRow);
    // The same pair again: the same values, and the same legs where the rows name them.
    void selectPair(const rezmora::design::DesignRow& pair);
    // Drops a header sort: the rows stand in the engine's order again.
    void showEngineOrder();
    // The columns the model's rows fill (yields, RSS bands, ratios, parts) show; the others hide.
    void showFilledColumns();
    void fitColumns();

    // The table's menu from the mouse or the keyboard; `copyRows` copies the selected rows.
    bool openMenu(QWidget* window, QObject* watched, QContextMenuEvent* event,
                  const std::function<void()>& copyRows);

    // The window the rows were listed for, which the picture draws around them.
    void setWindow(std::optional<double> lo, std::optional<double> hi,
                   std::optional<double> target);
    // The first rows in the table's order and the selected one; `found` is the count of pairs
    // that fit.
    BandScene scene(std::size_t found) const;

private:
    void showMenu(QWidget* window, const QModelIndex& index, const QPoint& global,
                  const std::function<void()>& copyRows);
    // The band of a row of the table as the picture draws it.
    Band bandOf(int proxyRow) const;

    const DesignerWidgets& w_;
    const DesignTableModel& model_;
    DesignSortProxy& proxy_;
    QSet<int> columnsSized_;  // the columns given their width
    std::optional<double> windowLo_;
    std::optional<double> windowHi_;
    std::optional<double> target_;
};

}  // namespace rezmora::designer
