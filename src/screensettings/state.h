/*
 * Holds the saver's state, which the idle count, the running saver and its settings dialog share
 * through shell.saver.
 */
#ifndef VEXTA_SCREENSETTINGS_STATE_H
#define VEXTA_SCREENSETTINGS_STATE_H

#include <array>
#include <cstdint>

#include "screen/video.h"

namespace vexta {

enum class SaverShows : uint8_t { Time = 1, Date = 2, DateShown = 3 };

struct SaverState {
    uint16_t idleSeconds = 0;  // clock-second changes seen since the last key
    uint16_t lastSecondSeen = 0;
    std::array<uint8_t, 26> SaverMessage{};
    uint8_t saverMessageAttached = 0;
    uint8_t savedBorderByte = 0;
    uint8_t boxRow = 0;
    uint8_t boxCol = 0;
    VideoOffset clockOffset = 0;
    SaverShows saverShowMode = SaverShows::Time;
    // The seconds key of the station in use, not its index in SAVER_STATIONS.
    uint8_t currentStation = 0;
};

}  // namespace vexta

#endif
