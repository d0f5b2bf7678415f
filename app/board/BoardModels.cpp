/*
 * Feeds two tables about a board design: the requested rails, each with its chosen resistor pair
 * or the pair that came closest, and the bill of materials. setBoard joins the request and the
 * result by rail name into prepared lines, and setBom takes its lines ready made; both swap the
 * data inside a model reset. From then on data only reads those lines, giving formatted text for
 * display and raw values under SortRole, so that order does not depend on units or rounding. A
 * rail without a fitting pair stays in its table and is set apart by colour, icon and tool tip.
 */
#include "app/board/BoardModels.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "app/designer/DesignTableModel.h"
#include "report/Colors.h"
#include "report/EngineeringText.h"

namespace rezmora::board {

namespace rd = rezmora::design;
using designer::DesignTableModel;
using designer::LegLabel;
using report::Engineering;
using report::Volts;

namespace {

// The same role number as the design table's, so code that sorts by that role works on these
// models too.
constexpr int SortRole = DesignTableModel::SortRole;

QBrush MissBrush() { return QBrush(rezmora::report::MissRed); }

// Keeps one unit and two decimals whatever the size, so margins compare by eye down the column:
// 0.01234 V reads "12.34 mV".
QString MilliVolts(double volts) {
    return QString::number(volts * 1e3, 'f', 2) + QStringLiteral(" mV");
}

// Takes a fraction, not a percentage: 0.125 is passed on as 12.5.
QString OneDecimalPercent(double fraction) { return report::FixedPercent(fraction * 100, 1); }

// Volts as typed in a board file, in one unit whatever their size: "0.98 V", "3.168 V".
QString PlainVolts(double volts) { return QString::number(volts, 'g', 6) + QStringLiteral(" V"); }

QVariant Right() { return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter); }

}  // namespace

QString OhmsLabel(double ohms) { return QString::fromStdString(rd::OhmText(ohms)); }

// Joins rail and position with a space and the places with commas, in the order of usedIn. The
// sort key of the column uses this text as well.
QString UsesLabel(const rd::BomLine& line) {
    QStringList uses;
    for (const rd::BomUse& use : line.usedIn) {
        uses << QString::fromStdString(use.rail + ' ' + use.position);
    }
    return uses.join(QStringLiteral(", "));
}

BoardRailsModel::BoardRailsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Keeps the order of the request and makes one line per requested rail, whatever became of it. A
// rail is looked up first among the chosen ones, then among those without a pair; if it is in
// neither, its line carries only name, target and window. Names must be distinct, since each
// lookup stops at the first match.
void BoardRailsModel::setBoard(const rd::BoardRequest& request, const rd::BoardResult& result) {
    std::vector<Line> lines;
    for (const rd::BoardRail& rail : request.rails) {
        Line line;
        line.name = QString::fromStdString(rail.name);
        line.vout = rail.request.vout;
        line.window = rail.request.window;
        const auto chosen =
            std::find_if(result.rails.begin(), result.rails.end(),
                         [&](const rd::BoardChoice& c) { return c.name == rail.name; });
        // Only a rail found here is marked as fitting; the colour, the icon, the tool tip and the
        // kept-pairs text all depend on that mark.
        if (chosen != result.rails.end()) {
            line.fits = true;
            line.row = chosen->row;
            line.relativeMargin = chosen->relativeMargin;
            line.pairsKept = chosen->pairsKept;
        } else {
            const auto missing =
                std::find_if(result.railsWithoutPair.begin(), result.railsWithoutPair.end(),
                             [&](const rd::RailWithoutPair& r) { return r.name == rail.name; });
            if (missing != result.railsWithoutPair.end())
                line.listingStopped = missing->listingStopped;
            if (missing != result.railsWithoutPair.end() && !missing->closestMisses.empty()) {
                // The first miss stands for the rail, and the tool tip calls it the one that
                // misses by the least, so the list has to come with the nearest miss in front.
                line.row = missing->closestMisses.front();
                // A chosen pair brings its relative margin along; for a miss it is worked out here
                // against the rail's own window.
                line.relativeMargin = rd::RelativeMargin(*line.row, line.window);
            }
        }
        lines.push_back(std::move(line));
    }
    // The lines are built aside and swapped in between the two reset calls, so views drop their
    // old indexes and never read a half-filled list.
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int BoardRailsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int BoardRailsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BoardRailsModel::data(const QModelIndex& index, int role) const {
    // Guards the vector access below. The column is not checked here: an unknown one falls through
    // to an empty value in the helpers.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Line& line = lines_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return displayText(line, column);
        case SortRole: return sortKey(line, column);
        case Qt::TextAlignmentRole:
            return column == Rail ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter) : Right();
        case Qt::ForegroundRole:
            // Colours the whole row of a rail that does not fit, whereas the warning icon appears
            // in the name column alone.
            if (!line.fits) return MissBrush();
            return {};
        case Qt::DecorationRole:
            if (column == Rail && !line.fits) {
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            }
            return {};
        case Qt::ToolTipRole: return toolTip(line, column);
        default: return {};
    }
}

