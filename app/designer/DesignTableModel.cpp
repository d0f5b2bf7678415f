/*
 * Feeds the engine's design rows to Qt views and puts them in sorted order. setRows installs the
 * rows, the misses flag and the per-row statistics in one model reset; data then answers a view's
 * requests from them, with DisplayText for the text of a cell and SortValue for the key behind it.
 * The proxy compares those keys and breaks ties by source row. Rows and statistics are matched by
 * index alone, so a row number here means the model's own row, and one taken from the proxy has to
 * be mapped back first.
 */
#include "app/designer/DesignTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <cmath>
#include <utility>
#include <vector>

#include "report/Colors.h"
#include "report/EngineeringText.h"

namespace rezmora::designer {

using report::Engineering;
using report::SignedPercent;
using report::Volts;
using report::YieldText;

using rezmora::design::DesignRow;

// Place 1 reads the R1 side; any other number reads R2, without a check.
QString LegLabel(const DesignRow& row, int place) {
    const double ohms = place == 1 ? row.r1_ohm : row.r2_ohm;
    if (!row.parts) return Engineering(ohms, QStringLiteral("Ω"));
    const rezmora::design::LegParts& leg = place == 1 ? row.parts->r1 : row.parts->r2;
    // A row with parts goes through LegText even for a leg of one resistor, so the label comes
    // from the part list and not from the nominal ohms.
    return QString::fromStdString(rezmora::design::LegText(leg));
}

QString PairLabel(const DesignRow& row) {
    return LegLabel(row, 1) + QStringLiteral(" / ") + LegLabel(row, 2);
}

DesignTableModel::DesignTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DesignTableModel::setRows(std::vector<DesignRow> rows, bool misses, RowStatistics statistics) {
    // A column of statistics is either complete or absent.
    if (!statistics.rss.empty() && statistics.rss.size() != rows.size()) statistics.rss.clear();
    // The lengths are compared before the move below, while the parameter still holds the rows.
    // Three yields for four rows clear the whole list, so hasYield turns false instead of
    // yieldPct[3] being read past the end.
    if (!statistics.yieldPct.empty() && statistics.yieldPct.size() != rows.size()) {
        statistics.yieldPct.clear();
    }
    // The members change between the begin and end calls, so a view that reads again after the
    // reset finds rows, flags and statistics of one listing. Indexes into the old rows become
    // invalid.
    beginResetModel();
    rows_ = std::move(rows);
    misses_ = misses;
    // New rows start out current without a setStale(false) from the caller, and the reset already
    // makes the views redraw.
    stale_ = false;
    statistics_ = std::move(statistics);
    endResetModel();
}

void DesignTableModel::setStale(bool stale) {
    // A repeated call with the same state stops here and spares the views a redraw.
    if (stale == stale_) return;
    stale_ = stale;
    // An empty table has no last row: rowCount() - 1 would be -1 and give an invalid index. Only
    // colour and font are announced, since the texts and sort keys stay as they are.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::ForegroundRole, Qt::FontRole});
    }
}

const DesignRow& DesignTableModel::row(int sourceRow) const {
    // The cast turns a negative row into a huge unsigned number, so at() throws std::out_of_range
    // for it just as for a row past the end.
    return rows_.at(static_cast<std::size_t>(sourceRow));
}

// A valid parent asks for the children of a cell, and a flat table has none.
int DesignTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// The number of columns is fixed. One without data, such as Yield when there are no statistics,
// still counts and gives empty cells.
int DesignTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// The other decades of a row's ratio as powers of ten of its own R1: "×10, ×100".
std::vector<int> OtherExponents(const DesignRow& r) {
    // A row without the list of other decades gives an empty result, which the two callers below
    // turn into empty text.
    std::vector<int> exponents;
    if (!r.other_r1_ohm) return exponents;
    for (double r1 : *r.other_r1_ohm) {
        // Rounding takes out the error of the division and the logarithm: for a row's R1 of 3.57
        // kΩ, 357 kΩ is a ratio of 100 and gives 2, and 357 Ω gives -1. Both resistances have to
        // be above zero.
        exponents.push_back(static_cast<int>(std::lround(std::log10(r1 / r.r1_ohm))));
    }
    return exponents;
}

