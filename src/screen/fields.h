#ifndef VEXTA_SCREEN_FIELDS_H
#define VEXTA_SCREEN_FIELDS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vexta {

// Stored texts, paths and texts built at run time are zero-terminated in fixed-size, zero-filled
// byte fields. Every routine stays inside the field it is given: a field with no zero ends where
// the field ends. Nothing here draws or needs the shell, so every layer of the system uses it.

// A text's bytes as they go into a field or to a DOS handle.
inline std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

size_t textLength(std::span<const uint8_t> text);
// Copies count bytes, or as many as both fields have room for; adds no terminator.
void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t count);
// Appends the characters of source at the end of destination, whose bytes past its end are
// zero; what does not fit before the field's last byte is left off, so the result is terminated.
void appendText(std::span<const uint8_t> source, std::span<uint8_t> destination);
// Appends piece to a zero-terminated text whole, or nothing at all: a cut path would name
// another file. False when it does not fit with its terminator.
bool appendWhole(std::span<uint8_t> text, std::string_view piece);
bool textEquals(std::span<const uint8_t> a, std::span<const uint8_t> b);
// Zeroes a text up to its terminator; the bytes after it are zero already.
void clearText(std::span<uint8_t> text);

// Zero-fills the field and puts in as much of text as leaves room for the terminating zero.
// Usable in constant expressions: the shipped settings are built with it.
constexpr void setText(std::span<uint8_t> field, std::string_view text)
{
    std::fill(field.begin(), field.end(), uint8_t{0});
    size_t count = field.empty() ? 0 : std::min(text.size(), field.size() - 1);
    for (size_t i = 0; i < count; ++i) field[i] = static_cast<uint8_t>(text[i]);
}

// A zero-terminated field as the text before its zero, for writeTextAt and the DOS services.
std::string_view textOf(std::span<const uint8_t> field);
// The whole field, zeros included.
std::string_view fieldOf(std::span<const uint8_t> field, size_t count);

}  // namespace vexta

#endif