// Works in two stages: the first switch answers the columns that need no resistor pair, so they
// are filled for every rail; the second reads the pair and is reached only when there is one.
QVariant BoardRailsModel::displayText(const Line& line, int column) const {
    switch (column) {
        case Rail: return line.name;
        case Target: return PlainVolts(line.vout);
        case Window:
            // Both values go into one arg call, which replaces the two markers together: "3.168 V
            // to 3.432 V".
            return tr("%1 to %2").arg(PlainVolts(line.window.lo), PlainVolts(line.window.hi));
        case PairsKept: return line.fits ? QString::number(line.pairsKept) : QString();
        default: break;
    }
    // With no pair at all, the R1 cell carries the message and the other pair columns stay blank.
    if (!line.row) return column == R1 ? tr("no pair within the limits") : QVariant();
    const rd::DesignRow& row = *line.row;
    switch (column) {
        case R1: return LegLabel(row, 1);
        case R2: return LegLabel(row, 2);
        case Vmin: return Volts(row.vmin_v);
        case Vmax: return Volts(row.vmax_v);
        case Margin: return MilliVolts(row.margin_v);
        case RelativeMargin: return OneDecimalPercent(line.relativeMargin);
        case Idiv: return Engineering(row.idiv_a, QStringLiteral("A"));
        default: return {};
    }
}

QVariant BoardRailsModel::sortKey(const Line& line, int column) const {
    switch (column) {
        case Rail: return line.name;
        case Target: return line.vout;
        // Windows are ordered by their lower edge alone; the upper edge does not break ties.
        case Window: return line.window.lo;
        case PairsKept: return static_cast<double>(line.pairsKept);
        default: break;
    }
    // Without a pair there is nothing to compare, so the key is an invalid QVariant rather than a
    // zero that would pass for a real value.
    if (!line.row) return {};
    const rd::DesignRow& row = *line.row;
    switch (column) {
        case R1: return row.r1_ohm;
        case R2: return row.r2_ohm;
        case Vmin: return row.vmin_v;
        case Vmax: return row.vmax_v;
        case Margin: return row.margin_v;
        case RelativeMargin: return line.relativeMargin;
        case Idiv: return row.idiv_a;
        default: return {};
    }
}

QVariant BoardRailsModel::toolTip(const Line& line, int column) const {
    const rd::DesignRow* row = line.row ? &*line.row : nullptr;
    // A rail that does not fit gives the same explanation in every column, and which of the two
    // depends on whether a nearest miss is shown.
    if (!line.fits) {
        return row ? tr("No pair keeps the worst case inside this rail's window: the row "
                        "shows the pair that misses by the least.")
                   : tr("No pair meets this rail's limits on current and resistance.");
    }
    if (row && row->parts && (column == R1 || column == R2)) {
        const rd::LegParts& leg = column == R1 ? row->parts->r1 : row->parts->r2;
        // Only a leg made of more than one resistor gets a tip, which sets its combined resistance
        // beside its parts. For a single resistor that would merely repeat the cell.
        if (leg.form != rd::LegForm::Single) {
            return tr("%1 = %2").arg(
                LegLabel(*row, column == R1 ? 1 : 2),
                Engineering(column == R1 ? row->r1_ohm : row->r2_ohm, QStringLiteral("Ω"), 6));
        }
    }
    return {};
}

