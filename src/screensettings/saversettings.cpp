/*
 * Runs the dialog that switches the screen saver on or off, sets its inactivity minutes and edits
 * the message shown with it. showSaverSettings draws the dialog and handles one key at a time: T
 * and the arrows change the settings block at once and mark it as changed, while A hands the keys
 * to editSaverMessage until Enter or Esc. The message goes to shell.saver instead, without marking
 * the settings. Each change also updates its own cells on the screen, so the dialog is drawn in
 * full only once.
 */
#include "screensettings/saversettings.h"

#include <algorithm>

#include "platform/bios/scancodes.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/placed.h"
#include "screen/state.h"
#include "screen/text.h"
#include "screen/typedfield.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "settings/settingsplace.h"
#include "shell.h"

namespace vexta {

namespace {


constexpr PlacedText SAVER_TITLE{1, 33, " Screen Saver "};
constexpr PlacedText TOGGLE_LINE{8, 24, "T - Toggle Screen Saver     [OFF]"};
constexpr PlacedText ARROWS{9, 23, "\x18\x19"};
constexpr PlacedText TIME_LINE{9, 26, "- Keyboard Inactivity Time [  ]"};
constexpr PlacedText ATTACH_LINE{10, 24, "A - Attach Message to Screen Saver"};
// Row and column of the key signs to highlight: T, the two arrows and A.
constexpr int HIGHLIGHTS[][2] = {{8, 24}, {9, 23}, {9, 24}, {10, 24}};

constexpr int ENABLED_MARK_ROW = 8;
constexpr int MESSAGE_MARK_ROW = 10;
constexpr int MARK_COLUMN = 21;
// clang-format off
constexpr PlacedText SWITCHED_ON{8, 54, "N "};   // [OFF] reads [ON ]
// clang-format on
constexpr PlacedText SWITCHED_OFF{8, 54, "FF"};
// The two cells between the brackets of TIME_LINE: the text starts at column 26 and its bracket is
// at index 27, so the digits begin at column 54.
constexpr int MINUTES_ROW = 9;
constexpr int MINUTES_COLUMN = 54;
constexpr size_t MINUTES_CELLS = 2;

constexpr PlacedText ENTER_MESSAGE{14, 33, "Enter Message"};
// The message and the field cursor after it; "~" and above are refused.
constexpr FieldShape MESSAGE_FIELD{15, 27, SAVER_MESSAGE_MOST + 1, 0x7D};

// Gives at most 16 zero characters, enough for the 13 of ENTER_MESSAGE; a longer label needs a
// larger array to be wiped whole.
FixedText zeros(size_t count)
{
    static constexpr char ZEROS[16] = {};
    return FixedText(ZEROS, std::min(count, sizeof ZEROS));
}

bool messageAttached(const Shell& shell) { return shell.saver.saverMessageAttached == 1; }

void showMessageMark(Shell& shell)
{
    if (messageAttached(shell))
        showCheckMarkAt(shell, MESSAGE_MARK_ROW, MARK_COLUMN);
    else
        putCharacterAt(shell, MESSAGE_MARK_ROW, MARK_COLUMN, ' ');
}

void showMinutes(Shell& shell)
{
    // NumberText is a shared buffer, borrowed for the formatting and cleared again afterwards.
    auto& number = shell.screen.NumberText;
    formatNumber(shell.settings.block.saverMinutes, 10, 1, number);
    writeTextAt(shell, MINUTES_ROW, MINUTES_COLUMN, fieldOf(number, MINUTES_CELLS));
    clearBuffer(number);
}

void showSwitchedOn(Shell& shell)
{
    showCheckMarkAt(shell, ENABLED_MARK_ROW, MARK_COLUMN);
    writePlaced(shell, SWITCHED_ON);
}

void drawSaverDialog(Shell& shell)
{
    openDialog(shell, SAVER_TITLE);
    for (const PlacedText& line : {TOGGLE_LINE, ARROWS, TIME_LINE, ATTACH_LINE}) writePlaced(shell, line);
    for (const auto& cell : HIGHLIGHTS) highlightCellAt(shell, cell[0], cell[1]);
    if (messageAttached(shell)) showCheckMarkAt(shell, MESSAGE_MARK_ROW, MARK_COLUMN);
    showMinutes(shell);
    showSelectionLegend(shell);
    // This must follow the writing of TOGGLE_LINE, whose text says [OFF] and of which only the
    // last two letters are replaced.
    if (shell.settings.block.saverEnabled == 1) showSwitchedOn(shell);
    TypedField::drawBlank(shell, MESSAGE_FIELD, true);
}

void toggleSaver(Shell& shell)
{
    uint8_t& enabled = shell.settings.block.saverEnabled;
    // Any value other than 1 counts as off, so the next T turns it into 1.
    if (enabled == 1) {
        putCharacterAt(shell, ENABLED_MARK_ROW, MARK_COLUMN, ' ');
        writePlaced(shell, SWITCHED_OFF);
        enabled = 0;
    } else {
        showSwitchedOn(shell);
        enabled = 1;
    }
    markSettingsChanged(shell);
}

// The minutes run 1 to 59 round; a value outside them from a damaged block comes back in.
void stepMinutes(Shell& shell, bool up)
{
    uint8_t& minutes = shell.settings.block.saverMinutes;
    // Up from 59 gives 1 and down from 1 gives 59; a 0 becomes 1 or 59.
    if (up)
        minutes = static_cast<uint8_t>(minutes >= SAVER_MINUTES_MOST ? 1 : minutes + 1);
    else
        minutes = static_cast<uint8_t>(minutes <= 1 ? SAVER_MINUTES_MOST : minutes - 1);
    showMinutes(shell);
    markSettingsChanged(shell);
}

// An attached message is typed into the field again, so that editing goes on after it.
void startMessageField(Shell& shell, TypedField& field)
{
    FixedText message = textOf(shell.saver.SaverMessage);
    // With no characters to type, the cursor has to be shown explicitly.
    if (message.empty()) return field.showCursor();
    for (char c : message) field.type(static_cast<uint8_t>(c));
    showCheckMarkAt(shell, MESSAGE_MARK_ROW, MARK_COLUMN);
}

// What the field's cells show is the message; none detaches it.
void takeMessage(Shell& shell, const TypedField& field)
{
    SaverState& saver = shell.saver;
    // Clearing first keeps the tail of a longer old message out: HI typed over HELLO must not
    // leave LLO behind.
    clearBuffer(saver.SaverMessage);
    saver.saverMessageAttached = field.typedCount() == 0 ? 0 : 1;
    // The characters are read back from the screen, so this has to run before closeMessageField
    // blanks the field.
    for (int i = 0; i < field.typedCount(); ++i)
        saver.SaverMessage[static_cast<size_t>(i)] =
            static_cast<uint8_t>(characterAt(shell, MESSAGE_FIELD.row, MESSAGE_FIELD.firstColumn + i));
}

// Typing changes only the field; the stored message is touched on Enter alone, so a saver that
// starts during the edit still shows the old one.
void editMessageKeys(Shell& shell, TypedField& field)
{
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        switch (key.scan) {
        case scan::ENTER: return takeMessage(shell, field);
        case scan::ESC: return;
        case scan::BACKSPACE: field.backspace(); break;
        default: field.type(key.character); break;
        }
    }
}

void closeMessageField(Shell& shell)
{
    // The label's cells are overwritten with zero characters, as many as the label has.
    writeTextAt(shell, ENTER_MESSAGE.row, ENTER_MESSAGE.column, zeros(ENTER_MESSAGE.text.size()));
    TypedField::drawBlank(shell, MESSAGE_FIELD, false);
    drawBottomFrameLine(shell);
    showSelectionLegend(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

}  // namespace

void editSaverMessage(Shell& shell)
{
    writePlaced(shell, ENTER_MESSAGE);
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    TypedField field(shell, MESSAGE_FIELD);
    startMessageField(shell, field);
    editMessageKeys(shell, field);
    // Enter and Esc both end here, so the prompt and field are removed whether or not the message
    // was taken.
    closeMessageField(shell);
}

void showSaverSettings(Shell& shell)
{
    drawSaverDialog(shell);
    for (;;) {
        BiosKey key = waitKey(shell, refreshClockAndDates);
        // Tested before the switch, so a key that ends the dialog never acts as a command.
        if (endsDialog(shell, key.scan)) break;
        switch (key.scan) {
        case scan::T: toggleSaver(shell); break;
        case scan::UP: stepMinutes(shell, true); break;
        case scan::DOWN: stepMinutes(shell, false); break;
        case scan::A:
            editSaverMessage(shell);
            // Enter may have attached or detached the message, and takeMessage draws no mark, so
            // the mark is set from the flag here.
            showMessageMark(shell);
            break;
        default: break;
        }
    }
    redrawMainScreen(shell);
    clearPromptRow(shell);
    clearBuffer(shell.screen.NumberText);
}

}  // namespace vexta
