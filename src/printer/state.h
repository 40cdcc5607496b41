#ifndef VEXTA_PRINTER_STATE_H
#define VEXTA_PRINTER_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexta {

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

}  // namespace vexta

#endif
