#include "platform/pc.h"

namespace vexta {

namespace {
// Status bits of interrupt 17h.
constexpr uint8_t TIME_OUT = 0x01;
constexpr uint8_t IO_ERROR = 0x08;
constexpr uint8_t SELECTED = 0x10;
constexpr uint8_t NOT_BUSY = 0x80;
constexpr uint16_t PRINTER_PORTS = 3;
}  // namespace

// Only LPT1 has the host printer behind it. A printer with no port never answers, so the BIOS
// gives up waiting; the host printer that cannot take bytes is off line.
uint8_t Pc::printerStatus(uint16_t printer)
{
    if (printer >= PRINTER_PORTS) return TIME_OUT;
    if (bda.word(static_cast<uint16_t>(bda::PRINTER_BASE + 2 * printer)) == 0) return TIME_OUT;
    if (printer != 0) return TIME_OUT;
    return host.printerReady() ? static_cast<uint8_t>(NOT_BUSY | SELECTED) : IO_ERROR;
}

}  // namespace vexta
