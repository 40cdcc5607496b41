#ifndef VEXTA_PLATFORM_HOST_DRIVE_CHANGES_H
#define VEXTA_PLATFORM_HOST_DRIVE_CHANGES_H

#include <chrono>
#include <cstdint>

namespace vexta {

// When the drive last changed through its own services. What was read or looked up before that
// moment is not trusted; what other programs change is told by the directories' own times.
class DriveChanges {
public:
    using Moment = int64_t;  // nanoseconds of the steady clock

    static Moment now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // After a change: a file replaced, created, deleted or renamed, attributes or directories.
    void note() { last_ = now(); }
    Moment last() const { return last_; }

private:
    Moment last_ = 0;
};

}  // namespace vexta

#endif
