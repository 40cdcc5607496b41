#include "services/julian.h"

#include <algorithm>
#include <string_view>

#include "platform/pc.h"
#include "screen/furniture.h"
#include "screen/text.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int JULIAN_ROW = 1;
constexpr int LABEL_COLUMN = 60;
constexpr int TEXT_COLUMN = 68;
constexpr std::string_view JULIAN_LABEL = " Julian ";
constexpr TextAttr SLASH_ATTR = 0x1C;
constexpr uint8_t MARCH = 3;

// The Gregorian rule: a century year is a leap year only when 400 divides it.
bool leapYear(uint16_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

JulianDay julianDay(uint16_t year, uint8_t month, uint8_t day)
{
    uint16_t daysInYear = leapYear(year) ? 366 : 365;
    int index = std::clamp<int>(month, 1, 12) - 1;
    auto dayOfYear = static_cast<uint16_t>(day + MONTH_START_DAYS[static_cast<size_t>(index)] +
                                           (month >= MARCH && leapYear(year) ? 1 : 0));
    return {dayOfYear, static_cast<uint16_t>(daysInYear - dayOfYear)};
}

void showJulianDate(Shell& shell)
{
    if (shell.settings.block.julianEnabled != 1) return;
    LocalDateTime date = shell.pc.dos.date();
    JulianDay julian = julianDay(date.year, date.month, date.day);

    std::array<uint8_t, COMMAND_BUFFER_SIZE> text{};
    std::array<uint8_t, NUMBER_TEXT_SIZE> number{};
    formatNumber(julian.dayOfYear, 10, 1, text);
    appendText(bytesOf("/"), text);
    size_t slash = textLength(text) - 1;
    formatNumber(julian.daysLeft, 10, 1, number);
    appendText(number, text);

    CursorKeeper keepCursor(shell);
    writeTextAt(shell, JULIAN_ROW, LABEL_COLUMN, JULIAN_LABEL);
    // The zero after the text blanks the last cell of a longer text from an earlier call.
    writeTextAt(shell, JULIAN_ROW, TEXT_COLUMN, fieldOf(text, textLength(text) + 1));
    shell.video.CellCursor.offset =
        static_cast<VideoOffset>(cellOffset(JULIAN_ROW, TEXT_COLUMN + static_cast<int>(slash)) + 1);
    shell.video.CellCursor.value = SLASH_ATTR;
    putChar(shell);
}

}  // namespace vexta