QString DecadesText(const DesignRow& r) {
    QStringList scales;
    for (int e : OtherExponents(r)) {
        // Exponent 2 reads ×100 and -1 reads ×0.1. With the default of six digits, exponent 6
        // would already read 1e+06; twelve digits put that off to exponent 12.
        scales << QStringLiteral("×") + QString::number(std::pow(10.0, e), 'g', 12);
    }
    return scales.join(QStringLiteral(", "));
}

// The pairs themselves, for the cell's tooltip: "35.7 kΩ / 11.5 kΩ, 357 kΩ / 115 kΩ".
QString DecadePairsText(const DesignRow& r) {
    const QString ohm = QStringLiteral("Ω");
    QStringList pairs;
    // There is one exponent per entry of other_r1_ohm, in the same order, so k indexes both.
    // Without the list the loop never runs and the optional is not read.
    const std::vector<int> exponents = OtherExponents(r);
    for (std::size_t k = 0; k < exponents.size(); ++k) {
        // R1 comes from the list, while R2 is the row's own value scaled by the same power, which
        // keeps the ratio: 3.57 kΩ / 1.15 kΩ with exponent 1 becomes 35.7 kΩ / 11.5 kΩ.
        pairs << Engineering((*r.other_r1_ohm)[k], ohm) + QStringLiteral(" / ") +
                     Engineering(r.r2_ohm * std::pow(10.0, exponents[k]), ohm);
    }
    return pairs.join(QStringLiteral(", "));
}

// A value the row does not have is an invalid QVariant, which lessThan sees as empty text.
QVariant SortValue(const DesignRow& r, const DesignTableModel::RowStatistics& s, std::size_t row,
                   int column) {
    switch (column) {
        case DesignTableModel::RssLo: return s.rss.empty() ? QVariant() : s.rss[row].lo;
        case DesignTableModel::RssHi: return s.rss.empty() ? QVariant() : s.rss[row].hi;
        case DesignTableModel::Yield: return s.yieldPct.empty() ? QVariant() : s.yieldPct[row];
        case DesignTableModel::R1: return r.r1_ohm;
        case DesignTableModel::R2: return r.r2_ohm;
        case DesignTableModel::Code1: return QString::fromStdString(r.code1);
        case DesignTableModel::Code2: return QString::fromStdString(r.code2);
        case DesignTableModel::Vnom: return r.vnom_v;
        case DesignTableModel::Vmin: return r.vmin_v;
        case DesignTableModel::Vmax: return r.vmax_v;
        case DesignTableModel::Error: return r.error_pct;
        case DesignTableModel::Margin: return r.margin_v;
        case DesignTableModel::Idiv: return r.idiv_a;
        case DesignTableModel::Rtot: return r.rtot_ohm;
        case DesignTableModel::Power: return r.power_w;
        case DesignTableModel::Parts:
            // The count is turned into a double because lessThan compares numerically only when
            // both keys are doubles; other types go by their text, where 10 comes before 9.
            return r.parts ? QVariant(static_cast<double>(r.parts->parts)) : QVariant();
        case DesignTableModel::NewValues:
            return r.parts ? QVariant(static_cast<double>(r.parts->new_values)) : QVariant();
        case DesignTableModel::OtherDecades:
            // The key is how many other decades there are, not which ones: a row with ×10, ×100
            // ranks above one with ×0.1 alone.
            return r.other_r1_ohm ? QVariant(static_cast<double>(r.other_r1_ohm->size()))
                                  : QVariant();
        default: return {};
    }
}

