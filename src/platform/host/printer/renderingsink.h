#ifndef VEXTA_PLATFORM_HOST_PRINTER_RENDERINGSINK_H
#define VEXTA_PLATFORM_HOST_PRINTER_RENDERINGSINK_H

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/printer/cupsqueue.h"
#include "platform/host/printer/escp.h"
#include "platform/host/printer/sink.h"

namespace vexta {

// An ESC/P printer of old for the printers of today: the stream is interpreted into pages of US
// letter, and each printout becomes PDF, either in a file ("pdf:PATH", which holds every page
// printed in this run and is replaced whole, never half-written) or as a PDF job to a CUPS
// queue ("print:QUEUE") that prints PDF on whatever printer it drives.
class RenderingSink : public PrinterSink {
public:
    static std::unique_ptr<RenderingSink> toFile(std::filesystem::path path);
    static std::unique_ptr<RenderingSink> toQueue(std::string queue);

    bool ready() override;
    bool write(std::span<const uint8_t> bytes) override;
    void endJob() override;

private:
    RenderingSink() = default;
    bool writeDocument(const std::vector<uint8_t>& pdf) const;

    EscpPrinter printer_;
    std::filesystem::path file_;
    std::vector<PrintedPage> document_;  // every page of the file so far
    std::unique_ptr<CupsQueue> queue_;
};

}  // namespace vexta

#endif
