#pragma once
// The output worker: lists the result list into the main window's result list, one line per
// call to the UI thread, so that the window stays responsive and Stop can end the listing.

#include <QThread>

#include "core/ReverseSearch.h"

class QString;

// What the worker asks of the window. Every call runs on the UI thread while the worker waits,
// so the window alone decides which of its controls show what.
class ListingView {
public:
    // The command button becomes the Stop button.
    virtual void ShowListingRuns() = 0;
    virtual void AppendResultLine(const QString& line) = 0;
    // The command button reads Calculate again.
    virtual void ShowListingEnded() = 0;
    // The mode and tolerance buttons and the voltage fields take input again; the result list
    // too when the listing ran to its end.
    virtual void EnableListingControls(bool includingResultList) = 0;

protected:
    ~ListingView() = default;
};

class ThreadM : public QThread {
    Q_OBJECT

public:
    // The thread is named PrintR, which debuggers and `top -H` show. The list must outlive the
    // worker; the UI thread empties its count to stop the listing.
    ThreadM(ListingView& view, const rezmora::TPairResultList& results);

protected:
    void run() override;

private:
    void List();

    ListingView& view_;
    const rezmora::TPairResultList& results_;
};
