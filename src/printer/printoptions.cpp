#include "printer/printoptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "printer/printfile.h"
#include "printer/status.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "services/mainscreen.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

namespace {

using enum PrinterCode;

// Indexed by PrinterCode; the literals are split where a letter would extend a hex escape.
// clang-format off
constexpr std::array<std::string_view, static_cast<size_t>(PrinterCode::None)> PRINTER_CODE_TEXTS = {
    "\x1B@",                              // Initialize: ESC @
    "\x1Bx1",                             // LetterQuality: ESC x 1
    "\x1B" "E",                           // BoldOn
    "\x1B" "F",                           // BoldOff
    "\x0F",                               // CondensedOn: SI
    "\x12",                               // CondensedOff: DC2
    "\x1Bx0",                             // Draft: ESC x 0
    "\x0A",                               // LineFeed
    "\x0C",                               // FormFeed
    "\x1B" "8",                           // BuzzerOff: paper-out detector off
    "\x1B" "9",                           // BuzzerOn
    "\x1B" "4",                           // ItalicOn
    "\x1B" "5",                           // ItalicOff
    "\x1BS0",                             // SuperscriptOn
    "\x1BT",                              // ScriptOff
    "\x1BS1",                             // SubscriptOn
    "\x1Bl\x08",                          // LeftMargin8: left margin at column 8
    "\x1B" "0",                           // EighthInch: 1/8 inch line spacing
    "\x1B" "2",                           // SixthInch
    "\x1B" "A\x18",                       // ThirdInch: 24/72 inch
    "\x1B" "A\x06",                       // SixSeventySecond: 6/72 inch
    "\x1BN\x08",                          // SkipOn: skip 8 lines over the perforation
    "\x1BO",                              // SkipOff
    "\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0",  // Tiny: 12 bytes in one write
    "\x1BW0",                             // WideOff
    "\x1B-1",                             // UnderlineOn
    "\x1B-0",                             // UnderlineOff
    "\x1BW1",                             // WideOn
    "\x1BP",                              // TenPitch
    "\x1BM",                              // TwelvePitch
    "\x18",                               // CancelLine: CAN
};
// clang-format on

constexpr size_t PRINTER_CODES_SIZE = [] {
    size_t size = 0;
    for (std::string_view code : PRINTER_CODE_TEXTS) size += code.size();
    return size;
}();

// The codes one after another, as one table.
constexpr std::array<uint8_t, PRINTER_CODES_SIZE> PRINTER_CODES = [] {
    std::array<uint8_t, PRINTER_CODES_SIZE> table{};
    size_t at = 0;
    for (std::string_view code : PRINTER_CODE_TEXTS)
        for (char byte : code) table[at++] = static_cast<uint8_t>(byte);
    return table;
}();

// The parts are 3 + 2 + 1 + 3 + 3 = 12 bytes. The check also fails if the texts slip against the
// order of PrinterCode so that an entry of another length stands here.
static_assert(PRINTER_CODE_TEXTS[static_cast<size_t>(Tiny)].size() == 12);

// Select stays on until another option or a reset erases it, and pressing it again sends its code
// again. Toggle alternates between its two codes. Flash sends once and shows its mark only
// briefly.
enum class OptionKind : uint8_t { Reset, Select, Toggle, Flash, PrintFile };

// A mark the option erases, and the code sent right after it is erased.
struct MarkErasure {
    PrintMark mark;
    // None sends nothing: the erased option loses its mark only.
    PrinterCode then = None;
};

// One line of the dialog with all that its key does. The key is matched by scan code, so upper and
// lower case act alike.
struct PrintOption {
    uint8_t scan;
    uint8_t row;
    uint8_t textColumn;
    FixedText text;
    OptionKind kind;
    PrintMark mark;  // Count for the options that keep no mark
    PrinterCode on;
    // None for the options that their own key cannot switch off.
    PrinterCode off;
    std::array<MarkErasure, 7> erases;
    // How many entries of erases count. The rest are filled with zero values that still look like
    // a mark, so this number must match the list.
    uint8_t erasures;
};

using enum OptionKind;
using M = PrintMark;

// clang-format off
constexpr std::array<PrintOption, 23> PRINT_OPTIONS = {{
    {0x13, 5, 6, "R - Reset/Initialize", Reset, M::R, Initialize, None, {}, 0},
    {0x1E, 6, 6, "A - Letter Quality", Select, M::A, LetterQuality, None, {{{M::D}}}, 1},
    {0x30, 7, 6, "B - Bold Print", Toggle, M::B, BoldOn, BoldOff, {}, 0},
    {0x2E, 8, 6, "C - Condensed", Toggle, M::C, CondensedOn, CondensedOff, {}, 0},
    {0x20, 9, 6, "D - Draft", Select, M::D, Draft, None, {{{M::A}}}, 1},
    {0x12, 10, 6, "E - Line Feed", Flash, M::Count, LineFeed, None, {}, 0},
    {0x21, 11, 6, "F - Form Feed", Flash, M::Count, FormFeed, None, {}, 0},
    {0x22, 12, 6, "G - Disable Buzzer", Toggle, M::G, BuzzerOff, BuzzerOn, {}, 0},
    {0x17, 13, 6, "I - Italic", Toggle, M::I, ItalicOn, ItalicOff, {}, 0},
    {0x24, 14, 6, "J - Superscript", Toggle, M::J, SuperscriptOn, ScriptOff, {{{M::K}}}, 1},
    {0x25, 15, 6, "K - Subscript", Toggle, M::K, SubscriptOn, ScriptOff, {{{M::J}}}, 1},
    {0x26, 5, 41, "L - Left Margin Tab", Select, M::L, LeftMargin8, None, {}, 0},
    {0x32, 6, 41, "M - Tight  Spacing (8 LPI)", Select, M::M, EighthInch, None, {{{M::N}, {M::O}, {M::Q}, {M::T}}}, 4},
    {0x31, 7, 41, "N - Single Spacing (6 LPI)", Select, M::N, SixthInch, None, {{{M::M}, {M::O}, {M::Q}, {M::T}}}, 4},
    {0x18, 8, 41, "O - Double Spacing (3 LPI)", Select, M::O, ThirdInch, None, {{{M::M}, {M::N}, {M::Q}, {M::T}}}, 4},
    {0x10, 9, 41, "Q - 6/72\" Line Spacing", Select, M::Q, SixSeventySecond, None, {{{M::M}, {M::N}, {M::O}}}, 3},
    {0x1F, 10, 41, "S - Skip Page Break", Toggle, M::S, SkipOn, SkipOff, {}, 0},
    {0x14, 11, 41, "T - Tiny Print", Select, M::T, Tiny, None,
     {{{M::K}, {M::M}, {M::N}, {M::O}, {M::U}, {M::W, WideOff}, {M::Y}}}, 7},
    {0x16, 12, 41, "U - Underline", Toggle, M::U, UnderlineOn, UnderlineOff,
     {{{M::T}, {M::J, ScriptOff}, {M::K, ScriptOff}}}, 3},
    {0x11, 13, 41, "W - Wide", Toggle, M::W, WideOn, WideOff, {{{M::T}}}, 1},
    {0x15, 14, 41, "Y - 10 Pitch", Select, M::Y, TenPitch, None, {{{M::Z}}}, 1},
    {0x2C, 15, 41, "Z - 12 Pitch", Select, M::Z, TwelvePitch, None, {{{M::Y}}}, 1},
    {0x0F, 16, 8, "- Print File", PrintFile, M::Count, None, None, {}, 0},
}};
// clang-format on

// The rectangle of area slot 2: the Print pull-down.
constexpr uint8_t SLOT_TOP = 1, SLOT_LEFT = 43, SLOT_HEIGHT = 3, SLOT_WIDTH = 17;
constexpr FixedText TITLE = " Print Options ";
constexpr int TITLE_ROW = 1, TITLE_COLUMN = 32;
constexpr TextAttr TITLE_ATTR = 0x07;
constexpr int AREA_TOP = 2, AREA_LEFT = 4, AREA_HEIGHT = 19, AREA_WIDTH = 68;
constexpr TextAttr AREA_ATTR = 0x17;
constexpr int LEFT_TEXT_COLUMN = 6, LEFT_MARK_COLUMN = 4, RIGHT_MARK_COLUMN = 39;
constexpr int FIRST_OPTION_ROW = 5, LAST_OPTION_ROW = 15;
constexpr int TAB_ROW = 16;
constexpr std::array<int, 3> TAB_LETTER_COLUMNS = {4, 5, 6};
constexpr FixedText TAB_LETTERS = "TAB";
constexpr int UNDERLINE_ROW = 19, UNDERLINE_COLUMN = 7, UNDERLINE_CELLS = 69;
constexpr uint8_t TIME_OUT_OPEN = 1, TIME_OUT_CLOSED = 19;
constexpr int LEGEND_MARK_ROW = 24, LEGEND_MARK_COLUMN = 28;  // the "H" of the selection legend
constexpr uint16_t FLASH_UNITS = 250;

// The mark stands two cells left of the text: column 6 gives 4 and column 41 gives 39. The Print
// File entry, at column 8, keeps no mark and is not passed here.
int markColumn(const PrintOption& option)
{
    return option.textColumn == LEFT_TEXT_COLUMN ? LEFT_MARK_COLUMN : RIGHT_MARK_COLUMN;
}

// Returns null for a key that no option uses.
const PrintOption* optionOfKey(uint8_t scan)
{
    auto found = std::find_if(PRINT_OPTIONS.begin(), PRINT_OPTIONS.end(),
                              [scan](const PrintOption& option) { return option.scan == scan; });
    return found == PRINT_OPTIONS.end() ? nullptr : &*found;
}

// The search result is used without a test, so the mark must belong to an option in the table.
// Count would find Line Feed, the first entry that holds it.
const PrintOption& optionOfMark(PrintMark mark)
{
    return *std::find_if(PRINT_OPTIONS.begin(), PRINT_OPTIONS.end(),
                         [mark](const PrintOption& option) { return option.mark == mark; });
}

void showMarkOf(Shell& shell, const PrintOption& option) { showCheckMarkAt(shell, option.row, markColumn(option)); }

void eraseCell(Shell& shell, int row, int column)
{
    onCell(shell, row, column, [](Shell& s) { clearCells(s, 1); });
}

void eraseMarkOf(Shell& shell, const PrintOption& option) { eraseCell(shell, option.row, markColumn(option)); }

// Clears the cell and the stored byte together; a toggle whose byte stayed at 1 would send its off
// code at the next press.
void eraseMark(Shell& shell, PrintMark mark)
{
    eraseMarkOf(shell, optionOfMark(mark));
    shell.printer.mark(mark) = 0;
}

void eraseListed(Shell& shell, const PrintOption& option)
{
    for (int i = 0; i < option.erasures; ++i) {
        const MarkErasure& erasure = option.erases[static_cast<size_t>(i)];
        // Whether the mark was set is not tested, and neither is it before the code is sent:
        // Underline sends ScriptOff twice, once for J and once for K, even if both were off.
        eraseMark(shell, erasure.mark);
        if (erasure.then != None) sendPrinterCode(shell, erasure.then);
    }
}

void reset(Shell& shell, const PrintOption& option)
{
    showMarkOf(shell, option);
    shell.printer.mark(PrintMark::R) = 1;
    // Starts one row lower than the right-hand column, because row 5 on the left holds the reset
    // mark just shown.
    for (int row = FIRST_OPTION_ROW + 1; row <= LAST_OPTION_ROW; ++row) eraseCell(shell, row, LEFT_MARK_COLUMN);
    for (int row = FIRST_OPTION_ROW; row <= LAST_OPTION_ROW; ++row) eraseCell(shell, row, RIGHT_MARK_COLUMN);
    for (size_t i = 0; i < shell.printer.PrintOptionMarks.size(); ++i)
        if (i != static_cast<size_t>(PrintMark::R)) shell.printer.PrintOptionMarks[i] = 0;
    sendPrinterCode(shell, option.on);
}

// The option's own code goes out before those of the options it displaces: Tiny sends its 12 bytes
// first and WideOff after them.
void switchOn(Shell& shell, const PrintOption& option)
{
    showMarkOf(shell, option);
    sendPrinterCode(shell, option.on);
    shell.printer.mark(option.mark) = 1;
    // Any option switched on means the printer is no longer in its reset state.
    eraseMark(shell, PrintMark::R);
    eraseListed(shell, option);
}

// Marks of other options stay as they are, and the reset mark does not come back even when the
// last option goes off.
void switchOff(Shell& shell, const PrintOption& option)
{
    eraseMarkOf(shell, option);
    sendPrinterCode(shell, option.off);
    shell.printer.mark(option.mark) = 0;
}

// The mark exists on screen only, for the length of the delay; Count stands for no stored byte, so
// none is written.
void flash(Shell& shell, const PrintOption& option)
{
    showMarkOf(shell, option);
    sendPrinterCode(shell, option.on);
    eraseMark(shell, PrintMark::R);
    timerDelay(shell, FLASH_UNITS);
    eraseMarkOf(shell, option);
}

void perform(Shell& shell, const PrintOption& option)
{
    switch (option.kind) {
    case Reset: return reset(shell, option);
    case Select: return switchOn(shell, option);
    case Toggle:
        // The stored mark decides the direction: the first press of B sends ESC E, the second ESC
        // F.
        if (shell.printer.mark(option.mark) == 0) return switchOn(shell, option);
        return switchOff(shell, option);
    case Flash: return flash(shell, option);
    case PrintFile: return printFile(shell);
    }
}

void writeTitle(Shell& shell) { writeInAttr(shell, TITLE_ROW, TITLE_COLUMN, TITLE, TITLE_ATTR); }

void drawDialog(Shell& shell)
{
    drawTopFrameLine(shell);
    writeTitle(shell);
    fillBox(shell, AREA_TOP, AREA_LEFT, AREA_HEIGHT, AREA_WIDTH, AREA_ATTR, 0);
    for (const PrintOption& option : PRINT_OPTIONS) {
        writeTextAt(shell, option.row, option.textColumn, option.text);
        if (option.kind != PrintFile) highlightCellAt(shell, option.row, option.textColumn);
    }
    for (size_t i = 0; i < TAB_LETTER_COLUMNS.size(); ++i) {
        writeTextAt(shell, TAB_ROW, TAB_LETTER_COLUMNS[i], TAB_LETTERS.substr(i, 1));
        highlightCellAt(shell, TAB_ROW, TAB_LETTER_COLUMNS[i]);
    }
    clearFileNameField(shell);
    fillBox(shell, UNDERLINE_ROW, UNDERLINE_COLUMN, 1, UNDERLINE_CELLS, shell.video.CurrentAttr, glyph::HORIZONTAL);
}

// Ends with interrupts enabled, whatever their state was before the call.
void setPrinterTimeOut(Shell& shell, uint8_t value)
{
    shell.pc.disableInterrupts();
    shell.pc.bda.setByte(bda::PRINTER_TIMEOUT, value);
    shell.pc.enableInterrupts();
}

// Every idle pass: the clock, the dates, and the printer line, which gives way to the selection
// legend once the printer is back.
void idlePass(Shell& shell)
{
    refreshClockAndDates(shell);
    if (checkPrinterReady(shell) == 0 && characterAt(shell, LEGEND_MARK_ROW, LEGEND_MARK_COLUMN) != 'H')
        showSelectionLegend(shell);
}

void setSlotToPullDown(Shell& shell)
{
    AreaSlot& area = shell.video.slot(2);
    area.top = SLOT_TOP;
    area.left = SLOT_LEFT;
    area.height = SLOT_HEIGHT;
    area.width = SLOT_WIDTH;
}

}  // namespace