// Runs parallel to SortValue: a new column needs a case in both, and in columnTitle and columnTip,
// or it ends in the empty default.
QString DisplayText(const DesignRow& r, const DesignTableModel::RowStatistics& s, std::size_t row,
                    int column) {
    const QString ohm = QStringLiteral("Ω");
    switch (column) {
        case DesignTableModel::RssLo: return s.rss.empty() ? QString() : Volts(s.rss[row].lo);
        case DesignTableModel::RssHi: return s.rss.empty() ? QString() : Volts(s.rss[row].hi);
        case DesignTableModel::Yield:
            return s.yieldPct.empty() ? QString() : YieldText(s.yieldPct[row]);
        case DesignTableModel::R1: return LegLabel(r, 1);
        case DesignTableModel::R2: return LegLabel(r, 2);
        case DesignTableModel::Code1: return QString::fromStdString(r.code1);
        case DesignTableModel::Code2: return QString::fromStdString(r.code2);
        case DesignTableModel::Vnom: return Volts(r.vnom_v);
        case DesignTableModel::Vmin: return Volts(r.vmin_v);
        case DesignTableModel::Vmax: return Volts(r.vmax_v);
        case DesignTableModel::Error: return SignedPercent(r.error_pct);
        case DesignTableModel::Margin: return Engineering(r.margin_v, QStringLiteral("V"));
        case DesignTableModel::Idiv: return Engineering(r.idiv_a, QStringLiteral("A"));
        case DesignTableModel::Rtot: return Engineering(r.rtot_ohm, ohm);
        case DesignTableModel::Power: return Engineering(r.power_w, QStringLiteral("W"));
        case DesignTableModel::Parts: return r.parts ? QString::number(r.parts->parts) : QString();
        case DesignTableModel::NewValues:
            return r.parts ? QString::number(r.parts->new_values) : QString();
        case DesignTableModel::OtherDecades: return DecadesText(r);
        default: return {};
    }
}

}  // namespace

QVariant DesignTableModel::data(const QModelIndex& index, int role) const {
    // Only the row is checked here; an unknown column falls to the defaults of DisplayText and
    // SortValue.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const DesignRow& r = rows_[row];
    switch (role) {
        case Qt::DisplayRole: return DisplayText(r, statistics_, row, index.column());
        case SortRole: return SortValue(r, statistics_, row, index.column());
        case Qt::ToolTipRole:
            // An empty list gets no tooltip, as nothing would follow "Also at".
            if (index.column() == OtherDecades && r.other_r1_ohm && !r.other_r1_ohm->empty()) {
                return tr("Also at %1").arg(DecadePairsText(r));
            }
            // A leg of two: its value as a whole.
            if (r.parts && (index.column() == R1 || index.column() == R2)) {
                const bool upper = index.column() == R1;
                const rezmora::design::LegParts& leg = upper ? r.parts->r1 : r.parts->r2;
                // A single resistor already shows its value in the cell. For 10k + 2.2k the
                // tooltip adds the total of 12.2 kΩ.
                if (leg.form != rezmora::design::LegForm::Single) {
                    return tr("%1 = %2").arg(
                        LegLabel(r, upper ? 1 : 2),
                        Engineering(upper ? r.r1_ohm : r.r2_ohm, QStringLiteral("Ω"), 6));
                }
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == Code1 || index.column() == Code2) {
                return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Staleness is tested first, so an old row loses the red of its margin too.
            if (stale_) return QBrush(QColor(0x80, 0x80, 0x80));
            // A pair that leaves the window shows the amount it misses by in red.
            if (index.column() == Margin && r.margin_v < 0) return QBrush(report::MissRed);
            return {};
        case Qt::FontRole: {
            if (!stale_) return {};
            // Only the italic attribute is set, so the item delegate takes family and size from
            // the view's font.
            QFont font;
            font.setItalic(true);
            return font;
        }
        default: return {};
    }
}

QVariant DesignTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // These numbers follow the model's own order; DesignSortProxy replaces them for a sorted
        // view.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role == Qt::DisplayRole) return columnTitle(section);
    if (role == Qt::ToolTipRole) return columnTip(section);
    return {};
}

