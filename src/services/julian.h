#ifndef VEXTA_SERVICES_JULIAN_H
#define VEXTA_SERVICES_JULIAN_H

#include <array>
#include <cstdint>

namespace vexta {

struct Shell;

// Days of a common year before the first of each month, January first.
inline constexpr std::array<uint16_t, 12> MONTH_START_DAYS = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

struct JulianDay {
    uint16_t dayOfYear;
    uint16_t daysLeft;
};

// Leap years by the Gregorian calendar: every fourth year, but of the centuries only every fourth.
JulianDay julianDay(uint16_t year, uint8_t month, uint8_t day);

// " Julian " and "day/left" on row 1 from column 60 while julianEnabled is 1; nothing otherwise.
// Keeps the CellCursor offset.
void showJulianDate(Shell& shell);

}  // namespace vexta

#endif
