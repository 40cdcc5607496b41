#ifndef VEXTA_PLATFORM_TEXTMODE_COLOURORDER_H
#define VEXTA_PLATFORM_TEXTMODE_COLOURORDER_H

namespace vexta {

// The PC numbers its colours blue-green-red from bit 0 up, ECMA-48 red-green-blue: the orders
// differ only in bits 0 and 2, so one swap turns either into the other. Bit 3, bright, stays.
constexpr int ansiFromDosColour(int dosColour)
{
    return (dosColour & 0x0A) | (dosColour & 0x01) << 2 | (dosColour & 0x04) >> 2;
}

constexpr int dosFromAnsiColour(int ansiColour) { return ansiFromDosColour(ansiColour); }

}  // namespace vexta

#endif
