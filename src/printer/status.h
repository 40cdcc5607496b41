#ifndef VEXTA_PRINTER_STATUS_H
#define VEXTA_PRINTER_STATUS_H

#include <array>
#include <cstdint>

#include "printer/state.h"
#include "screen/video.h"

namespace vexta {

struct Shell;

// Where the not-ready line stands: over the selection legend of row 24.
inline constexpr int PRINTER_MESSAGE_ROW = 24;
inline constexpr int PRINTER_MESSAGE_COLUMN = 18;
inline constexpr int PRINTER_MESSAGE_MARK_COLUMN = 29;  // its "P": the line is already shown
inline constexpr FixedText PRINTER_NOT_READY = "           Printer not Ready               ";
inline constexpr TextAttr PRINTER_MESSAGE_ATTR = 0x5E;

// Status bits of interrupt 17h that mean the printer cannot print.
inline constexpr uint8_t PRINTER_TIME_OUT = 0x01;
inline constexpr uint8_t PRINTER_IO_ERROR = 0x08;
inline constexpr uint8_t PRINTER_OUT_OF_PAPER = 0x20;

// Reads the status of LPT1; when it cannot print, sets printerNotReady and shows the line.
// Returns printerNotReady.
uint16_t checkPrinterReady(Shell& shell);

// Writes the not-ready line on row 24 unless it stands there already.
void showPrinterNotReady(Shell& shell);

}  // namespace vexta

#endif
