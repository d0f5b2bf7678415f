/*
 * Turns a finished board into the short texts shown above its tables. The summary is built as a
 * list of separate parts, which one joiner makes into plain text and the other into text that
 * wraps between parts but not inside them. Rails without a fitting pair are worded separately,
 * from the table model's lines. The texts depend on the arguments and the current translation
 * alone.
 */
#include "app/board/BoardSummary.h"

#include <QChar>

#include <algorithm>

#include "app/designer/DesignTableModel.h"

namespace rezmora::board {

namespace rd = rezmora::design;
using designer::LegLabel;

namespace {

// Two decimals below ten seconds, one from there on: 3.456 gives "3.46", 12.34 gives "12.3".
QString Seconds(double seconds) { return QString::number(seconds, 'f', seconds < 10 ? 2 : 1); }

const QString PartSeparator = QStringLiteral("  ·  ");

}  // namespace

QStringList BoardSummary::Parts(const rd::BoardRequest& request, const rd::BoardResult& r,
                                double seconds) {
    QStringList parts;
    parts << tr("Rails: %1").arg(request.rails.size())
          << tr("Distinct values: %1 (%2 new to the board)").arg(r.distinctValues).arg(r.newValues)
          << tr("Resistors: %1").arg(r.parts);
    if (!r.rails.empty()) {
        // The margin is a fraction: 0.0123 reads as 1.2 %.
        parts << tr("Smallest relative margin: %1 %")
                     .arg(QString::number(r.smallestMargin * 100, 'f', 1));
    }
    // With no rail to choose for there is nothing to prove.
    if (!r.rails.empty()) {
        parts << (r.proven ? tr("proven optimum") : tr("best found, not proven"));
        // Rails whose pairs were merely cut are kept apart from those whose listing the time limit
        // ended, since each group gets its own sentence.
        QStringList cut;
        QStringList stopped;
        for (const rd::RailCut& rail : r.railsCut)
            (rail.listingStopped ? stopped : cut) << QString::fromStdString(rail.name);
        for (const rd::RailWithoutPair& rail : r.railsWithoutPair) {
            if (rail.listingStopped) stopped << QString::fromStdString(rail.name);
        }
        if (!cut.isEmpty()) {
            parts << tr("a better board may use pairs left out of %1")
                         .arg(cut.join(QStringLiteral(", ")));
        }
        if (!stopped.isEmpty()) {
            parts << tr("the time limit ended the listing of %1")
                         .arg(stopped.join(QStringLiteral(", ")));
        }
        // The limit's own value says how much more time or memory a proof would need.
        const auto because = [&](rd::NotProvenReason reason) {
            return std::find(r.notProven.begin(), r.notProven.end(), reason) != r.notProven.end();
        };
        // A stopped listing has already blamed the time limit above, so this sentence is left for
        // runs that named no such rail.
        if (because(rd::NotProvenReason::TimeLimit) && stopped.isEmpty()) {
            parts << tr("the time limit of %1 s ended the search")
                         .arg(Seconds(request.timeLimitSeconds));
        }
        if (because(rd::NotProvenReason::MemoryBound)) {
            // Shifting by 20 bits divides by 1,048,576: 268,435,456 shows as 256.
            parts << tr("the search filled its memory bound of %1 MiB")
                         .arg(request.searchMemory >> 20);
        }
    }
    parts << tr("designed in %1 s").arg(Seconds(seconds));
    return parts;
}

// Word joiners between the characters of a part keep Chinese text, which could otherwise part
// anywhere, together; its spaces become non-breaking ones.
QString BoardSummary::KeptTogether(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        QString text;
        for (const QChar c : part) {
            // No joiner goes before the first character, so the ordinary spaces of the separator
            // remain places to wrap.
            if (!text.isEmpty()) text += QChar(0x2060);
            text += c == QLatin1Char(' ') ? QChar(0x00A0) : c;
        }
        kept << text;
    }
    return kept.join(PartSeparator);
}

QString BoardSummary::Joined(const QStringList& parts) { return parts.join(PartSeparator); }

QStringList BoardSummary::MissingRails(const std::vector<BoardRailsModel::Line>& lines) {
    QStringList missing;
    for (const BoardRailsModel::Line& line : lines) {
        if (line.fits) continue;
        if (line.listingStopped) {
            missing << tr("%1: the time limit ended its listing before a pair was found.")
                           .arg(line.name);
            continue;
        }
        // This test has to come before the text below, which dereferences the row.
        if (!line.row) {
            missing << tr("%1: no pair meets its limits on current and resistance.").arg(line.name);
            continue;
        }
        // A miss has a negative margin, hence the sign change: -0.0032 V reads as 3.20 mV.
        missing << tr("%1: no pair keeps the worst case inside its window; the closest miss, "
                      "%2 / %3, leaves it by %4 mV.")
                       .arg(line.name, LegLabel(*line.row, 1), LegLabel(*line.row, 2),
                            QString::number(-line.row->margin_v * 1e3, 'f', 2));
    }
    return missing;
}

}  // namespace rezmora::board
