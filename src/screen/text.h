#ifndef VEXTA_SCREEN_TEXT_H
#define VEXTA_SCREEN_TEXT_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/fields.h"

namespace vexta {

// The text routines over the fixed fields of screen/fields.h.

bool prefixEquals2(std::span<const uint8_t> text, std::string_view pattern);
void upcaseText(std::span<uint8_t> text);

// The digits of value in base (2 to 36), most significant first, at least minDigits of them,
// then a zero. False, with the destination left alone, when the digits and the zero do not fit.
// 32 bits: a count of files on a host drive passes 65 535.
bool formatNumber(uint32_t value, unsigned base, unsigned minDigits, std::span<uint8_t> destination);

}  // namespace vexta

#endif
