#ifndef VEXTA_SCREEN_GLYPHS_H
#define VEXTA_SCREEN_GLYPHS_H

#include <cstdint>

namespace vexta {

// The CP437 line and box characters the screens draw with, one name each.
namespace glyph {
inline constexpr uint8_t HORIZONTAL = 0xC4;
inline constexpr uint8_t VERTICAL = 0xB3;
inline constexpr uint8_t TOP_LEFT = 0xDA;
inline constexpr uint8_t TOP_RIGHT = 0xBF;
inline constexpr uint8_t BOTTOM_LEFT = 0xC0;
inline constexpr uint8_t BOTTOM_RIGHT = 0xD9;
inline constexpr uint8_t DOUBLE_HORIZONTAL = 0xCD;
inline constexpr uint8_t DOUBLE_VERTICAL = 0xBA;
inline constexpr uint8_t DOUBLE_TOP_LEFT = 0xC9;
inline constexpr uint8_t DOUBLE_TOP_RIGHT = 0xBB;
inline constexpr uint8_t DOUBLE_BOTTOM_LEFT = 0xC8;
inline constexpr uint8_t DOUBLE_BOTTOM_RIGHT = 0xBC;
// A double line across meeting a single line down: the main frame's top corners.
inline constexpr uint8_t DOUBLE_ACROSS_TOP_LEFT = 0xD5;
inline constexpr uint8_t DOUBLE_ACROSS_TOP_RIGHT = 0xB8;
}  // namespace glyph

}  // namespace vexta

#endif
