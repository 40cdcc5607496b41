#include "tools/filestrip.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "platform/dos/names.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/text.h"
#include "shell.h"
#include "tools/pathentry.h"
#include "tools/promptarea.h"
#include "tools/toolchecks.h"

namespace vexta {

namespace {

constexpr PathEntry STRIP_ENTRY = {"Strip", 0x20, 1};
constexpr uint8_t SOURCE_MASK = 0x07;  // normal, read-only, hidden and system files
constexpr uint8_t ACCESS_READ = 0;
constexpr std::string_view STRIP_EXTENSION = ".STP";
constexpr std::string_view NAME_SEPARATORS = "\\/:";

constexpr uint8_t CARRIAGE_RETURN = 0x0D;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t FIRST_REPLACED_HIGH = 0x7E;
constexpr uint8_t SEVEN_BITS = 0x7F;

std::span<uint8_t> stripFileName(Shell& shell) { return shell.screen.TextScratch2; }

// Blanks typed before the name are not part of it.
std::string_view typedName(Shell& shell)
{
    std::string_view name = textOf(stripFileName(shell));
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    return name;
}

void drawStripScreen(Shell& shell)
{
    clearPromptArea(shell);
    clearBuffer(stripFileName(shell));
    drawPathField(shell, STRIP_ENTRY);
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    clearPromptRow(shell);
}

// The output's name: the typed directory part, the source's name without its last extension,
// ".STP". Nothing when the typed name does not name the found file by its own name (a pattern,
// "." or ".."), or when the output would be the source itself.
bool buildOutputName(std::string_view typed, std::string_view found, std::span<uint8_t> output)
{
    size_t lastSeparator = typed.find_last_of(NAME_SEPARATORS);
    size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    std::string_view typedLast = typed.substr(nameStart);
    if (hasWildcards(typed) || !equalFolded(typedLast, found)) return false;
    std::string_view base = splitName(typedLast).base;
    if (equalFolded(std::string(base).append(STRIP_EXTENSION), found)) return false;
    size_t length = nameStart + base.size() + STRIP_EXTENSION.size();
    if (length >= output.size()) return false;
    std::fill(output.begin(), output.end(), uint8_t{0});
    auto out =
        std::copy(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(nameStart + base.size()), output.begin());
    std::copy(STRIP_EXTENSION.begin(), STRIP_EXTENSION.end(), out);
    return true;
}

// The top bit cleared; every control character but carriage return and line feed, and the
// tilde and DEL, a space.
uint8_t strippedByte(uint8_t byte)
{
    byte &= SEVEN_BITS;
    if (byte == CARRIAGE_RETURN || byte == LINE_FEED) return byte;
    if (byte < FIRST_PRINTABLE || byte >= FIRST_REPLACED_HIGH) return ' ';
    return byte;
}

void copyStripped(Dos& dos, int source, int output, std::span<uint8_t> copyBuffer)
{
    for (;;) {
        std::fill(copyBuffer.begin(), copyBuffer.end(), uint8_t{0});
        TransferResult read = dos.read(source, copyBuffer.first(STRIP_BLOCK_SIZE));
        if (!read.ok() || read.count == 0) return;
        std::span<uint8_t> block = copyBuffer.first(read.count);
        std::transform(block.begin(), block.end(), block.begin(), strippedByte);
        if (!dos.write(output, block).ok()) return;
        if (read.count != STRIP_BLOCK_SIZE) return;
    }
}

// Looks the source up, names the output and copies; every failure ends the tool without a word.
void stripFile(Shell& shell)
{
    Dos& dos = shell.pc.dos;
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    std::array<uint8_t, sizeof shell.screen.TextScratch2> outputName{};
    std::string_view name = typedName(shell);
    dos.setDta(record);
    if (!dos.findFirst(name, SOURCE_MASK).ok()) return;
    if (!buildOutputName(name, foundName(record), outputName)) return;
    HandleResult source = dos.openFile(name, ACCESS_READ);
    if (!source.ok()) return;
    std::string_view output = textOf(outputName);
    dos.deleteFile(output);
    HandleResult created = dos.createNewFile(output);
    if (!created.ok()) {
        dos.close(source.handle);
        return;
    }
    copyStripped(dos, source.handle, created.handle, fileBuffer(shell));
    dos.close(source.handle);
    dos.close(created.handle);
    clearBuffer(fileBuffer(shell));
}

void finishStrip(Shell& shell)
{
    clearBuffer(stripFileName(shell));
    shell.flags.DateShownDay = DATE_REDRAW;
    putCharacterAt(shell, STRIP_CHECK.row, STRIP_CHECK.column, ' ');
    clearPromptArea(shell);
    showSelectionLegend(shell);
    clearWait(shell);
}

}  // namespace

void runFileStrip(Shell& shell)
{
    drawStripScreen(shell);
    if (enterPath(shell, STRIP_ENTRY, stripFileName(shell))) {
        clearPromptArea(shell);
        showWait(shell);
        stripFile(shell);
    }
    finishStrip(shell);
}

}  // namespace vexta
