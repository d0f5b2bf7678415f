#pragma once
// Works out one pair's details on a worker thread: their Monte Carlo run draws up to millions of
// samples, which the window must not wait for. One thread at most: a request made while a run
// goes on waits for it and replaces any request waiting before it, and the older run's outcome is
// dropped, so that only the newest selection is shown. The engine's run cannot be interrupted;
// it is bounded by the largest sample count, and one left by the runner's end finishes on its
// own.

#include <QObject>
#include <exception>
#include <optional>

#include "app/designer/WorkerRuns.h"
#include "design/Analysis.h"
#include "design/PairDetails.h"

namespace rezmora::designer {

// What one run came to: the details of its request, or the error that stopped it.
struct PairDetailsOutcome {
    rezmora::design::AnalyzeRequest request;
    // A pair of legs of two: its resistors, which take the place of the request's pair.
    std::optional<rezmora::design::PairLegs> legs;
    std::optional<rezmora::design::PairDetails> details;
    std::exception_ptr error;  // bad_alloc, ...
};

class PairDetailsRunner : public QObject {
    Q_OBJECT

public:
    explicit PairDetailsRunner(QObject* parent = nullptr);

    // Works out the request's details, of the legs where given; whatever was asked before is
    // dropped.
    void start(rezmora::design::AnalyzeRequest request,
               std::optional<rezmora::design::PairLegs> legs = std::nullopt);
    // Drops the run going and the one waiting: no outcome arrives until the next start.
    void cancel();
    // An outcome is still to come.
    bool running() const { return runs_.running(); }

signals:
    // The newest request's outcome.
    void finished(const designer::PairDetailsOutcome& outcome);

private:
    WorkerRuns runs_;
};

}  // namespace rezmora::designer
