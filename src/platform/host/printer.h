#ifndef VEXTA_PLATFORM_HOST_PRINTER_H
#define VEXTA_PLATFORM_HOST_PRINTER_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/host/printer/sink.h"

namespace vexta {

// The printer of LPT1 on the real host, from VEXTA_PRN:
//   PATH          a file or device that every byte is appended to, as sent;
//   lp:QUEUE      a CUPS queue that gets each printout as a raw job;
//   pdf:PATH      the ESC/P stream rendered into a PDF file;
//   print:QUEUE   the ESC/P stream rendered and sent as a PDF job to a CUPS queue.
// A printout is one job: it stays open while bytes keep coming and ends after a pause.
class HostPrinter {
public:
    explicit HostPrinter(std::string_view destination);
    ~HostPrinter();
    HostPrinter(const HostPrinter&) = delete;
    HostPrinter& operator=(const HostPrinter&) = delete;

    bool present() const { return sink_ != nullptr; }
    bool ready() const { return sink_ && sink_->ready(); }
    bool write(std::span<const uint8_t> bytes, std::chrono::nanoseconds now);
    // Ends the open job once nothing has been written for JOB_PAUSE.
    void idle(std::chrono::nanoseconds now);
    void endJob();

    static constexpr std::chrono::seconds JOB_PAUSE{2};

private:
    std::unique_ptr<PrinterSink> sink_;
    bool jobOpen_ = false;
    std::chrono::nanoseconds lastWrite_{0};
};

}  // namespace vexta

#endif
