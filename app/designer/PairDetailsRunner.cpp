/*
 * Works out one pair's details through runs_: both functions given to it share one outcome, which
 * the first fills with details or an error and the second emits.
 */
#include "app/designer/PairDetailsRunner.h"

#include <memory>
#include <stop_token>
#include <utility>

namespace rezmora::designer {

namespace rd = rezmora::design;

// A request waits while the run before it still works: one thread at most.
PairDetailsRunner::PairDetailsRunner(QObject* parent) : QObject(parent), runs_(0) {}

void PairDetailsRunner::start(rd::AnalyzeRequest request, std::optional<rd::PairLegs> legs) {
    auto outcome = std::make_shared<PairDetailsOutcome>();
    outcome->request = std::move(request);
    outcome->legs = std::move(legs);
    runs_.start(
        [outcome](std::stop_token) {
            try {
                outcome->details = outcome->legs
                                       ? rd::RunPairDetails(outcome->request, *outcome->legs)
                                       : rd::RunPairDetails(outcome->request);
            } catch (...) {
                outcome->error = std::current_exception();
            }
        },
        [this, outcome](std::exception_ptr error) {
            // An error handed over by the run replaces one caught above.
            if (error) outcome->error = error;
            emit finished(*outcome);
        });
}

void PairDetailsRunner::cancel() { runs_.stop(); }

}  // namespace rezmora::designer
