/*
 * Runs the list of CONFIG files from which one is viewed or made the new CONFIG.SYS. openSwitchSys
 * draws the list, runs the key loop and, when SwitchConfirmed comes back as 1, starts the switch.
 * ConfigSelection holds the bar's row, ListedNames the full file names, and the letters on the
 * screen itself tell which rows are in use, so the list must be drawn before the bar is moved. A
 * choice reaches the viewer and the switch through ChosenConfigPath, which takeChosenExtension
 * fills.
 */
#include "sysconfig/switchsys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bios/scancodes.h"
#include "platform/textmode/codepage.h"
#include "screen/cells.h"
#include "screen/fields.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/video.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "services/password.h"
#include "services/process.h"
#include "shell.h"
#include "sysconfig/configfiles.h"
#include "sysconfig/configswitch.h"
#include "sysconfig/configview.h"

namespace vexta {

namespace {

constexpr int LETTER_COLUMN = 6;
constexpr int DASH_COLUMN = 8;
constexpr int NAME_COLUMN = 10;
constexpr size_t NAME_CELLS = 68;  // up to the frame at column 78
constexpr int BAR_COLUMN = 8;
// Columns 8 to 20: the dash, a blank and the first 11 cells of the name.
constexpr int BAR_CELLS = 13;
constexpr TextAttr BAR_ATTR = 0x70;
constexpr int EXTENSION_ROW = 22;
constexpr int EXTENSION_COLUMN = 71;
constexpr size_t EXTENSION_CELLS = 3;

constexpr LegendPiece LIST_TEXTS[] = {
    {3, 31, Piece::Words, "CONFIG.???  FILES"},
    {CONFIG_SYS_ROW, LETTER_COLUMN, Piece::Words, "A"},
    {CONFIG_SYS_ROW, DASH_COLUMN, Piece::Words, "-"},
    {CONFIG_SYS_ROW, NAME_COLUMN, Piece::Words, "CONFIG.SYS"},
};
constexpr LegendPiece VIEW_LEGEND[] = {
    {22, 51, Piece::Characters, " "},
    {22, 52, Piece::KeyName, "\x11\xC4\xC4\xD9"},
    {22, 56, Piece::Words, " - View CONFIG.    "},
};
constexpr LegendPiece SWITCH_PROMPT[] = {
    {24, 21, Piece::Words, "    Press Hi-Lited Key to"},
    {24, 47, Piece::Words, "Switch Sys"},
};
// B to J choose the files of rows 6 to 14.
constexpr std::array<uint8_t, OTHER_CONFIG_ROWS> ROW_KEYS = {0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24};

int selectedRow(const Shell& shell) { return CONFIG_SYS_ROW + shell.switchSys.ConfigSelection; }
char rowLetter(int row) { return static_cast<char>('A' + (row - CONFIG_SYS_ROW)); }

std::string_view listedName(const Shell& shell, int row)
{
    // Row 6 is index 0 and row 14 index 8. Row 5 has no entry here: its index would wrap to a huge
    // number and at() would throw.
    return shell.switchSys.ListedNames.at(static_cast<size_t>(row - CONFIG_SYS_ROW - 1));
}

std::string_view rowExtension(const Shell& shell, int row)
{
    return row == CONFIG_SYS_ROW ? SYS_EXTENSION : configExtension(listedName(shell, row));
}

// The screen tells which rows are listed: a listed row shows its letter in column 6.
bool rowListed(Shell& shell, int row)
{
    // Row 15 is refused here, which also ends the count in lastListedRow when rows 6 to 14 are all
    // listed.
    if (row < CONFIG_SYS_ROW || row > LAST_CONFIG_ROW) return false;
    return characterAt(shell, row, LETTER_COLUMN) == static_cast<uint8_t>(rowLetter(row));
}

int lastListedRow(Shell& shell)
{
    int row = CONFIG_SYS_ROW;
    while (rowListed(shell, row + 1)) ++row;
    return row;
}

void paintBar(Shell& shell, int row, TextAttr attr)
{
    onCell(shell, row, BAR_COLUMN, [attr](Shell& s) { paintAttrs(s, BAR_CELLS, attr); });
}

// ConfigSelection follows the bar.
void placeConfigBar(Shell& shell, int row)
{
    paintBar(shell, row, BAR_ATTR);
    shell.switchSys.ConfigSelection = static_cast<uint8_t>(row - CONFIG_SYS_ROW);
}

// A name longer than the row has cells for shows its start.
void listFile(Shell& shell, int row, std::string_view name)
{
    const char letter = rowLetter(row);
    // Converted before it is cut, so that the cut counts screen cells and not UTF-8 bytes.
    const std::string shown = cp437FromUtf8(name);
    const LegendPiece line[] = {
        {row, LETTER_COLUMN, Piece::KeyName, std::string_view(&letter, 1)},
        {row, DASH_COLUMN, Piece::Words, "-"},
        {row, NAME_COLUMN, Piece::Words, std::string_view(shown).substr(0, NAME_CELLS)},
    };
    showLegend(shell, line);
}

void moveBar(Shell& shell, int row)
{
    // The old row is repainted first: placeConfigBar overwrites the ConfigSelection that
    // selectedRow reads.
    paintBar(shell, selectedRow(shell), shell.video.CurrentAttr);
    placeConfigBar(shell, row);
    showViewExtension(shell);
}

// Home and End give every row of the list its colour back.
void jumpBar(Shell& shell, int row)
{
    for (int r = CONFIG_SYS_ROW; r <= LAST_CONFIG_ROW; ++r) paintBar(shell, r, shell.video.CurrentAttr);
    placeConfigBar(shell, row);
    showViewExtension(shell);
}

int rowBelow(Shell& shell)
{
    int row = selectedRow(shell) + 1;
    // Past the last file the bar wraps to the top: with rows 5 to 8 listed, Down on 8 finds 9
    // unlisted and gives 5.
    return rowListed(shell, row) ? row : CONFIG_SYS_ROW;
}

int rowAbove(Shell& shell)
{
    int row = selectedRow(shell);
    return row == CONFIG_SYS_ROW ? lastListedRow(shell) : row - 1;
}

void leave(Shell& shell)
{
    redrawMainScreen(shell);
    showSelectionLegend(shell);
    shell.switchSys.ConfigSelection = 0;
    drawBottomFrameLine(shell);
}

bool switchProtected(const Shell& shell)
{
    const vexta::PasswordRecord& record = shell.settings.block.PasswordRecord;
    return record.passwordOn == 1 && record.protectSwitchSys == 1;
}

// A refused password leaves the list for the main screen; nothing is switched.
void choose(Shell& shell, int row)
{
    // The path is set before the password is asked, so a refusal leaves ChosenConfigPath changed
    // though no file is renamed.
    takeChosenExtension(shell, row);
    if (switchProtected(shell)) {
        askPassword(shell);
        if (shell.flags.PasswordAccepted != 1) return leave(shell);
    }
    shell.switchSys.SwitchConfirmed = 1;
}

// The row a letter key chooses, when that row is listed.
std::optional<int> rowOfKey(Shell& shell, uint8_t scanCode)
{
    auto key = std::find(ROW_KEYS.begin(), ROW_KEYS.end(), scanCode);
    if (key == ROW_KEYS.end()) return std::nullopt;
    // 0x2E is at index 1, so it gives row 5 + 1 + 1 = 7, the row lettered C.
    int row = CONFIG_SYS_ROW + 1 + static_cast<int>(key - ROW_KEYS.begin());
    return rowListed(shell, row) ? std::optional<int>(row) : std::nullopt;
}

}  // namespace

void openSwitchSys(Shell& shell)
{
    shell.switchSys.ConfigSelection = 0;
    drawConfigList(shell);
    showConfigBar(shell);
    runSwitchSys(shell);
    if (shell.switchSys.SwitchConfirmed != 1) return;
    switchConfigAndRestart(shell);
    // Back here only when every file kept its name.
    shell.switchSys.SwitchConfirmed = 0;
    leave(shell);
    showSwitchFailed(shell);
}

void drawConfigList(Shell& shell)
{
    clearWorkArea(shell);
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    clearPromptRow(shell);
    showLegend(shell, LIST_TEXTS);
    std::array<std::string, OTHER_CONFIG_ROWS>& names = shell.switchSys.ListedNames;
    // A shorter list than last time would otherwise keep old names in its unused entries.
    for (std::string& name : names) name.clear();
    size_t count = findOtherConfigs(shell, names);
    for (size_t i = 0; i < count; ++i) listFile(shell, CONFIG_SYS_ROW + 1 + static_cast<int>(i), names[i]);
    showLegend(shell, VIEW_LEGEND);
    // After a view the selected row may be gone from the new list; its cleared name then gives
    // blanks until showConfigBar moves the bar to CONFIG.SYS.
    showViewExtension(shell);
    showLegend(shell, SWITCH_PROMPT);
}

void runSwitchSys(Shell& shell)
{
    // Cleared so that leaving by Esc or a refused password cannot pass for a choice.
    shell.switchSys.SwitchConfirmed = 0;
    for (;;) {
        uint8_t scanCode = waitKey(shell, showJulianDate).scan;
        switch (scanCode) {
        case scan::ESC: return leave(shell);
        case scan::ENTER:
            // viewConfigFile opens ChosenConfigPath, and draws the list and the bar again itself
            // before it returns.
            takeChosenExtension(shell, selectedRow(shell));
            viewConfigFile(shell);
            break;
        case scan::DOWN: moveBar(shell, rowBelow(shell)); break;
        case scan::UP: moveBar(shell, rowAbove(shell)); break;
        case scan::HOME: jumpBar(shell, CONFIG_SYS_ROW); break;
        case scan::END: jumpBar(shell, lastListedRow(shell)); break;
        default:
            // A is not among the keys, so CONFIG.SYS cannot be chosen. The loop ends even on a
            // refused password, when leave has already brought the main screen back.
            if (std::optional<int> row = rowOfKey(shell, scanCode)) {
                choose(shell, *row);
                return;
            }
            break;
        }
    }
}

void showConfigBar(Shell& shell)
{
    int row = selectedRow(shell);
    placeConfigBar(shell, rowListed(shell, row) ? row : CONFIG_SYS_ROW);
    showViewExtension(shell);
}

void takeChosenExtension(Shell& shell, int row)
{
    StartupState& paths = shell.startup;
    std::string_view name = row == CONFIG_SYS_ROW ? rootName(textOf(paths.ConfigSysPath)) : listedName(shell, row);
    std::string_view chosen = textOf(paths.ChosenConfigPath);
    // Keeps the prefix: "C:\CONFIG.VXT" has 13 characters, its root name 10, so "C:\" remains. It
    // is a copy because setText overwrites the array that chosen views.
    std::string path(chosen.substr(0, chosen.size() - rootName(chosen).size()));
    setText(paths.ChosenConfigPath, path.append(name));
}

void showViewExtension(Shell& shell)
{
    std::string cells = cp437FromUtf8(rowExtension(shell, selectedRow(shell)));
    // Pads or cuts to three cells: VX gets a blank that wipes the end of a longer predecessor,
    // BACKUP shows as BAC.
    cells.resize(EXTENSION_CELLS, ' ');
    writeTextAt(shell, EXTENSION_ROW, EXTENSION_COLUMN, cells);
}

}  // namespace vexta
