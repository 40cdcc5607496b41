#ifndef VEXTA_SCREEN_STATE_H
#define VEXTA_SCREEN_STATE_H

#include <array>
#include <cstdint>

#include "screen/video.h"

namespace vexta {

// The shared text buffers, borrowed by whoever builds text and left zero-filled (with the
// process services' CommandBuffer), and the small state of the list routines.
struct ScreenState {
    std::array<uint8_t, 81> TextScratch{};
    std::array<uint8_t, 81> TextScratch2{};
    std::array<uint8_t, 81> CurrentDirText{};
    std::array<uint8_t, 7> NumberText{};
    std::array<uint8_t, 14> FileNameText{};
    std::array<uint8_t, 44> FindRecord{};

    uint16_t EditFieldWidth = 25;  // 50 in the command editor
    VideoOffset BarOffset = 0;     // the "-" cell of the selected list line
};

}  // namespace vexta

#endif
