#ifndef VEXTA_PLATFORM_BIOS_BDA_H
#define VEXTA_PLATFORM_BIOS_BDA_H

#include <array>
#include <cstdint>

namespace vexta {

// Offsets into the BIOS data area, segment 0040h.
namespace bda {
inline constexpr uint16_t PRINTER_BASE = 0x0008;
inline constexpr uint16_t SHIFT_STATE = 0x0017;
inline constexpr uint16_t KEYBOARD_HEAD = 0x001A;
inline constexpr uint16_t KEYBOARD_TAIL = 0x001C;
inline constexpr uint16_t KEYBOARD_RING = 0x001E;      // first word of the ring
inline constexpr uint16_t KEYBOARD_RING_END = 0x003E;  // one past the last word
inline constexpr uint16_t VIDEO_MODE = 0x0049;
inline constexpr uint16_t COLOUR_SELECT = 0x0066;
inline constexpr uint16_t RESET_FLAG = 0x0072;
inline constexpr uint16_t PRINTER_TIMEOUT = 0x0078;
inline constexpr uint16_t KEYBOARD_BUFFER_START = 0x0080;
inline constexpr uint16_t KEYBOARD_BUFFER_END = 0x0082;
inline constexpr uint16_t KEYBOARD_STATUS = 0x0097;

// Bits of the shift-state byte at 0017h.
inline constexpr uint8_t RIGHT_SHIFT = 0x01;
inline constexpr uint8_t LEFT_SHIFT = 0x02;
inline constexpr uint8_t CTRL = 0x04;
inline constexpr uint8_t ALT = 0x08;
inline constexpr uint8_t SCROLL_LOCK = 0x10;
inline constexpr uint8_t NUM_LOCK = 0x20;
inline constexpr uint8_t CAPS_LOCK = 0x40;
inline constexpr uint8_t INSERT = 0x80;
inline constexpr uint8_t MODIFIERS = RIGHT_SHIFT | LEFT_SHIFT | CTRL | ALT;

// Bits of the keyboard status byte at 0097h.
inline constexpr uint8_t KEYBOARD_ACK = 0x10;
inline constexpr uint8_t KEYBOARD_RESEND = 0x20;
inline constexpr uint8_t KEYBOARD_ERROR = 0x80;
}  // namespace bda

// The BIOS data area as a plain byte array: the system reads and writes its fields directly.
class BiosDataArea {
public:
    BiosDataArea();

    uint8_t byte(uint16_t offset) const { return bytes_.at(offset); }
    void setByte(uint16_t offset, uint8_t value) { bytes_.at(offset) = value; }
    uint16_t word(uint16_t offset) const;
    void setWord(uint16_t offset, uint16_t value);

private:
    std::array<uint8_t, 256> bytes_{};
};

}  // namespace vexta

#endif
