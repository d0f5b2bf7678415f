#pragma once
// One way for the engine to share work out over the cores: each index of a range is one piece
// of work whose result lands in its own place, so the outcome is the same on any number of
// threads.

#include <cstddef>
#include <functional>
#include <stop_token>

namespace rezmora::design {

// Calls body(index, onCallingThread) once for every index in [0, count), the calling thread and
// up to threads - 1 helpers (threads 0: one per core, never more than count) each taking the
// next index not yet taken. A helper that cannot be started leaves its share to the others.
// Once stop is asked for, or a body has thrown, no new index is taken; the first exception a
// body threw is thrown again once every thread is done. onCallingThread tells the body it may
// do what only the calling thread may, such as reporting progress.
void ForEachIndex(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t index, bool onCallingThread)>& body,
                  const std::stop_token& stop = {});

// The threads ForEachIndex runs for count indices: threads, or one per core for 0, at most
// count and at least 1.
unsigned ThreadsFor(std::size_t count, unsigned threads);

}  // namespace rezmora::design
