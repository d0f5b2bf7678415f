/*
 * Keeps what the last run reported and turns it into the status line and the pair count. The
 * setters mostly just store; statusText, countText and progressText choose the wording when asked,
 * so a message depends on which flags stand at that moment. An error outranks a running listing,
 * then come a notice, the stale remark and the result's own sentences. A result is spread over
 * several setters, and each has to be called for each listing, as setResult leaves the others'
 * values alone.
 */
#include "app/designer/DesignerStatus.h"

#include <QStringList>
#include <utility>

#include "app/designer/DesignTableModel.h"
#include "app/designer/InputTable.h"

namespace rezmora::designer {

void DesignerStatus::setResult(std::size_t found, std::size_t shown, bool capped,
                               std::optional<std::size_t> ratios) {
    feasibleCount_ = found;
    shownCount_ = shown;
    ratioCount_ = ratios;
    capped_ = capped;
    // Nothing here sets this back to false: after a later error or stop the old counts remain,
    // qualified by stale_.
    hasResult_ = true;
    inputError_ = false;
    errorText_.clear();
    stale_ = false;
}

void DesignerStatus::setClassSearch(const DesignOutcome& outcome) {
    // Emptied before the early return, so a listing without a class search doesn't repeat the
    // sentence of an earlier one.
    classText_.clear();
    if (!outcome.classSearched) return;
    // The class is a fraction: 0.01 reads "±1 %" and 0.001 reads "±0.1 %", since the 'g' format
    // drops trailing zeros.
    classText_ = outcome.toleranceClass
                     ? tr("The loosest tolerance class with a pair: ±%1 %")
                           .arg(QString::number(*outcome.toleranceClass * 100, 'g', 4))
                     : tr("No tolerance class down to ±0.1 % gives a pair.");
}

void DesignerStatus::setLimits(std::vector<std::string> set, std::vector<std::string> leavingNone) {
    limitsSet_ = std::move(set);
    limitsLeavingNone_ = std::move(leavingNone);
}

namespace {

// The fields' labels of these options, in the window's language.
QString Labels(const std::vector<std::string>& options) {
    QStringList labels;
    for (const std::string& option : options) labels << FieldLabel(option);
    return labels.join(QStringLiteral(", "));
}

}  // namespace

QString DesignerStatus::noPairText() const {
    // Asked first because a limit that leaves no pair even alone must be loosened, whatever is
    // done to the others.
    if (!limitsLeavingNone_.empty()) {
        return tr("No pair meets the limits on current and resistance: %1 leaves none, even "
                  "alone. Loosen it to see pairs.")
            .arg(Labels(limitsLeavingNone_));
    }
    if (!limitsSet_.empty()) {
        return tr("No pair meets the limits on current and resistance together (%1): loosen one "
                  "of them to see pairs.")
            .arg(Labels(limitsSet_));
    }
    // Tests whether a bound is present, not its size, so a bound of 0 gets this sentence too.
    if (maxNew_) {
        return tr("No pair adds at most %1 values to the board: raise %2 to see pairs.")
            .arg(*maxNew_)
            .arg(FieldLabel("--max-new"));
    }
    return tr("No pair can be formed from the values in use.");
}

void DesignerStatus::setRangeLeftOut(std::size_t leftOut, std::size_t stockCount) {
    rangeLeftOut_ = leftOut;
    stockCount_ = stockCount;
}

void DesignerStatus::setError(const QString& message) {
    inputError_ = true;
    errorText_ = message;
}

QString DesignerStatus::statusText(bool running, const DesignTableModel& model) const {
    // Only setResult clears the error, so it also stands while the next listing runs, until
    // progressText is shown in its place.
    if (inputError_) return errorText_;
    if (running) return listingYields_ ? tr("Working out yields…") : tr("Listing the pairs…");
    // Stale rows say so whatever else the line says, for as long as they are shown.
    const QString stale = stale_ && hasResult_ ? staleText() : QString();
    // A notice hides the result's sentences but not the stale remark, which follows it after a
    // space.
    if (!notice_.isEmpty()) return stale.isEmpty() ? notice_ : notice_ + QLatin1Char(' ') + stale;
    if (!stale.isEmpty()) return stale;
    if (!hasResult_) return QString();
    QString text;
    if (model.showsMisses()) {
        text = missesText(model);
        // Pairs outside the limits were never candidates, as the command line says too.
        if (!limitsSet_.empty()) {
            text += QLatin1Char(' ') + tr("Only pairs within the limits on current and "
                                          "resistance (%1) were tried.")
                                           .arg(Labels(limitsSet_));
        }
    } else if (model.rowCount() == 0) {
        text = noPairText();
    }
    // With pairs listed, no class search and no values cut by the range, this stays empty and so
    // does the status line.
    QStringList parts;
    if (!classText_.isEmpty()) parts << classText_;
    if (!text.isEmpty()) parts << text;
    // A range cuts a stock list only when the user asks for it, and then says by how much.
    if (rangeLeftOut_ > 0) {
        parts << tr("The range leaves out %1 of the stock list's %2 values.")
                     .arg(rangeLeftOut_)
                     .arg(stockCount_);
    }
    return parts.join(QLatin1Char(' '));
}

// No pair fits: the closest misses are listed, and what would let a pair fit.
QString DesignerStatus::missesText(const DesignTableModel& model) const {
    // Yield comes before RSS, so a table that has both is explained by its yields.
    if (model.hasYield()) {
        return tr(
            "No pair reaches the least yield. The closest misses are shown with their "
            "yields: widen the window, lower the yield or choose finer tolerances.");
    }
    if (model.hasRss()) {
        return tr(
            "No pair keeps its RSS band inside the window. The closest misses are "
            "shown: widen the window or choose finer tolerances.");
    }
    return tr(
        "No pair stays inside the window. The closest misses are shown: "
        "widen the window or choose finer tolerances.");
}

QString DesignerStatus::staleText() {
    return tr("The rows shown were listed for earlier inputs, not for those above.");
}

QString DesignerStatus::countText() const {
    if (!hasResult_) return QString();
    // The count goes with the rows: for as long as they are stale, it says so too.
    if (stale_) return tr("%1 (earlier inputs)").arg(freshCountText());
    return freshCountText();
}

QString DesignerStatus::freshCountText() const {
    const QString count = pairCountText();
    if (!legCount_) return count;
    return tr("%1, from %2 legs a side").arg(count).arg(*legCount_);
}

// A capped listing is reported as "shown", a shorter one that is not capped as "kept". With one
// row per ratio the rows are compared with the ratios: 500 pairs in 80 ratios with 80 rows is
// complete, though 80 is less than 500.
QString DesignerStatus::pairCountText() const {
    if (ratioCount_) {
        if (capped_) {
            return tr("Pairs found: %1 in %2 ratios (the first %3 shown)")
                .arg(feasibleCount_)
                .arg(*ratioCount_)
                .arg(shownCount_);
        }
        if (shownCount_ < *ratioCount_) {
            return tr("Pairs found: %1 in %2 ratios (%3 kept)")
                .arg(feasibleCount_)
                .arg(*ratioCount_)
                .arg(shownCount_);
        }
        return tr("Pairs found: %1 in %2 ratios").arg(feasibleCount_).arg(*ratioCount_);
    }
    if (capped_) {
        return tr("Pairs found: %1 (the first %2 shown)").arg(feasibleCount_).arg(shownCount_);
    }
    if (shownCount_ < feasibleCount_) {
        return tr("Pairs found: %1 (%2 kept)").arg(feasibleCount_).arg(shownCount_);
    }
    return tr("Pairs found: %1").arg(feasibleCount_);
}

QString DesignerStatus::progressText(const ListingRunner::Progress& progress) const {
    // Only yields count their pairs as they go; the other methods list them in one step.
    QString text =
        !listingYields_ ? tr("Listing the pairs…")
        : progress.total
            ? tr("Working out yields: %1 of %2 pairs").arg(progress.done).arg(progress.total)
            : tr("Working out yields…");
    if (progress.toleranceClass) {
        // Both arguments go in with one call, so a percent sign within the inserted text is not
        // taken for a marker. A class of 0.01 gives "Tolerance class ±1 %: Working out yields: 40
        // of 200 pairs".
        text = tr("Tolerance class ±%1 %: %2")
                   .arg(QString::number(*progress.toleranceClass * 100, 'g', 4), text);
    }
    return text;
}

}  // namespace rezmora::designer
