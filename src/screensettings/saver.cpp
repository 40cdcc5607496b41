/*
 * Counts idle seconds during key waits and, at the limit, replaces the screen with a box that
 * moves about and carries the time or the date. idleTick counts and starts runScreenSaver, which
 * saves border, screen and cursor, draws the first station, loops in runUntilWoken until there is
 * input, and then puts everything back. The place of the box, the clock offset and the show mode
 * live in shell.saver: moveTo changes them there and the drawing functions read them.
 */
#include "screensettings/saver.h"

#include <algorithm>

#include "platform/pc.h"
#include "screen/keyinput.h"
#include "screen/text.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t BORDER_BLACK = 0;
constexpr uint8_t BORDER_RESTORE_BIAS = 0x20;  // the colour-select copy keeps the palette bit
constexpr int MESSAGE_BAR_CELLS = 27;

// Null means that no station begins at this second; the box then stays where it is.
const SaverStation* stationAt(uint8_t seconds)
{
    auto it = std::find_if(SAVER_STATIONS.begin(), SAVER_STATIONS.end(),
                           [&](const SaverStation& s) { return s.seconds == seconds; });
    return it == SAVER_STATIONS.end() ? nullptr : &*it;
}

void blankScreen(Shell& shell) { fillBox(shell, 0, 0, 25, 80, SAVER_ATTR, ' '); }

// The bar lies one row above the box and is one cell wider on each side, 27 cells against 25, so a
// station needs a boxRow and a boxCol of at least 1.
void drawMessageBar(Shell& shell)
{
    SaverState& s = shell.saver;
    if (s.saverMessageAttached != 1) return;
    static constexpr char BLANK_BAR[MESSAGE_BAR_CELLS] = {};
    shell.video.CurrentAttr = SAVER_MESSAGE_ATTR;
    writeTextAt(shell, s.boxRow - 1, s.boxCol - 1, FixedText(BLANK_BAR, MESSAGE_BAR_CELLS));
    FixedText message = textOf(s.SaverMessage);
    message = message.substr(0, SAVER_BOX_WIDTH);
    // A message of 10 characters starts (25 - 10) / 2 = 7 cells into the box; an odd cell left
    // over falls on the right.
    if (!message.empty())
        writeTextAt(shell, s.boxRow - 1, s.boxCol + (SAVER_BOX_WIDTH - static_cast<int>(message.size())) / 2, message);
}

void drawBox(Shell& shell)
{
    // The message bar may have left its own attribute in CurrentAttr.
    shell.video.CurrentAttr = SAVER_ATTR;
    for (size_t line = 0; line < SAVER_BOX.size(); ++line)
        writeTextAt(shell, shell.saver.boxRow + static_cast<int>(line), shell.saver.boxCol, SAVER_BOX[line]);
}

void drawScene(Shell& shell)
{
    blankScreen(shell);
    drawMessageBar(shell);
    drawBox(shell);
}

// Cell k of the time or date text is the k-th cell right of the anchor; characters only.
void putTextCell(Shell& shell, int k, uint8_t character)
{
    // A text cell takes two bytes of video memory, character and attribute, hence 2 * k.
    shell.video.CellCursor.offset = static_cast<VideoOffset>(shell.saver.clockOffset + 2 * k);
    shell.video.CellCursor.value = character;
    putChar(shell);
}

uint8_t digit(unsigned value) { return static_cast<uint8_t>('0' + value % 10); }

void showTime(Shell& shell)
{
    LocalDateTime now = shell.pc.dos.time();
    // Hour 0 becomes 12 and hour 13 becomes 1, so 13:05:09 reads 1:05:09 pm.
    unsigned h = now.hour == 0 ? 12 : now.hour > 12 ? now.hour - 12u : now.hour;
    if (h >= 10) putTextCell(shell, 0, ' ');  // a one-digit hour leaves the border line
    const uint8_t cells[] = {
        static_cast<uint8_t>(h > 9 ? '1' : ' '),
        digit(h),
        ':',
        digit(now.minute / 10u),
        digit(now.minute),
        ':',
        digit(now.second / 10u),
        digit(now.second),
        ' ',
        static_cast<uint8_t>(now.hour < 12 ? 'a' : 'p'),
        'm',
        ' ',
    };
    for (size_t i = 0; i < std::size(cells); ++i) putTextCell(shell, static_cast<int>(i) + 1, cells[i]);
}

