#pragma once
// What the board window says of a designed board above its tables: one line of rails, values,
// resistors, margin, proof and time, and a warning line for each rail no pair fits.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <vector>

#include "app/board/BoardModels.h"
#include "design/Board.h"

namespace rezmora::board {

class BoardSummary {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(rezmora::board::BoardWindow)

public:
    // The parts of the summary line, in their order.
    static QStringList Parts(const rezmora::design::BoardRequest& request,
                             const rezmora::design::BoardResult& result, double seconds);
    // The parts joined into one line for a label that wraps: each part stays on one line,
    // a Chinese one too, and a narrow window breaks the line between the parts.
    static QString KeptTogether(const QStringList& parts);
    // The parts joined as plain text.
    static QString Joined(const QStringList& parts);
    // A line for each rail no pair fits: what stopped it, or its closest miss.
    static QStringList MissingRails(const std::vector<BoardRailsModel::Line>& lines);
};

}  // namespace rezmora::board