// Finds the code by adding the lengths before it: BoldOn follows codes of 2 and 3 bytes, so it is
// the 2 bytes from offset 5. None has no text and must not be passed. The span points into the
// constant table and stays valid.
std::span<const uint8_t> printerCode(PrinterCode code)
{
    size_t at = 0;
    for (size_t i = 0; i < static_cast<size_t>(code); ++i) at += PRINTER_CODE_TEXTS[i].size();
    return std::span<const uint8_t>(PRINTER_CODES).subspan(at, PRINTER_CODE_TEXTS[static_cast<size_t>(code)].size());
}

// The whole code goes out in one write, even a compound one such as Tiny.
void sendPrinterCode(Shell& shell, PrinterCode code) { shell.pc.dos.write(STDPRN, printerCode(code)); }

void showPrintOptions(Shell& shell)
{
    setSlotToPullDown(shell);
    saveScreenArea(shell, 2);
    drawDialog(shell);
    setPrinterTimeOut(shell, TIME_OUT_OPEN);
    for (;;) {
        BiosKey key = waitKey(shell, idlePass);
        if (endsDialog(shell, key.scan)) break;
        const PrintOption* option = optionOfKey(key.scan);
        if (!option || checkPrinterReady(shell) == 1) continue;
        perform(shell, *option);
    }
    redrawMainScreen(shell);
    setSlotToPullDown(shell);
    restoreScreenArea(shell, 2);
    setPrinterTimeOut(shell, TIME_OUT_CLOSED);
    shell.printer.PrintOptionMarks.fill(0);
}

}  // namespace vexta
