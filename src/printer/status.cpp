/*
 * Asks the BIOS for the first printer's status, keeps the result in printerNotReady, and shows a
 * line on row 24 when it cannot print.
 */
#include "printer/status.h"

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "shell.h"

namespace vexta {

namespace {
constexpr uint8_t NOT_READY_BITS = PRINTER_TIME_OUT | PRINTER_IO_ERROR | PRINTER_OUT_OF_PAPER;
constexpr uint16_t FIRST_PRINTER = 0;

bool printerCanPrint(Pc& pc)
{
    if (pc.bda.word(bda::PRINTER_BASE) == 0) return false;  // no parallel port at all
    return (pc.printerStatus(FIRST_PRINTER) & NOT_READY_BITS) == 0;
}
}  // namespace

uint16_t checkPrinterReady(Shell& shell)
{
    shell.printer.printerNotReady = 0;
    if (!printerCanPrint(shell.pc)) {
        shell.printer.printerNotReady = 1;
        showPrinterNotReady(shell);
    }
    return shell.printer.printerNotReady;
}

void showPrinterNotReady(Shell& shell)
{
    // Column 29 is 18 plus the text's eleven leading spaces, so a P there means the line still
    // stands; a changed text needs the mark column recounted.
    if (characterAt(shell, PRINTER_MESSAGE_ROW, PRINTER_MESSAGE_MARK_COLUMN) == 'P') return;
    writeInAttr(shell, PRINTER_MESSAGE_ROW, PRINTER_MESSAGE_COLUMN, PRINTER_NOT_READY, PRINTER_MESSAGE_ATTR);
}

}  // namespace vexta
