/*
 * Compares, upper-cases and formats text held in fixed byte fields, working in place or in the
 * caller's buffer without allocating.
 */
#include "screen/text.h"

#include <algorithm>
#include <array>

namespace vexta {

bool prefixEquals2(std::span<const uint8_t> text, std::string_view pattern)
{
    return text.size() >= 2 && pattern.size() >= 2 && text[0] == static_cast<uint8_t>(pattern[0]) &&
           text[1] == static_cast<uint8_t>(pattern[1]);
}

void upcaseText(std::span<uint8_t> text)
{
    for (uint8_t& c : text.first(textLength(text)))
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
}

bool formatNumber(uint32_t value, unsigned base, unsigned minDigits, std::span<uint8_t> destination)
{
    if (base < 2 || base > 36) return false;
    std::array<uint8_t, 32> reversed{};  // base 2 needs 32 digits
    size_t count = 0;
    uint32_t rest = value;
    // The digits come out lowest first. The loop runs at least once, so zero still yields one
    // digit.
    do {
        uint32_t digit = rest % base;
        reversed[count++] = static_cast<uint8_t>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        rest /= base;
    } while (rest != 0);
    size_t digits = std::max<size_t>(count, minDigits);
    if (digits + 1 > destination.size()) return false;
    // For value 5, base 10 and minDigits 2, count is 1, digits is 2 and padding is 1, giving "05"
    // and a zero in three bytes.
    size_t padding = digits - count;
    std::fill_n(destination.begin(), padding, uint8_t{'0'});
    for (size_t i = 0; i < count; ++i) destination[padding + i] = reversed[count - 1 - i];
    destination[digits] = 0;
    return true;
}

}  // namespace vexta
