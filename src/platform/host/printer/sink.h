#ifndef VEXTA_PLATFORM_HOST_PRINTER_SINK_H
#define VEXTA_PLATFORM_HOST_PRINTER_SINK_H

#include <cstdint>
#include <span>

namespace vexta {

// Where the bytes of LPT1 end up. A job is one printout: the bytes between two pauses.
class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Whether the destination would take bytes now: what the status lines report.
    virtual bool ready() = 0;
    virtual bool write(std::span<const uint8_t> bytes) = 0;
    virtual void endJob() {}
};

}  // namespace vexta

#endif
