#include "services/mainscreen.h"

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/lists.h"
#include "screen/text.h"
#include "services/julian.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int HEADER_ROW = 3;
constexpr int SCREEN_DIGIT_ROW = 2;
constexpr int SCREEN_DIGIT_COLUMN = 1;
constexpr TextAttr SCREEN_DIGIT_ATTR = 0x70;
constexpr int STATUS_ROW = 22;
constexpr int CLOCK_COLUMN = 62;
constexpr int CLOCK_SECONDS_UNITS = 70;
constexpr int DATE_COLUMN = 5;
constexpr int DATE_FRAME_CELLS = 7;
constexpr int PROMPT_ROW = 24;
constexpr int SWITCH_SYS_ROW = 16;
constexpr int SWITCH_SYS_KEY_COLUMN = 6;
constexpr int SWITCH_SYS_TEXT_COLUMN = 8;
constexpr std::string_view SWITCH_SYS_KEY = "Z";
constexpr std::string_view SWITCH_SYS_TEXT = "- Switch Sys";
constexpr int CHECK_MARK_COLUMN = 4;
constexpr int FIRST_LIST_ROW = 5;

uint8_t digit(unsigned value) { return static_cast<uint8_t>('0' + value % 10); }

// Clock and date cells: the character, then setClockAttr.
class StatusWriter {
public:
    StatusWriter(Shell& shell, int column) : shell_(shell), column_(column) {}
    void put(uint8_t character) { putCell(shell_, STATUS_ROW, column_++, character, CLOCK_ATTR); }
    void put(std::string_view text)
    {
        for (char c : text) put(static_cast<uint8_t>(c));
    }
    void frame(int count)
    {
        for (int i = 0; i < count; ++i) putCell(shell_, STATUS_ROW, column_++, glyph::HORIZONTAL, FRAME_ATTR);
    }

private:
    Shell& shell_;
    int column_;
};

void showProtectionMarks(Shell& shell)
{
    const vexta::PasswordRecord& record = shell.settings.block.PasswordRecord;
    if (record.passwordOn != 1) return;
    const uint8_t protects[] = {record.protectCommandA, record.protectCommandB, record.protectCommandC};
    for (int i = 0; i < 3; ++i)
        if (protects[i] == 1) showCheckMarkAt(shell, FIRST_LIST_ROW + i, CHECK_MARK_COLUMN);
}

}  // namespace

void redrawMainScreen(Shell& shell)
{
    hideCursor(shell);  // a dialog's field may have left it on its input mark
    clearWorkArea(shell);
    drawTopFrameLine(shell);
    drawTitleTag(shell);
    showJulianDate(shell);
    showHeader(shell);
    drawLetterColumn(shell);
    shell.screen.EditFieldWidth = 25;
    drawLetterColumn2(shell);
    showProtectionMarks(shell);
    showSwitchSysLegend(shell);
    checkSwitchSys(shell);
    showMenuKeyHint(shell);
    drawDescriptionList(shell);
    showDirectoryLine(shell);
}

void drawMainScreen(Shell& shell)
{
    redrawMainScreen(shell);
    drawFrameSides(shell);
    drawBottomFrameLine(shell);
    showScreenDigit(shell, '1');
    showSelectionLegend(shell);
    showClock(shell);
    showDate(shell);
}

FixedText headerText(const Shell& shell)
{
    const SettingsBlock& block = shell.settings.block;
    return block.headerDesigned == 1 ? textOf(block.headerText) : EXAMPLE_HEADER;
}

void showHeader(Shell& shell)
{
    FixedText header = headerText(shell);
    if (header.empty()) return;
    writeTextAt(shell, HEADER_ROW, (SCREEN_COLUMNS - static_cast<int>(header.size())) / 2, header);
}

void showScreenDigit(Shell& shell, uint8_t digitCharacter)
{
    CursorKeeper keep(shell);
    putCell(shell, SCREEN_DIGIT_ROW, SCREEN_DIGIT_COLUMN, digitCharacter, SCREEN_DIGIT_ATTR);
}

