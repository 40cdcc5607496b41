/*
 * Clears the screen, writes two lines at the top and runs a second interpreter, then empties
 * CommandBuffer and requests a redraw of the date.
 */
#include "launcher/dosprompt.h"

#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/state.h"
#include "services/process.h"
#include "services/signon.h"
#include "shell.h"

namespace vexta {

namespace {
constexpr CursorPosition BELOW_BANNER{2, 0};
constexpr std::string_view INTERACTIVE_INTERPRETER = "COMMAND";
}  // namespace

void openDosPrompt(Shell& shell)
{
    prepareExec(shell);
    runCls(shell);
    writeTextAt(shell, 0, 0, signOnLine());
    writeTextAt(shell, 1, 0, DOS_PROMPT_BANNER);
    shell.pc.video.setCursorPosition(shell.video.VideoPage, BELOW_BANNER);
    // Set only after runCls, which borrows CommandBuffer for its own command.
    setText(shell.process.CommandBuffer, INTERACTIVE_INTERPRETER);
    execComspec(shell);
    shell.process.CommandBuffer.fill(0);
    shell.flags.DateShownDay = DATE_REDRAW;
}

}  // namespace vexta
