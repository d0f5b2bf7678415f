/*
 * Designs one board, on the calling thread or on a worker, and hands back a single outcome: a
 * result or the exception that stopped it, with the elapsed time. The worker fills a shared
 * outcome, which the completion callback then emits as a signal.
 */
#include "app/board/BoardRunner.h"

#include <QElapsedTimer>
#include <memory>
#include <stop_token>
#include <utility>

namespace rezmora::board {

namespace rd = rezmora::design;

BoardOutcome RunBoard(const rd::BoardRequest& request) {
    BoardOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    try {
        outcome.result = rd::DesignBoard(request);
    } catch (...) {
        // A refused rail comes as a BoardRailError, which names the rail.
        outcome.error = std::current_exception();
    }
    outcome.seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    return outcome;
}

BoardRunner::BoardRunner(QObject* parent) : QObject(parent), runs_(MaxEnding) {}

void BoardRunner::start(rd::BoardRequest request) {
    // Both callbacks hold this outcome, so it lives on whichever of them is destroyed first.
    auto outcome = std::make_shared<BoardOutcome>();
    runs_.start(
        [request = std::move(request), outcome](std::stop_token stop) mutable {
            request.stop = std::move(stop);
            *outcome = RunBoard(request);
        },
        [this, outcome](std::exception_ptr error) {
            if (error) outcome->error = error;
            emit finished(*outcome);
        });
}

}  // namespace rezmora::board