void showClock(Shell& shell)
{
    CursorKeeper keep(shell);
    LocalDateTime time = shell.pc.dos.time();
    if (characterAt(shell, STATUS_ROW, CLOCK_SECONDS_UNITS) == digit(time.second)) return;
    unsigned hour12 = time.hour == 0 ? 12 : time.hour > 12 ? time.hour - 12u : time.hour;
    if (hour12 < 10)
        putCell(shell, STATUS_ROW, CLOCK_COLUMN, glyph::HORIZONTAL, FRAME_ATTR);  // the frame line runs on
    else
        putCell(shell, STATUS_ROW, CLOCK_COLUMN, ' ', CLOCK_ATTR);
    StatusWriter clock(shell, CLOCK_COLUMN + 1);
    clock.put(hour12 >= 10 ? uint8_t{'1'} : uint8_t{' '});
    clock.put(digit(hour12));
    clock.put(':');
    clock.put(digit(time.minute / 10u));
    clock.put(digit(time.minute));
    clock.put(':');
    clock.put(digit(time.second / 10u));
    clock.put(digit(time.second));
    clock.put(' ');
    clock.put(time.hour < 12 ? uint8_t{'a'} : uint8_t{'p'});
    clock.put('m');
    clock.put(' ');
}

void showDate(Shell& shell)
{
    CursorKeeper keep(shell);
    LocalDateTime date = shell.pc.dos.date();
    if (date.weekday == shell.flags.DateShownDay) return;
    shell.flags.DateShownDay = date.weekday;
    StatusWriter line(shell, DATE_COLUMN);
    line.put(DAY_NAMES.at(date.weekday % DAY_NAMES.size()));
    line.put(MONTH_NAMES.at(date.month < MONTH_NAMES.size() ? date.month : 0));
    if (date.day >= 10) line.put(digit(date.day / 10u));
    line.put(digit(date.day));
    line.put(", ");
    std::array<uint8_t, NUMBER_TEXT_SIZE> year{};
    formatNumber(date.year, 10, 4, year);
    line.put(textOf(year));
    line.put(' ');
    // Puts the frame line back where a longer date stood before.
    line.frame(DATE_FRAME_CELLS);
}

void refreshClockAndDates(Shell& shell)
{
    showClock(shell);
    showDate(shell);
    showJulianDate(shell);
}

void showLockIndicators(Shell& shell)
{
    CursorKeeper keep(shell);
    uint8_t shift = shell.pc.bda.byte(bda::SHIFT_STATE);
    for (const LockIndicator& indicator : LOCK_INDICATORS) {
        bool on = shift & indicator.bit;
        if (indicator.bit == bda::ALT) shell.flags.MenuRequest = on ? 1 : 0;
        for (size_t i = 0; i < indicator.text.size(); ++i) {
            int column = indicator.column + static_cast<int>(i);
            if (on)
                putCell(shell, PROMPT_ROW, column, static_cast<uint8_t>(indicator.text[i]), indicator.attrOn);
            else
                putCell(shell, PROMPT_ROW, column, 0, shell.video.CurrentAttr);
        }
    }
}

void buildCurrentDirText(Shell& shell)
{
    ScreenState& s = shell.screen;
    Dos& dos = shell.pc.dos;
    clearBuffer(s.CurrentDirText);
    s.CurrentDirText[0] = static_cast<uint8_t>('A' + dos.currentDrive());
    s.CurrentDirText[1] = ':';
    s.CurrentDirText[2] = '\\';
    DirectoryResult directory = dos.currentDirectory(0);
    if (directory.ok()) {
        std::string shown = cp437FromUtf8(directory.path);
        auto path = bytesOf(shown);
        std::array<uint8_t, COMMAND_BUFFER_SIZE> work{};
        copyBytes(path, std::span(work).first(work.size() - 1), path.size());
        appendText(work, s.CurrentDirText);
    }
}

void showSwitchSysLegend(Shell& shell)
{
    writeTextAt(shell, SWITCH_SYS_ROW, SWITCH_SYS_KEY_COLUMN, SWITCH_SYS_KEY);
    writeTextAt(shell, SWITCH_SYS_ROW, SWITCH_SYS_TEXT_COLUMN, SWITCH_SYS_TEXT);
}

void checkSwitchSys(Shell& shell)
{
    shell.mainLoop.SwitchSysAvailable = shell.hooks.switchSysAvailable && shell.hooks.switchSysAvailable(shell) ? 1 : 0;
    if (shell.mainLoop.SwitchSysAvailable != 1) return;
    highlightCellAt(shell, SWITCH_SYS_ROW, SWITCH_SYS_KEY_COLUMN);
}

}  // namespace vexta
