#ifndef VEXTA_SCREEN_STATE_H
#define VEXTA_SCREEN_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/video.h"

namespace vexta {

// The shared text buffers, borrowed by whoever builds text and left zero-filled (with the
// process services' CommandBuffer), and the small state of the list routines.
inline constexpr size_t TEXT_LINE_SIZE = 81;   // a row of text and its zero
inline constexpr size_t NUMBER_TEXT_SIZE = 7;  // the digits of formatNumber and their zero

struct ScreenState {
    std::array<uint8_t, TEXT_LINE_SIZE> TextScratch{};
    std::array<uint8_t, TEXT_LINE_SIZE> TextScratch2{};
    std::array<uint8_t, TEXT_LINE_SIZE> CurrentDirText{};
    std::array<uint8_t, NUMBER_TEXT_SIZE> NumberText{};
    std::array<uint8_t, 14> FileNameText{};
    std::array<uint8_t, 44> FindRecord{};

    uint16_t EditFieldWidth = 25;  // 50 in the command editor
    VideoOffset BarOffset = 0;     // the "-" cell of the selected list line
};

}  // namespace vexta

#endif
