/*
 * Chooses a sink from the prefix of the destination and divides the bytes written into jobs by the
 * pauses between them. write notes the time and opens a job; idle has to be called regularly, with
 * times from the same clock, for a job to end by itself. Without a sink no job ever opens, which
 * is why endJob can use sink_ unchecked.
 */
#include "platform/host/printer.h"

#include <string>

#include "platform/host/printer/cupsqueue.h"
#include "platform/host/printer/filesink.h"
#include "platform/host/printer/rawqueuesink.h"
#include "platform/host/printer/renderingsink.h"

namespace vexta {

namespace {

constexpr std::string_view RAW_QUEUE = "lp:";
constexpr std::string_view PDF_FILE = "pdf:";
constexpr std::string_view PDF_QUEUE = "print:";

// A queue name that CUPS would not take is no printer at all.
std::unique_ptr<PrinterSink> sinkFor(std::string_view destination)
{
    // Prefixes are tested before the plain path, so a file whose name begins with "lp:" needs a
    // path such as "./lp:x".
    if (destination.starts_with(RAW_QUEUE)) {
        std::string_view queue = destination.substr(RAW_QUEUE.size());
        if (!CupsQueue::acceptableName(queue)) return nullptr;
        return std::make_unique<RawQueueSink>(std::string(queue));
    }
    if (destination.starts_with(PDF_QUEUE)) {
        std::string_view queue = destination.substr(PDF_QUEUE.size());
        if (!CupsQueue::acceptableName(queue)) return nullptr;
        return RenderingSink::toQueue(std::string(queue));
    }
    if (destination.starts_with(PDF_FILE)) {
        std::string_view path = destination.substr(PDF_FILE.size());
        if (path.empty()) return nullptr;
        return RenderingSink::toFile(std::string(path));
    }
    if (destination.empty()) return nullptr;
    return std::make_unique<FileSink>(std::string(destination));
}

}  // namespace

HostPrinter::HostPrinter(std::string_view destination) : sink_(sinkFor(destination)) {}

HostPrinter::~HostPrinter() { endJob(); }

bool HostPrinter::write(std::span<const uint8_t> bytes, std::chrono::nanoseconds now)
{
    if (!sink_) return false;
    lastWrite_ = now;
    // Set before the sink is called, so a job whose write fails is still ended.
    jobOpen_ = true;
    return sink_->write(bytes);
}

void HostPrinter::idle(std::chrono::nanoseconds now)
{
    if (jobOpen_ && now - lastWrite_ >= JOB_PAUSE) endJob();
}

void HostPrinter::endJob()
{
    if (!jobOpen_) return;
    jobOpen_ = false;
    sink_->endJob();
}

}  // namespace vexta
