#include "platform/host/printer/rawqueuesink.h"

namespace vexta {

// A job that cannot be sent is closed, so that the next write tries a new one.
bool RawQueueSink::write(std::span<const uint8_t> bytes)
{
    if (!queue_.startJob(RAW_FORMAT)) return false;
    if (queue_.send(bytes)) return true;
    queue_.finishJob();
    return false;
}

}  // namespace vexta
