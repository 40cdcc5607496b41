#ifndef VEXTA_SCREENSETTINGS_SAVER_H
#define VEXTA_SCREENSETTINGS_SAVER_H

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/video.h"
#include "screensettings/state.h"

namespace vexta {

struct Shell;

// A place of the box, taken when the clock's seconds reach its key.
struct SaverStation {
    uint8_t seconds;
    uint8_t boxRow;
    uint8_t boxCol;
    SaverShows shows;
    uint8_t anchorRow;  // the time or date sits on the bottom border: boxRow + 5, boxCol + 6
    uint8_t anchorCol;
};

inline constexpr std::array<SaverStation, 10> SAVER_STATIONS = {{
    {0, 1, 27, SaverShows::Time, 6, 33},
    {6, 5, 20, SaverShows::Date, 10, 26},
    {12, 13, 32, SaverShows::Time, 18, 38},
    {18, 6, 2, SaverShows::Date, 11, 8},
    {24, 16, 7, SaverShows::Time, 21, 13},
    {30, 2, 54, SaverShows::Date, 7, 60},
    {36, 18, 51, SaverShows::Time, 23, 57},
    {42, 9, 5, SaverShows::Date, 14, 11},
    {48, 2, 3, SaverShows::Time, 7, 9},
    {54, 10, 46, SaverShows::Date, 15, 52},
}};

inline constexpr int SAVER_BOX_WIDTH = 25;
inline constexpr std::array<std::string_view, 6> SAVER_BOX = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 vEXTA \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3                       \xB3",
    "\xB3     Screen Saver      \xB3",
    "\xB3  Press Key to Restore \xB3",
    "\xB3                       \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
};

inline constexpr TextAttr SAVER_ATTR = 0x07;
inline constexpr TextAttr SAVER_MESSAGE_ATTR = 0x70;

// The idle hook of every key wait: counts the clock's seconds while no key comes and runs the
// saver once the inactivity limit is reached.
void idleTick(Shell& shell);

// Takes the screen over until a key (swallowed) or a held Ctrl, Alt or left Shift, then puts
// the screen and the border back exactly as they were.
void runScreenSaver(Shell& shell);

}  // namespace vexta

#endif
