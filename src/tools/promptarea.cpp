/*
 * Fills the entry area with zero characters, not spaces: 6 rows from 13 end at row 18, 71 columns
 * from 7 at column 77.
 */
#include "tools/promptarea.h"

#include "screen/furniture.h"
#include "screen/video.h"
#include "shell.h"

namespace vexta {

namespace {
constexpr int PROMPT_TOP = 13;
constexpr int PROMPT_LEFT = 7;
constexpr int PROMPT_ROWS = 6;
constexpr int PROMPT_COLUMNS = 71;
constexpr uint8_t BLANK = 0x00;
}  // namespace

void clearPromptArea(Shell& shell)
{
    fillBox(shell, PROMPT_TOP, PROMPT_LEFT, PROMPT_ROWS, PROMPT_COLUMNS, shell.video.CurrentAttr, BLANK);
    drawBottomFrameLine(shell);
}

}  // namespace vexta
