#ifndef VEXTA_PRINTER_STATUS_H
#define VEXTA_PRINTER_STATUS_H

#include <array>
#include <cstdint>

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

// The check marks of the Print Options dialog: the reset mark and one per markable option.
enum class PrintMark : uint8_t { R, A, B, C, D, G, I, J, K, L, M, N, O, Q, S, T, U, W, Y, Z, Count };

inline constexpr size_t PRINT_BLOCK_SIZE = 256;

struct PrinterState {
    uint16_t printerNotReady = 0;  // the result of the last checkPrinterReady
    std::array<uint8_t, static_cast<size_t>(PrintMark::Count)> PrintOptionMarks{};
    uint8_t criticalErrorSeen = 0;  // set by onCriticalError while a file is printed
    std::array<uint8_t, PRINT_BLOCK_SIZE> PrintBlock{};

    uint8_t& mark(PrintMark which) { return PrintOptionMarks[static_cast<size_t>(which)]; }
};

// Reads the status of LPT1; when it cannot print, sets printerNotReady and shows the line.
// Returns printerNotReady.
uint16_t checkPrinterReady(Shell& shell);

// Writes the not-ready line on row 24 unless it stands there already.
void showPrinterNotReady(Shell& shell);

}  // namespace vexta

#endif
