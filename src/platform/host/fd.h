#ifndef VEXTA_PLATFORM_HOST_FD_H
#define VEXTA_PLATFORM_HOST_FD_H

#include <unistd.h>

#include <utility>

namespace vexta {

// A host file descriptor owned by one object and closed with it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now and says whether the close succeeded: for a file just written, a failed close
    // can be the first report of a failed write.
    bool close()
    {
        int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

}  // namespace vexta

#endif
