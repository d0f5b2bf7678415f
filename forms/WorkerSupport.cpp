#include "forms/WorkerSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

namespace forms {

namespace {

int waitDepth = 0;

enum class CallState { Pending, Done, Dropped };

// The worker's side of one call: it waits on this, on its own stack, until the UI thread has
// carried the call out, or dropped it because the application went away first.
struct PendingCall {
    const std::function<void()>* call;
    std::exception_ptr error;
    std::atomic<CallState> state{CallState::Pending};

    void finish(CallState result) {
        state.store(result, std::memory_order_release);
        state.notify_one();
    }
};

// Calls waiting for the UI thread. They are handed over under our own lock rather than inside
// the posted event, so that the handover is plain to see, also for ThreadSanitizer.
class SyncReceiver : public QObject {
    Q_OBJECT

public:
    SyncReceiver() {
        connect(this, &SyncReceiver::callsWaiting, this, &SyncReceiver::runPending,
                Qt::QueuedConnection);
    }

    ~SyncReceiver() override {
        // The application is going away: calls still waiting will never run.
        std::lock_guard lock(mutex_);
        for (PendingCall* pending : calls_) pending->finish(CallState::Dropped);
        calls_.clear();
    }

    void enqueue(PendingCall* pending) {
        std::lock_guard lock(mutex_);
        calls_.push_back(pending);
    }

    void runPending() {
        for (;;) {
            PendingCall* pending = nullptr;
            {
                std::lock_guard lock(mutex_);
                if (calls_.empty()) return;
                pending = calls_.front();
                calls_.pop_front();
            }
            try {
                (*pending->call)();
            } catch (...) {
                pending->error = std::current_exception();
            }
            pending->finish(CallState::Done);
        }
    }

signals:
    // Emitted by a worker after enqueueing; the queued connection wakes the UI thread.
    void callsWaiting();

private:
    std::mutex mutex_;
    std::deque<PendingCall*> calls_;
};

SyncReceiver* Receiver() {
    // Created by InitWorkerSupport on the UI thread; lives as long as the application.
    static SyncReceiver* receiver = [] {
        auto* r = new SyncReceiver;
        r->moveToThread(QCoreApplication::instance()->thread());
        r->setParent(QCoreApplication::instance());
        return r;
    }();
    return receiver;
}

}  // namespace

void Synchronize(const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    PendingCall pending{&call, nullptr};
    SyncReceiver* receiver = Receiver();
    receiver->enqueue(&pending);
    emit receiver->callsWaiting();

    // A listing makes thousands of short calls: spinning briefly before sleeping saves a
    // thread wake-up on most of them.
    const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    while (pending.state.load(std::memory_order_acquire) == CallState::Pending &&
           std::chrono::steady_clock::now() < spinUntil) {
    }
    pending.state.wait(CallState::Pending, std::memory_order_acquire);

    if (pending.state.load(std::memory_order_acquire) == CallState::Dropped) {
        throw CallDropped();
    }
    if (pending.error) std::rethrow_exception(pending.error);
}

void InitWorkerSupport() { Receiver(); }

void WaitForWorker(QThread* thread) {
    if (thread == nullptr) return;
    // Poll instead of running a QEventLoop: a nested loop returns at once once the application
    // has been asked to quit, and the worker could then be left blocked in a call to us.
    QTimer wakeUp;
    wakeUp.start(10);
    QObject::connect(thread, &QThread::finished, &wakeUp, [] {});
    ++waitDepth;
    while (!thread->wait(QDeadlineTimer(0))) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    --waitDepth;
}

bool IsWaitingForWorker() { return waitDepth > 0; }

}  // namespace forms

#include "WorkerSupport.moc"
