#include "services/signon.h"

#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/furniture.h"
#include "screen/video.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr std::string_view SWITCHES_HEADING = "Some Command line Switches:";
constexpr std::string_view READ_THE_DOC = " Please read VEXTA.DOC";
// Blanks out the four characters the ANSI test left on a screen without the driver.
constexpr std::string_view ANSI_WARNING = "\r            \r ANSI.SYS not installed\r\n";

void writeStandardOutput(Shell& shell, std::string_view text) { shell.pc.dos.write(STDOUT, bytesOf(text)); }

void fill(Shell& shell, const SignOnBox& box, uint8_t character)
{
    fillBox(shell, box.top, box.left, box.height, box.width, box.attr, character);
}

}  // namespace

std::string signOnLine()
{
    std::string line = std::string(SIGN_ON_TITLE) + std::string(NOTICE_TEXT);
    line.resize(SIGN_ON_LINE_LENGTH, ' ');
    return line;
}

std::string helpText()
{
    std::string text = signOnLine() + std::string(CRLF);
    text += std::string(CRLF) + std::string(SWITCHES_HEADING) + std::string(CRLF) + std::string(CRLF);
    for (std::string_view line : HELP_SWITCH_LINES) text += std::string(line) + std::string(CRLF);
    text += std::string(CRLF) + std::string(READ_THE_DOC) + std::string(CRLF);
    return text;
}

void showHelp(Shell& shell)
{
    std::string text = helpText() + "$";
    shell.pc.dos.printString(bytesOf(text));
}

void showExitMessage(Shell& shell)
{
    prepareExec(shell);
    runCls(shell);
    writeStandardOutput(shell, signOnLine() + std::string(CRLF));
    if (shell.startup.AnsiPresent == 0) writeStandardOutput(shell, ANSI_WARNING);
}

void showSignOn(Shell& shell)
{
    fillBox(shell, 0, 0, SCREEN_ROWS, SCREEN_COLUMNS, SIGN_ON_BACKGROUND_ATTR, SIGN_ON_SHADE);
    fill(shell, SIGN_ON_TITLE_BAR, ' ');
    writeInAttr(shell, SIGN_ON_TITLE_ROW, SIGN_ON_TITLE_COLUMN, SIGN_ON_TITLE, SIGN_ON_TITLE_BAR.attr);
    fill(shell, SIGN_ON_BODY, ' ');
    if (shell.video.VideoMode != MODE_MONOCHROME)
        for (const SignOnBox& shadow : SIGN_ON_SHADOW) fill(shell, shadow, ' ');
    writeInAttr(shell, SIGN_ON_NOTICE_ROW, SIGN_ON_NOTICE_COLUMN, NOTICE_TEXT, SIGN_ON_BODY.attr);
    timerDelay(shell, SIGN_ON_DELAY);
}

}  // namespace vexta
