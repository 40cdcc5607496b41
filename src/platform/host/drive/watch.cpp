#include "platform/host/drive/watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>

#include <array>
#include <cstring>
#include <string>

namespace vexta {

namespace {
// Everything that can change a name, its attributes, its size or its date.
constexpr uint32_t CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                             IN_CLOSE_WRITE | IN_DELETE_SELF | IN_UNMOUNT | IN_ONLYDIR;
}  // namespace

DirectoryWatch::~DirectoryWatch()
{
    if (!watcher_.joinable()) return;
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    drained_.notify_all();
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(stop_.get(), &one, sizeof one);
    watcher_.join();
}

bool DirectoryWatch::start()
{
    if (queue_.valid()) return true;
    if (failed_) return false;
    queue_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    stop_.reset(::eventfd(0, EFD_CLOEXEC));
    if (!queue_.valid() || !stop_.valid()) {
        failed_ = true;
        queue_.reset();
        return false;
    }
    watcher_ = std::thread([this] { watchQueue(); });
    return true;
}

// Raises the request when events arrive, then waits until a drain has taken them.
void DirectoryWatch::watchQueue()
{
    std::array<pollfd, 2> fds{{{queue_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}}};
    while (!stopping_) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        if (stopping_ || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        std::unique_lock guard(lock_);
        pending_.store(true, std::memory_order_release);
        drained_.wait(guard, [this] { return stopping_ || !pending_; });
    }
}

int DirectoryWatch::add(int dirFd)
{
    if (!start()) return -1;
    // inotify names what it watches by path; the descriptor's own entry in /proc is that path
    // without a second lookup of the names that led there.
    std::string self = "/proc/self/fd/" + std::to_string(dirFd);
    int watch = ::inotify_add_watch(queue_.get(), self.c_str(), CHANGES);
    if (watch >= 0) ++uses_[watch];
    return watch;
}

void DirectoryWatch::remove(int watch)
{
    auto it = uses_.find(watch);
    if (it == uses_.end() || --it->second > 0) return;
    uses_.erase(it);
    ::inotify_rm_watch(queue_.get(), watch);
}

void DirectoryWatch::drain(const std::function<void(int)>& changed)
{
    lookups_ = false;
    if (!queue_.valid()) return;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        ssize_t got = ::read(queue_.get(), buffer.data(), buffer.size());
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            changed(event.mask & IN_Q_OVERFLOW ? -1 : event.wd);
        }
    }
    if (!pending_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard guard(lock_);
        pending_ = false;
    }
    drained_.notify_one();
}

}  // namespace vexta
