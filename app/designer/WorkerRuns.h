#pragma once
// Work that a window hands to a thread of its own, one run at a time. A new run supersedes the
// one before it, and stop() stops it: the run is asked to stop through its token (the engine
// hears that in some listings, not in all), its outcome is never delivered, and its thread is
// joined once it has ended, without the window's thread waiting for it. Nor does the owner's
// end wait: its runs still working join the program's list of unfinished runs, which are
// joined as the application goes (before the program's static objects, which the engine may
// still use). Where no thread can be had, the run is delivered with that error, so that the
// window says why instead of waiting for an outcome that never comes.

#include <QObject>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace rezmora::designer {

class WorkerRuns : public QObject {
    Q_OBJECT

public:
    // Runs on the worker. Its token is asked to stop when the run is superseded or stopped, or
    // its owner goes.
    using Work = std::function<void(std::stop_token)>;
    // Runs on the owner's thread once the work has returned and its thread is joined: with no
    // error, or with the one that kept the work from running (no thread) or escaped it.
    using Delivery = std::function<void(std::exception_ptr error)>;
    // Starts a thread with the body; throws std::system_error where none can be had.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    // A new run starts at once while at most `maxEnding` runs this owner stopped still work,
    // and otherwise when one of them ends: so that runs the engine cannot interrupt do not pile
    // up, each holding its own candidates.
    explicit WorkerRuns(std::size_t maxEnding, QObject* parent = nullptr,
                        ThreadStarter starter = {});
    // Stops every run and leaves those still working to the program: never waits.
    ~WorkerRuns() override;
    WorkerRuns(const WorkerRuns&) = delete;
    WorkerRuns& operator=(const WorkerRuns&) = delete;

    // Runs the work on a thread of its own; a run still going is stopped first. A run that waits
    // for its thread (see maxEnding) is running() all the same.
    void start(Work work, Delivery deliver);
    // Stops the current run: its delivery never comes. Nothing happens when none runs.
    void stop();
    // A delivery is still to come.
    bool running() const { return current_ != nullptr; }
    // Runs this owner stopped whose work still goes on.
    std::size_t ending() const { return ending_.size(); }

    // Runs of the whole program whose work still goes on, wanted or not, their owners there or
    // gone.
    static std::size_t working();

signals:
    // A run of this owner has ended; for the owner itself, queued to its thread.
    void runEnded();

private:
    struct Run;
    class Unjoined;
    void launch(const std::shared_ptr<Run>& run);
    // Joins the runs whose work has ended, starts a waiting run where it may, and delivers the
    // current run's outcome once it is in.
    void collect();

    std::size_t maxEnding_;
    ThreadStarter starter_;
    std::shared_ptr<Run> current_;
    std::vector<std::shared_ptr<Run>> ending_;
};

}  // namespace rezmora::designer
