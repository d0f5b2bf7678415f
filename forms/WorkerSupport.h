#pragma once
// What a worker thread needs of the windows: running a call on the UI thread and waiting for
// it, and the UI thread's wait for a worker that may be blocked in such a call.

#include <functional>
#include <stdexcept>

class QThread;

namespace forms {

// Raised in a worker whose call to the UI thread was dropped because the application ended.
class CallDropped : public std::runtime_error {
public:
    CallDropped() : std::runtime_error("call to the UI thread dropped") {}
};

// From a worker: runs the call on the UI thread and returns when it is done. An error raised
// by the call is carried back and rethrown in the worker. From the UI thread: runs it at once.
void Synchronize(const std::function<void()>& call);

// Call once on the UI thread, after the application object exists and before any worker starts.
void InitWorkerSupport();

// On the UI thread: waits until the thread has finished, carrying out its calls to the UI
// thread meanwhile and deferring user input. Never blocks in QThread::wait() while the worker
// could still be waiting on us.
void WaitForWorker(QThread* thread);

// True while WaitForWorker runs a nested event loop.
bool IsWaitingForWorker();

}  // namespace forms
