#include "WorkerSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <exception>

namespace forms {

namespace {
int waitDepth = 0;
}

void Synchronize(const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
}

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
