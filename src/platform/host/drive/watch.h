#ifndef VEXTA_PLATFORM_HOST_DRIVE_WATCH_H
#define VEXTA_PLATFORM_HOST_DRIVE_WATCH_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/host/fd.h"

namespace vexta {

// Tells which watched directories changed, so that what was read of them can be trusted
// without asking the host again. The kernel queues an event before the call that made the
// change returns; a change made through the drive is therefore seen by the next drain, which
// every path lookup and every file replaced at close asks for. Changes by other processes
// raise the request from a watcher thread as soon as their events arrive.
class DirectoryWatch {
public:
    DirectoryWatch() = default;
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // A watch on the directory open as dirFd, shared by all who add it; -1 when none can be set.
    int add(int dirFd);
    void remove(int watch);

    // Something on the drive may have changed: the next drain reads the queue.
    void noteChange() { lookups_ = true; }
    bool drainDue() const { return lookups_ || pending_.load(std::memory_order_acquire); }
    // Reads every queued event and calls changed(watch) for each directory touched, or
    // changed(-1) when the kernel lost events and every directory counts as changed.
    void drain(const std::function<void(int)>& changed);

private:
    bool start();
    void watchQueue();

    UniqueFd queue_;
    UniqueFd stop_;
    std::thread watcher_;
    std::mutex lock_;                  // hands the request over between watcher and drain
    std::condition_variable drained_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> stopping_{false};
    bool lookups_ = false;
    bool failed_ = false;
    std::map<int, int> uses_;  // watch -> how many listings rely on it
};

}  // namespace vexta

#endif