QVariant BoardRailsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Sections count from zero, row numbers from one.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
            case Rail: return tr("Rail");
            case Target: return tr("Target");
            case Window: return tr("Window");
            case R1: return tr("R1");
            case R2: return tr("R2");
            case Vmin: return tr("Vmin");
            case Vmax: return tr("Vmax");
            case Margin: return tr("Margin");
            case RelativeMargin: return tr("Relative margin");
            case Idiv: return tr("Idiv");
            case PairsKept: return tr("Pairs kept");
            default: return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case Target: return tr("The output the rail aims for");
            case Window: return tr("Where the output must stay over every tolerance and spread");
            case R1: return tr("Upper resistor, from the output to the pin");
            case R2: return tr("Lower resistor, from the pin to ground");
            case Vmin: return tr("Lowest output over the tolerances and spreads");
            case Vmax: return tr("Highest output over the tolerances and spreads");
            case Margin: return tr("Distance of the worst case from the nearer window edge");
            // By this definition a 3.2 V to 3.4 V window has a half width of 0.1 V, so a worst
            // case 25 mV from the nearer edge stands at 25 %.
            case RelativeMargin:
                return tr(
                    "The margin over half the window's width: 100 % is a worst case at the "
                    "window's centre, 0 % one that touches an edge");
            case Idiv: return tr("Nominal current through the divider");
            case PairsKept: return tr("The rail's fitting pairs the board chose among");
            default: return {};
        }
    }
    return {};
}

BoardBomModel::BoardBomModel(QObject* parent) : QAbstractTableModel(parent) {}

// Takes the list by value and moves it in, so a caller that is done with its copy can move it too.
// The reset makes views read everything again.
void BoardBomModel::setBom(std::vector<rd::BomLine> bom) {
    beginResetModel();
    bom_ = std::move(bom);
    endResetModel();
}

int BoardBomModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(bom_.size());
}

int BoardBomModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BoardBomModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const rd::BomLine& line = bom_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case Value: return OhmsLabel(line.ohms);
                case Tolerance:
                    // The tolerance is stored as a fraction, and the 'g' format drops trailing
                    // zeros: 0.01 reads "1 %" and 0.001 reads "0.1 %".
                    return QString::number(line.tolerance * 100, 'g', 4) + QStringLiteral(" %");
                case Quantity: return QString::number(line.quantity);
                case Source: return line.onBoard ? tr("on the board") : tr("new");
                case UsedIn: return UsesLabel(line);
                default: return {};
            }
        case SortRole:
            switch (index.column()) {
                case Value: return line.ohms;
                case Tolerance: return line.tolerance;
                case Quantity: return static_cast<double>(line.quantity);
                // Ascending order puts the values already on the board before the new ones.
                case Source: return line.onBoard ? 0.0 : 1.0;
                case UsedIn: return UsesLabel(line);
                default: return {};
            }
        case Qt::TextAlignmentRole:
            // The two columns of words are aligned left; the numeric ones go right.
            return index.column() == Source || index.column() == UsedIn
                       ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter)
                       : Right();
        default: return {};
    }
}

QVariant BoardBomModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
            case Value: return tr("Value");
            case Tolerance: return tr("Tolerance");
            case Quantity: return tr("Quantity");
            case Source: return tr("On the board");
            case UsedIn: return tr("Used in");
            default: return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case Tolerance: return tr("The finest tolerance any of its places asks for");
            case Source:
                return tr("Whether the board already carries the value or the design adds it");
            case UsedIn: return tr("Each place of the value: rail and position");
            default: return {};
        }
    }
    return {};
}

}  // namespace rezmora::board
