#ifndef VEXTA_PLATFORM_HOST_PRINTER_FILESINK_H
#define VEXTA_PLATFORM_HOST_PRINTER_FILESINK_H

#include <filesystem>

#include "platform/host/printer/sink.h"

namespace vexta {

// A file that exists and may be written, or is missing in a folder where it can be made.
bool canWriteFile(const std::filesystem::path& path);

// A file or device that gets every byte as sent, appended.
class FileSink : public PrinterSink {
public:
    explicit FileSink(std::filesystem::path path) : path_(std::move(path)) {}
    bool ready() override { return canWriteFile(path_); }
    bool write(std::span<const uint8_t> bytes) override;

private:
    std::filesystem::path path_;
};

}  // namespace vexta

#endif
