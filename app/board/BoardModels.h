#pragma once
// A designed board as two tables: its rails, each with the pair chosen for it (or, for a rail
// no pair fits, its closest miss), and its bill of materials. Both sort by the numbers
// themselves through DesignSortProxy, and name legs of two by their parts ("10k + 4.7k",
// "10k ∥ 22k") as the command line does.

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

#include "design/Board.h"

namespace rezmora::board {

// Values as a bill of materials and the command line name them: "4.75k", "226".
QString OhmsLabel(double ohms);
// Where a value goes: "3V3 R2, 5V R2".
QString UsesLabel(const rezmora::design::BomLine& line);

class BoardRailsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Rail,
        Target,
        Window,
        R1,
        R2,
        Vmin,
        Vmax,
        Margin,
        RelativeMargin,
        Idiv,
        PairsKept,
        ColumnCount
    };

    // One rail of the request: the pair chosen for it, or else the pair that misses by least.
    struct Line {
        QString name;
        double vout = 0;
        rezmora::design::OutputWindow window;
        bool fits = false;
        std::optional<rezmora::design::DesignRow> row;  // none: no pair meets the limits at all
        bool listingStopped = false;  // the time limit ended its listing before a pair was found
        double relativeMargin = 0;
        std::size_t pairsKept = 0;
    };

    explicit BoardRailsModel(QObject* parent = nullptr);

    // Every rail of the request in its order.
    void setBoard(const rezmora::design::BoardRequest& request,
                  const rezmora::design::BoardResult& result);
    const std::vector<Line>& lines() const { return lines_; }
    // The source row's rail: its index in the request.
    const Line& line(int sourceRow) const { return lines_.at(static_cast<std::size_t>(sourceRow)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant displayText(const Line& line, int column) const;
    QVariant sortKey(const Line& line, int column) const;
    QVariant toolTip(const Line& line, int column) const;

    std::vector<Line> lines_;
};

class BoardBomModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Value, Tolerance, Quantity, Source, UsedIn, ColumnCount };

    explicit BoardBomModel(QObject* parent = nullptr);

    void setBom(std::vector<rezmora::design::BomLine> bom);
    const std::vector<rezmora::design::BomLine>& bom() const { return bom_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<rezmora::design::BomLine> bom_;
};

}  // namespace rezmora::board
