#include "app/ThreadM.h"

#include <QString>

#include "forms/WorkerSupport.h"

ThreadM::ThreadM(ListingView& view, const rezmora::TPairResultList& results)
    : view_(view), results_(results) {
    setObjectName(QStringLiteral("PrintR"));
}

void ThreadM::run() {
    try {
        List();
    } catch (...) {
        // An error ends the listing silently; a later Stop press gives the controls back.
    }
}

void ThreadM::List() {
    forms::Synchronize([this] { view_.ShowListingRuns(); });

    // The count is read afresh before every line: a press on the button empties it, which is
    // how Stop ends the listing.
    for (std::uint32_t i = 0; i < results_.count.load(); ++i) {
        const QString line = QString::fromStdString(rezmora::ResultLine(results_.records[i]));
        forms::Synchronize([this, &line] { view_.AppendResultLine(line); });
    }

    // The flag is read on the UI thread, in the same call as the append: a press handled before
    // it has cleared the flag, so a Stop never gets the line.
    forms::Synchronize([this] {
        if (results_.TooManyPairs.load()) {
            view_.AppendResultLine(QString::fromUtf8(rezmora::TooManyPairsLine));
        }
    });
    forms::Synchronize([this] { view_.ShowListingEnded(); });
    forms::Synchronize([this] { view_.EnableListingControls(true); });
}