void showDate(Shell& shell)
{
    LocalDateTime today = shell.pc.dos.date();
    int k = 2;
    auto put = [&](uint8_t c) { putTextCell(shell, k++, c); };
    // Numbers below 10 take one cell, so the length varies: month 3, day 7, year 2024 gives 3/7/24
    // with a blank at each end.
    auto number = [&](unsigned value) {
        if (value >= 10) put(digit(value / 10));
        put(digit(value));
    };
    put(' ');
    number(today.month);
    put('/');
    number(today.day);
    put('/');
    put(digit(today.year / 10u));
    put(digit(today.year));
    put(' ');
}

void moveTo(Shell& shell, const SaverStation& station)
{
    SaverState& s = shell.saver;
    s.clockOffset = cellOffset(station.anchorRow, station.anchorCol);
    // The loop comes here on each pass during a station's second; without this test the scene
    // would be redrawn and the date written again every time.
    if (s.currentStation == station.seconds) return;
    s.currentStation = station.seconds;
    s.boxRow = station.boxRow;
    s.boxCol = station.boxCol;
    s.saverShowMode = station.shows;
    drawScene(shell);
}

// Until a key (discarded) or a held Ctrl, Alt or left Shift ends the saver.
void runUntilWoken(Shell& shell)
{
    Pc& pc = shell.pc;
    SaverState& s = shell.saver;
    for (;;) {
        if (pc.keyReady()) {
            emptyKeyboardBuffer(shell);
            return;
        }
        if (endingShiftHeld(shell)) return;
        if (const SaverStation* station = stationAt(pc.dos.time().second)) moveTo(shell, *station);
        // The date is written once per station, since DateShown matches neither test; the time is
        // written on every pass.
        if (s.saverShowMode == SaverShows::Date) {
            showDate(shell);
            s.saverShowMode = SaverShows::DateShown;
        }
        if (s.saverShowMode == SaverShows::Time) showTime(shell);
        // The picture changes at most once a second: wait for the next second or for input.
        pc.idle();
    }
}

}  // namespace

void idleTick(Shell& shell)
{
    if (shell.settings.block.saverEnabled != 1) return;
    SaverState& s = shell.saver;
    uint8_t seconds = shell.pc.dos.time().second;
    // Only a change of second counts, however often the wait calls; a jump from 10 to 15 adds one.
    if (seconds == s.lastSecondSeen) return;
    ++s.idleSeconds;
    s.lastSecondSeen = seconds;
    // A setting of 5 minutes is reached at 300 counted changes.
    if (s.idleSeconds >= static_cast<uint16_t>(60 * shell.settings.block.saverMinutes)) runScreenSaver(shell);
}

void runScreenSaver(Shell& shell)
{
    Pc& pc = shell.pc;
    SaverState& s = shell.saver;
    // Without this the first new second after the saver ends would start it again.
    s.idleSeconds = 0;
    pc.disableInterrupts();
    s.savedBorderByte = pc.bda.byte(bda::COLOUR_SELECT);
    pc.enableInterrupts();
    pc.video.setBorder(BORDER_BLACK);
    saveFullScreen(shell);
    // The terminal's cursor, on a field's input mark maybe, leaves the scene and comes back.
    CursorPosition typingAt = pc.video.readCursor(shell.video.VideoPage).position;
    hideCursor(shell);
    {
        // The saver interrupts whoever waits for a key; their drawing state must survive it.
        AttrKeeper keepAttr(shell);
        CursorKeeper keepCursor(shell);
        const SaverStation& first = SAVER_STATIONS[0];
        s.clockOffset = cellOffset(first.anchorRow, first.anchorCol);
        s.boxCol = first.boxCol;
        s.boxRow = first.boxRow;
        s.saverShowMode = first.shows;
        // With the key recorded, a start during second 0 does not draw the scene twice.
        s.currentStation = first.seconds;
        drawScene(shell);
        runUntilWoken(shell);
    }
    pc.video.setBorder(static_cast<uint8_t>(s.savedBorderByte - BORDER_RESTORE_BIAS));
    restoreFullScreen(shell);
    pc.video.setCursorPosition(shell.video.VideoPage, typingAt);
}

}  // namespace vexta
