#ifndef VEXTA_PLATFORM_HOST_PRINTER_PDFPAGES_H
#define VEXTA_PLATFORM_HOST_PRINTER_PDFPAGES_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/host/printer/escp.h"

namespace vexta {

// The monospaced font the pages are set in.
inline constexpr const char* PRINT_FONT = "DejaVu Sans Mono";

// The pages as a PDF document of US letter sheets; nothing when cairo could not make one.
std::optional<std::vector<uint8_t>> pdfOfPages(std::span<const PrintedPage> pages);

}  // namespace vexta

#endif
