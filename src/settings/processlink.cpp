/*
 * Reads the DOS environment block and wraps the process calls for shrinking memory, clearing the
 * screen and ending the program. The readers share one offset by reference: environmentStrings
 * consumes the variables, and settingsSelfPath carries on from where it stopped.
 */
#include "settings/processlink.h"

#include <cstdint>
#include <vector>

#include "platform/pc.h"
#include "shell.h"

namespace vexta {

namespace {

// In paragraphs of 16 bytes: 0x0F80 makes 0xF800 bytes.
constexpr uint16_t KEEP_PARAGRAPHS = 0x0F80;
constexpr uint16_t ENVIRONMENT_LIMIT = 0x8000;
constexpr std::string_view COMSPEC_NAME = "COMSPEC=";
constexpr std::string_view CANNOT_DEALLOCATE = "Unable to deallocate memory";
constexpr std::string_view NO_COMSPEC = "Comspec Variable not in Environment";

// The zero-terminated text at an offset of the environment block; the offset moves past it.
std::string environmentText(const Dos& dos, uint16_t& offset)
{
    std::string text;
    uint16_t segment = dos.environmentSegment();
    // Without a terminating zero the scan stops at the limit. The next call then returns an empty
    // text, which also ends environmentStrings.
    while (offset < ENVIRONMENT_LIMIT) {
        auto c = static_cast<char>(dos.memory.byte(segment, offset++));
        if (c == 0) break;
        text += c;
    }
    return text;
}

// The variables, then an empty string; the offset is left on the count word after them.
std::vector<std::string> environmentStrings(const Dos& dos, uint16_t& offset)
{
    std::vector<std::string> strings;
    // For "A=1", "B=2" and the closing empty string the offset ends at 4 + 4 + 1 = 9.
    for (std::string text = environmentText(dos, offset); !text.empty(); text = environmentText(dos, offset))
        strings.push_back(std::move(text));
    return strings;
}

}  // namespace

void settingsFatalExit(Shell& shell, std::string_view message)
{
    std::string framed = "\r\n" + std::string(message) + "\r\n";
    shell.pc.dos.write(STDERR, std::span(reinterpret_cast<const uint8_t*>(framed.data()), framed.size()));
    shell.pc.dos.terminate(0);
}

std::string settingsSelfPath(Shell& shell)
{
    uint16_t offset = 0;
    environmentStrings(shell.pc.dos, offset);
    offset = static_cast<uint16_t>(offset + 2);  // the count word
    return environmentText(shell.pc.dos, offset);
}

void settingsPrepareExec(Shell& shell)
{
    Dos& dos = shell.pc.dos;
    // Neither failure returns, so a caller that gets control back has both the smaller block and a
    // COMSPEC entry.
    if (!dos.resizeBlock(dos.pspSegment(), KEEP_PARAGRAPHS).ok()) settingsFatalExit(shell, CANNOT_DEALLOCATE);
    uint16_t offset = 0;
    for (const std::string& variable : environmentStrings(dos, offset))
        if (variable.starts_with(COMSPEC_NAME)) return;
    settingsFatalExit(shell, NO_COMSPEC);
}

void settingsRunCls(Shell& shell)
{
    VideoAdapter& video = shell.pc.video;
    // Scrolling by 0 lines blanks the whole window; the cursor does not move with it and is set
    // separately.
    video.scrollUp(0, 0x07, {0, 0, SCREEN_ROWS - 1, SCREEN_COLUMNS - 1});
    video.setCursorPosition(0, {0, 0});
}

}  // namespace vexta
