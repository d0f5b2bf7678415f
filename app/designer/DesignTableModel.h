#pragma once
// The design engine's rows as a table: one column per field of a row, shown in engineering
// notation and sorted by the numbers themselves. A leg of two shows what it is made of
// ("10k + 2.2k", "10k ∥ 47k") and sorts by its nominal value.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

#include "design/Design.h"
#include "design/Statistics.h"

namespace rezmora::designer {

// A leg as the table and the picture name it: the value with its unit ("3.57 kΩ"), or what a
// leg of two is made of ("10k + 2.2k", "10k ∥ 47k") when the row lists its parts.
QString LegLabel(const rezmora::design::DesignRow& row, int place);
// The pair as "R1 / R2" in the same way.
QString PairLabel(const rezmora::design::DesignRow& row);

class DesignTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        R1,
        R2,
        Code1,
        Code2,
        // With legs of two or the board's values: the resistors a pair takes in all and the
        // values it adds to the board, beside its legs; hidden otherwise.
        Parts,
        NewValues,
        Vnom,
        Vmin,
        Vmax,
        Error,
        Margin,
        Idiv,
        Rtot,
        Power,
        RssLo,  // the statistics' columns, hidden when the listing has none
        RssHi,
        Yield,
        OtherDecades,  // with one row per ratio: the decades the row's ratio also fits at
        ColumnCount
    };
    // The value a column sorts by: the number itself, or the code's text.
    static constexpr int SortRole = Qt::UserRole;

    explicit DesignTableModel(QObject* parent = nullptr);

    // What the RSS and yield methods add to each row: empty, or one per row.
    struct RowStatistics {
        std::vector<rezmora::design::RssBand> rss;
        std::vector<double> yieldPct;
    };

    // Replaces every row. Misses are pairs that leave the window, shown when none fits.
    void setRows(std::vector<rezmora::design::DesignRow> rows, bool misses,
                 RowStatistics statistics = {});
    const std::vector<rezmora::design::DesignRow>& rows() const { return rows_; }
    const rezmora::design::DesignRow& row(int sourceRow) const;
    bool showsMisses() const { return misses_; }
    // The rows belong to earlier inputs (a stopped listing, an input error): they are drawn in
    // grey italics until new rows replace them.
    void setStale(bool stale);
    bool stale() const { return stale_; }
    bool hasRss() const { return !statistics_.rss.empty(); }
    bool hasYield() const { return !statistics_.yieldPct.empty(); }
    // The rows stand for every decade of their ratio (one row per ratio).
    bool hasRatios() const { return !rows_.empty() && rows_.front().other_r1_ohm.has_value(); }
    // The rows name what their legs are made of (legs of two, the board's values).
    bool hasParts() const { return !rows_.empty() && rows_.front().parts.has_value(); }
    const RowStatistics& statistics() const { return statistics_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant columnTitle(int section) const;
    QVariant columnTip(int section) const;

    std::vector<rezmora::design::DesignRow> rows_;
    bool misses_ = false;
    bool stale_ = false;
    RowStatistics statistics_;
};

// Sorts by SortRole: numbers as numbers, so that 10 kΩ follows 9.1 kΩ. Equal values keep the
// engine's order, so that a sort is the same on every run.
class DesignSortProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit DesignSortProxy(QObject* parent = nullptr);

    // Rows are numbered in the order shown, as the picture counts them, whichever column sorts
    // them.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace rezmora::designer
