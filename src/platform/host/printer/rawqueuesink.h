#ifndef VEXTA_PLATFORM_HOST_PRINTER_RAWQUEUESINK_H
#define VEXTA_PLATFORM_HOST_PRINTER_RAWQUEUESINK_H

#include <string>

#include "platform/host/printer/cupsqueue.h"
#include "platform/host/printer/sink.h"

namespace vexta {

// "lp:QUEUE": each printout a raw CUPS job, the bytes as sent, for a queue whose printer
// speaks ESC/P itself.
class RawQueueSink : public PrinterSink {
public:
    explicit RawQueueSink(std::string queue) : queue_(std::move(queue)) {}
    bool ready() override { return queue_.accepting(); }
    bool write(std::span<const uint8_t> bytes) override;
    void endJob() override { queue_.finishJob(); }

private:
    CupsQueue queue_;
};

}  // namespace vexta

#endif
