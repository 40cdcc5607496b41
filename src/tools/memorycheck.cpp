#include "tools/memorycheck.h"

#include <charconv>
#include <span>

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/text.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

namespace {

// A 64-bit figure has at most 20 digits; " K" follows the shorter ones.
constexpr int VALUE_CELLS = 20;
constexpr uint16_t LARGEST_REQUEST = 0xFFFF;
constexpr uint32_t PARAGRAPHS_PER_KB = 64;
constexpr uint32_t KB_PER_EMS_PAGE = 16;
constexpr uint16_t FEWEST_EXTENDED_KB = 2;
constexpr uint8_t ACCESS_READ = 0;
constexpr std::string_view EMS_DEVICE = "EMMXXXX0";
constexpr uint8_t EMS_OK = 0x00;
constexpr FixedText KB_SUFFIX = " K";

// The conventional figure: three digit cells, then "K" one cell after them.
constexpr int CONVENTIONAL_DIGITS = 3;
constexpr int KB_MARK_COLUMN = 39;

// The decimal digits of value into a zero-filled text.
void formatFigure(uint64_t value, std::span<uint8_t> text)
{
    clearBuffer(text);
    char* first = reinterpret_cast<char*>(text.data());
    std::to_chars(first, first + text.size() - 1, value);
}

// A value over a longer one of an earlier check would keep the longer one's last digits: the
// cells are blanked first.
void writeFigure(Shell& shell, const FigureLine& line, uint64_t value, FixedText suffix = {})
{
    std::array<uint8_t, TEXT_LINE_SIZE> text{};
    formatFigure(value, text);
    appendText(bytesOf(suffix), text);
    writeTextAt(shell, line.row, FIGURE_LABEL_COLUMN, line.label);
    fillBox(shell, line.row, FIGURE_VALUE_COLUMN, 1, VALUE_CELLS, shell.video.CurrentAttr, 0);
    writeTextAt(shell, line.row, FIGURE_VALUE_COLUMN, textOf(text));
}

// Function 48h with more than there is reports the largest free block; the system's own block
// is given up for that moment so that it counts as free, and taken back before anything else.
uint16_t largestFreeWithOwnBlock(Dos& dos)
{
    dos.resizeBlock(dos.pspSegment(), 0);
    MemoryResult probe = dos.allocate(LARGEST_REQUEST);
    dos.resizeBlock(dos.pspSegment(), KEEP_PARAGRAPHS);
    return probe.ok() ? LARGEST_REQUEST : probe.largest;
}

bool emsDriverLoaded(Dos& dos)
{
    HandleResult device = dos.openFile(EMS_DEVICE, ACCESS_READ);
    if (!device.ok()) return false;
    dos.close(device.handle);
    return true;
}

uint16_t extendedKb(Dos& dos)
{
    Dos::SegmentOffset lists = dos.listOfLists();
    return dos.memory.word(lists.segment, static_cast<uint16_t>(lists.offset + LOL_EXTENDED_KB));
}

}  // namespace

void showDiskFigures(Shell& shell)
{
    DiskSpaceResult disk = shell.pc.dos.diskFreeSpace(0);
    if (!disk.ok()) return;
    writeFigure(shell, DISK_CAPACITY_LINE, disk.totalBytes());
    writeFigure(shell, DISK_AVAILABLE_LINE, disk.freeBytes());
}

void showConventionalMemory(Shell& shell)
{
    uint32_t paragraphs = largestFreeWithOwnBlock(shell.pc.dos);
    uint32_t kb =
        paragraphs > PROGRAM_RESERVE_PARAGRAPHS ? (paragraphs - PROGRAM_RESERVE_PARAGRAPHS) / PARAGRAPHS_PER_KB : 1;
    std::array<uint8_t, NUMBER_TEXT_SIZE> text{};
    formatNumber(kb, 10, 1, text);
    writeTextAt(shell, CONVENTIONAL_LINE.row, FIGURE_LABEL_COLUMN, CONVENTIONAL_LINE.label);
    for (int i = 0; i < CONVENTIONAL_DIGITS; ++i)
        putCharacterAt(shell, CONVENTIONAL_LINE.row, FIGURE_VALUE_COLUMN + i, text[static_cast<size_t>(i)]);
    putCharacterAt(shell, CONVENTIONAL_LINE.row, KB_MARK_COLUMN, 'K');
}

// The page products are taken in 32 bits: a manager of more than 4095 pages would wrap 16.
void showExtendedAndEms(Shell& shell)
{
    Dos& dos = shell.pc.dos;
    if (!emsDriverLoaded(dos)) return;
    uint16_t extended = extendedKb(dos);
    if (extended < FEWEST_EXTENDED_KB) return;
    EmsPageCounts pages = shell.pc.emsPageCounts();
    writeFigure(shell, EXTENDED_LINE, extended, KB_SUFFIX);
    if (pages.status != EMS_OK) return;
    writeFigure(shell, EMS_CAPACITY_LINE, uint64_t{pages.totalPages} * KB_PER_EMS_PAGE, KB_SUFFIX);
    writeFigure(shell, EMS_AVAILABLE_LINE, uint64_t{pages.freePages} * KB_PER_EMS_PAGE, KB_SUFFIX);
}

void runMemoryCheck(Shell& shell)
{
    showDiskFigures(shell);
    showConventionalMemory(shell);
    showExtendedAndEms(shell);
}

}  // namespace vexta
