#pragma once
// Designs a board on a worker thread. A run that is no longer wanted (a new file, a closed
// window) is asked to stop and ends on its own thread, its outcome dropped: at once in the
// search, after the listing under way among the rails' listings. The program waits for such
// runs only as it ends, never the window. So that slow listings do not pile up, a new run waits
// while two of the window's are still ending.

#include <QObject>
#include <exception>
#include <memory>

#include "app/designer/WorkerRuns.h"
#include "design/Board.h"

namespace rezmora::board {

// What one board came to: its rails and bill of materials, or the error that stopped it.
struct BoardOutcome {
    rezmora::design::BoardResult result;
    std::exception_ptr error;  // a BoardRailError naming the rail it refuses, bad_alloc, ...
    double seconds = 0;        // the time the design took
};

// Designs the board on the calling thread.
BoardOutcome RunBoard(const rezmora::design::BoardRequest& request);

class BoardRunner : public QObject {
    Q_OBJECT

public:
    explicit BoardRunner(QObject* parent = nullptr);

    // Abandoned runs still ending beside which a new run starts at once.
    static constexpr std::size_t MaxEnding = 1;

    // Designs the board on a worker thread; a run still going is left to end unheard. The new
    // run waits for its thread while two left before it still work: running() is true all the
    // same.
    void start(rezmora::design::BoardRequest request);
    bool running() const { return runs_.running(); }

signals:
    // The current run's outcome.
    void finished(const board::BoardOutcome& outcome);

private:
    designer::WorkerRuns runs_;
};

}  // namespace rezmora::board
