/*
 * Measures, copies, joins and compares texts held in fixed-size byte fields. textLength finds
 * where a text ends, and the other text routines build on it to stay inside the field.
 */
#include "screen/fields.h"

#include <algorithm>
#include <cstring>

namespace vexta {

size_t textLength(std::span<const uint8_t> text)
{
    if (text.empty()) return 0;  // an empty span may have no bytes behind it at all
    const void* end = std::memchr(text.data(), 0, text.size());
    return end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - text.data()) : text.size();
}

void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t count)
{
    count = std::min({count, source.size(), destination.size()});
    std::copy_n(source.begin(), count, destination.begin());
}

void appendText(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    if (destination.empty()) return;
    size_t end = textLength(destination);
    // One byte is held back for the terminator: 4 characters in a 10-byte field leave room for 5.
    // Without a zero, end equals the size and room is 0 instead of wrapping below zero.
    size_t room = end < destination.size() ? destination.size() - 1 - end : 0;
    size_t count = std::min(textLength(source), room);
    std::copy_n(source.begin(), count, destination.begin() + static_cast<std::ptrdiff_t>(end));
    if (end + count < destination.size()) destination[end + count] = 0;
}

bool appendWhole(std::span<uint8_t> text, std::string_view piece)
{
    size_t end = textLength(text);
    // Equality fails too, as the zero needs a byte: 4 + 4 is refused in 8 bytes, 4 + 3 fits.
    if (end + piece.size() >= text.size()) return false;
    std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(end));
    text[end + piece.size()] = 0;
    return true;
}

bool textEquals(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    size_t length = textLength(a);
    // Lengths are compared first, so std::equal cannot read past the end of b.
    return length == textLength(b) && std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(length), b.begin());
}

void clearText(std::span<uint8_t> text)
{
    std::fill_n(text.begin(), std::min(textLength(text) + 1, text.size()), uint8_t{0});
}

std::string_view textOf(std::span<const uint8_t> field)
{
    return std::string_view(reinterpret_cast<const char*>(field.data()), textLength(field));
}

std::string_view fieldOf(std::span<const uint8_t> field, size_t count)
{
    return std::string_view(reinterpret_cast<const char*>(field.data()), std::min(count, field.size()));
}

}  // namespace vexta
