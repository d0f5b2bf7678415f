#include "WorkerSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <exception>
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

const QEvent::Type SyncEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class SyncEvent : public QEvent {
public:
    explicit SyncEvent(PendingCall* pending) : QEvent(SyncEventType), pending_(pending) {}
    ~SyncEvent() override {
        if (pending_ != nullptr) pending_->finish(CallState::Dropped);
    }

    void run() {
        try {
            (*pending_->call)();
        } catch (...) {
            pending_->error = std::current_exception();
        }
        std::exchange(pending_, nullptr)->finish(CallState::Done);
    }

private:
    PendingCall* pending_;
};

class SyncReceiver : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != SyncEventType) return QObject::event(event);
        static_cast<SyncEvent*>(event)->run();
        return true;
    }
};

SyncReceiver* Receiver() {
    // Created on first use from the UI thread's side of the application; lives with it.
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
    QCoreApplication::postEvent(Receiver(), new SyncEvent(&pending));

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
