#include "sysconfig/configview.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "platform/textmode/codepage.h"
#include "screen/fields.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/video.h"
#include "services/julian.h"
#include "services/process.h"
#include "shell.h"
#include "sysconfig/configfiles.h"
#include "sysconfig/switchsys.h"

namespace vexta {

namespace {

constexpr int TITLE_ROW = 3;
constexpr int TITLE_COLUMN = 35;
constexpr size_t TITLE_CELLS = 43;  // up to the frame at column 78
constexpr int FIRST_LINE_ROW = 5;
constexpr int LINE_COLUMN = 6;
constexpr uint8_t READ_ONLY = 0;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t CARRIAGE_RETURN = 0x0D;

// The head of the file in the buffer; the number of bytes read, 0 when it cannot be read.
size_t readHead(Shell& shell, std::span<uint8_t> buffer)
{
    Dos& dos = shell.pc.dos;
    HandleResult file = dos.openFile(textOf(shell.startup.ChosenConfigPath), READ_ONLY);
    if (!file.ok()) return 0;
    TransferResult read = dos.read(file.handle, buffer.first(CONFIG_VIEW_BYTES));
    dos.close(file.handle);
    return read.ok() ? read.count : 0;
}

// Line ends become zeros; the carriage returns are counted, since they bound the lines shown.
size_t splitLines(std::span<uint8_t> data)
{
    size_t returns = 0;
    for (uint8_t& byte : data) {
        if (byte == CARRIAGE_RETURN) ++returns;
        if (byte == CARRIAGE_RETURN || byte == LINE_FEED) byte = 0;
    }
    return returns;
}

// Empty lines take no row, and a file without carriage returns shows its first line only.
void showLines(Shell& shell, std::span<uint8_t> data)
{
    size_t shown = std::min(std::max<size_t>(splitLines(data), 1), CONFIG_VIEW_LINES);
    const char* text = reinterpret_cast<const char*>(data.data());
    size_t at = 0;
    for (size_t line = 0; line < shown; ++line) {
        while (at < data.size() && data[at] == 0) ++at;
        if (at == data.size()) return;
        size_t end = std::find(data.begin() + static_cast<std::ptrdiff_t>(at), data.end(), uint8_t{0}) - data.begin();
        std::string_view content(text + at, std::min(end - at, CONFIG_VIEW_COLUMNS));
        writeTextAt(shell, FIRST_LINE_ROW + static_cast<int>(line), LINE_COLUMN, content);
        at = end;
    }
}

void waitForEscape(Shell& shell)
{
    while (waitKey(shell, showJulianDate).scan != scan::ESC) {}
}

}  // namespace

void viewConfigFile(Shell& shell)
{
    std::span<uint8_t> buffer(shell.switchSys.ConfigViewBuffer);
    clearBuffer(buffer);
    clearWorkArea(shell);
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    std::string name = cp437FromUtf8(rootName(textOf(shell.startup.ChosenConfigPath)));
    writeTextAt(shell, TITLE_ROW, TITLE_COLUMN, std::string_view(name).substr(0, TITLE_CELLS));
    if (size_t count = readHead(shell, buffer)) showLines(shell, buffer.first(count));
    waitForEscape(shell);
    drawConfigList(shell);
    showConfigBar(shell);
}

}  // namespace vexta