// A section outside the listed columns, ColumnCount included, gives an empty variant.
QVariant DesignTableModel::columnTitle(int section) const {
    switch (section) {
        case R1: return tr("R1");
        case R2: return tr("R2");
        case Code1: return tr("Code 1");
        case Code2: return tr("Code 2");
        case Vnom: return tr("Vnom");
        case Vmin: return tr("Vmin");
        case Vmax: return tr("Vmax");
        case Error: return tr("Error");
        case Margin: return tr("Margin");
        case Idiv: return tr("Idiv");
        case Rtot: return tr("Rtot");
        case Power: return tr("Power");
        case Parts: return tr("Parts");
        case NewValues: return tr("New values");
        case RssLo: return tr("RSS min");
        case RssHi: return tr("RSS max");
        case Yield: return tr("Yield");
        case OtherDecades: return tr("Other decades");
        default: return {};
    }
}

QVariant DesignTableModel::columnTip(int section) const {
    switch (section) {
        case R1:
            // hasParts looks at the first row on each call, so the wording changes with the rows
            // that setRows installs. An empty table gets the short form.
            return hasParts() ? tr("Upper resistor, from the output to the pin: one value, "
                                   "or two in series (+) or in parallel (∥)")
                              : tr("Upper resistor, from the output to the pin");
        case R2:
            return hasParts() ? tr("Lower resistor, from the pin to ground: one value, or "
                                   "two in series (+) or in parallel (∥)")
                              : tr("Lower resistor, from the pin to ground");
        case Code1: return tr("Marking code of R1 (three digits for E24, EIA-96 for E96)");
        case Code2: return tr("Marking code of R2");
        case Vnom: return tr("Output with every input at its nominal value");
        case Vmin: return tr("Lowest output over the tolerances and spreads");
        case Vmax: return tr("Highest output over the tolerances and spreads");
        case Error: return tr("Nominal output against the target");
        case Margin: return tr("Distance of the worst case from the nearer window edge");
        case Idiv: return tr("Nominal current through the divider");
        case Rtot: return tr("R1 + R2");
        case Power: return tr("Power in the divider at the nominal output");
        // Each of the two legs has one or two resistors, which gives the bounds: 1 + 1 = 2 and 2 +
        // 2 = 4.
        case Parts: return tr("Resistors the pair takes in all, 2 to 4");
        case NewValues: return tr("Values the pair adds to those already on the board, 0 to 4");
        case RssLo:
            return tr(
                "Lower end of the RSS band: the nominal output less the "
                "root sum of squares of every input's contribution");
        case RssHi: return tr("Upper end of the RSS band");
        case Yield: return tr("Share of the Monte Carlo samples inside the window");
        case OtherDecades:
            return tr(
                "The same ratio at other decades, as multiples of this row's R1 and R2: "
                "the same design at another current");
        default: return {};
    }
}

DesignSortProxy::DesignSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // lessThan names SortRole itself, so a change of role has to be made in both places.
    setSortRole(DesignTableModel::SortRole);
}

QVariant DesignSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The base class would map the section to its source row and show that row's number, so
        // the top line could read 7 after a sort. Counting the proxy's own sections gives 1, 2, 3
        // from the top.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool DesignSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Both indexes belong to the source model, so their row numbers further down are the engine's
    // order.
    const QVariant a = left.data(DesignTableModel::SortRole);
    const QVariant b = right.data(DesignTableModel::SortRole);
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        if (x != y) return x < y;
    } else {
        // Marking codes are compared here as text. A missing value is an empty string, so it ties
        // with another missing one and comes before a number in ascending order.
        const int order = QString::compare(a.toString(), b.toString());
        if (order != 0) return order < 0;
    }
    // Equal keys fall back on the engine's order, in whichever direction the column sorts.
    if (left.row() == right.row()) return false;
    // For a descending sort the proxy passes the arguments swapped, so the answer is flipped as
    // well. With equal rows 2 and 5 it asks whether 5 is less than 2: before is false, the result
    // is true, and row 2 stays first. A row compared with itself has to leave earlier, as the flip
    // would make it less than itself.
    const bool before = left.row() < right.row();
    return sortOrder() == Qt::AscendingOrder ? before : !before;
}

}  // namespace rezmora::designer
