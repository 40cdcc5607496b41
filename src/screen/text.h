#ifndef VEXTA_SCREEN_TEXT_H
#define VEXTA_SCREEN_TEXT_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/video.h"

namespace vexta {

// Zero-terminated texts live in fixed-size, zero-filled fields. Every routine stays inside the
// field it is given: a field with no zero ends where the field ends.

size_t textLength(std::span<const uint8_t> text);
// Copies count bytes, or as many as both fields have room for; adds no terminator.
void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t count);
// Appends the characters of source at the end of destination, whose bytes past its end are
// zero; what does not fit before the field's last byte is left off, so the result is terminated.
void appendText(std::span<const uint8_t> source, std::span<uint8_t> destination);
bool textEquals(std::span<const uint8_t> a, std::span<const uint8_t> b);
bool prefixEquals2(std::span<const uint8_t> text, std::string_view pattern);
void upcaseText(std::span<uint8_t> text);

// The digits of value in base (2 to 36), most significant first, at least minDigits of them,
// then a zero. False, with the destination left alone, when the digits and the zero do not fit.
// 32 bits: a count of files on a host drive passes 65 535.
bool formatNumber(uint32_t value, unsigned base, unsigned minDigits, std::span<uint8_t> destination);

// A zero-terminated field as the text before its zero, for writeTextAt.
FixedText textOf(std::span<const uint8_t> field);
// The whole field, zeros included.
FixedText fieldOf(std::span<const uint8_t> field, size_t count);

}  // namespace vexta

#endif
