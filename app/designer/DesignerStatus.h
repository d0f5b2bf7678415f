#pragma once
// What the designer's status bar says: the last run's input error, a listing in progress, what
// the last copy or save did, or what the last result holds; and the count of pairs found.

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/designer/ListingRunner.h"

namespace rezmora::designer {

class DesignTableModel;

class DesignerStatus {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(rezmora::designer::DesignerWindow)

public:
    // A new result clears the error: the pairs found, those listed, and whether the window
    // (not the user) bounded the listing below the count found; with one row per ratio, the
    // distinct ratios among the pairs found, which the rows then stand for.
    void setResult(std::size_t found, std::size_t shown, bool capped,
                   std::optional<std::size_t> ratios = std::nullopt);
    // What the tolerance class search found, or nothing when it did not run.
    void setClassSearch(const DesignOutcome& outcome);
    void setError(const QString& message);
    // The values of the stock list the range leaves out, of all its values.
    void setRangeLeftOut(std::size_t leftOut, std::size_t stockCount);
    // The options of the limits on current and resistance the listing had, and those that
    // leave no pair even alone.
    void setLimits(std::vector<std::string> set, std::vector<std::string> leavingNone);
    // The legs a side the pairs were built from, with legs of two; nothing otherwise.
    void setLegCount(std::optional<std::size_t> legs) { legCount_ = legs; }
    // The most values a pair may add to the board, where the inputs bound them.
    void setMaxNew(std::optional<int> maxNew) { maxNew_ = maxNew; }
    // The rows shown belong to earlier inputs, until the next result.
    void setStale(bool stale) { stale_ = stale; }
    bool stale() const { return stale_; }
    // What the listing now running works out: yields, or the pairs alone.
    void setListing(bool yields) { listingYields_ = yields; }
    // Until the next run.
    void setNotice(const QString& notice) { notice_ = notice; }

    bool error() const { return inputError_; }
    std::size_t feasibleCount() const { return feasibleCount_; }
    QString statusText(bool running, const DesignTableModel& model) const;
    QString countText() const;
    QString progressText(const ListingRunner::Progress& progress) const;

    // What the status line says while the rows shown belong to earlier inputs.
    static QString staleText();

private:
    QString freshCountText() const;
    QString pairCountText() const;
    QString missesText(const DesignTableModel& model) const;
    // What to say when the table is empty although the inputs are valid.
    QString noPairText() const;

    QString classText_;  // what the tolerance class search found
    std::size_t feasibleCount_ = 0;
    std::size_t shownCount_ = 0;
    std::optional<std::size_t> ratioCount_;
    bool capped_ = false;
    bool hasResult_ = false;
    bool inputError_ = false;
    QString errorText_;
    QString notice_;  // what the last copy or save did
    bool listingYields_ = false;
    bool stale_ = false;
    std::size_t rangeLeftOut_ = 0;
    std::size_t stockCount_ = 0;
    std::vector<std::string> limitsSet_;
    std::optional<int> maxNew_;
    std::optional<std::size_t> legCount_;
    std::vector<std::string> limitsLeavingNone_;
};

}  // namespace rezmora::designer
