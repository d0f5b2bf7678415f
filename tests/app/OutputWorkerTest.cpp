// The main window's output worker on its own: every step it asks of the window is carried out
// on the UI thread, in order.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include "app/ThreadM.h"
#include "core/ReverseSearch.h"
#include "forms/WorkerSupport.h"

namespace {

// Records what the worker asked of the window, and whether any of it ran off the UI thread.
class RecordingView : public ListingView {
public:
    QStringList calls;
    bool calledOffUiThread = false;

    void ShowListingRuns() override { note("runs"); }
    void AppendResultLine(const QString& line) override { note(line); }
    void ShowListingEnded() override { note("ended"); }
    void EnableListingControls(bool includingResultList) override {
        note(includingResultList ? "controls and list enabled" : "controls enabled");
    }

private:
    void note(const QString& call) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            calledOffUiThread = true;
        calls << call;
    }
};

TEST(OutputWorker, hands_every_step_to_the_ui_thread_in_order) {
    forms::InitWorkerSupport();
    rezmora::TPairResultList results;
    results.records[0] = {4.7, 1.5, 3.3067, 3.0679, 3.5705};
    results.records[1] = {75, 24, 3.3, 3.0619, 3.5632};
    const QString first = QString::fromStdString(rezmora::ResultLine(results.records[0]));
    const QString second = QString::fromStdString(rezmora::ResultLine(results.records[1]));
    const QString tooMany = QString::fromUtf8(rezmora::TooManyPairsLine);

    for (bool overflowed : {false, true}) {
        SCOPED_TRACE(overflowed ? "list overflowed" : "list complete");
        results.count = 2;
        results.TooManyPairs = overflowed;
        RecordingView view;
        ThreadM worker(view, results);
        worker.start();
        forms::WaitForWorker(&worker);

        QStringList expected{"runs", first, second};
        if (overflowed) expected << tooMany;
        expected << "ended"
                 << "controls and list enabled";
        EXPECT_EQ(view.calls, expected);
        EXPECT_FALSE(view.calledOffUiThread);
    }
}

}  // namespace

// The worker needs an event loop on the UI thread to carry out its calls, but no window.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
