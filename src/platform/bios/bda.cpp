#include "platform/bios/bda.h"

namespace vexta {

BiosDataArea::BiosDataArea()
{
    setWord(bda::KEYBOARD_HEAD, bda::KEYBOARD_RING);
    setWord(bda::KEYBOARD_TAIL, bda::KEYBOARD_RING);
    setWord(bda::KEYBOARD_BUFFER_START, bda::KEYBOARD_RING);
    setWord(bda::KEYBOARD_BUFFER_END, bda::KEYBOARD_RING_END);
    setByte(bda::VIDEO_MODE, 3);
    setByte(bda::COLOUR_SELECT, 0x30);
    setByte(bda::PRINTER_TIMEOUT, 0x14);
}

uint16_t BiosDataArea::word(uint16_t offset) const
{
    return static_cast<uint16_t>(byte(offset) | byte(static_cast<uint16_t>(offset + 1)) << 8);
}

void BiosDataArea::setWord(uint16_t offset, uint16_t value)
{
    setByte(offset, static_cast<uint8_t>(value));
    setByte(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace vexta
