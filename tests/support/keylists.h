#ifndef VEXTA_TESTS_SUPPORT_KEYLISTS_H
#define VEXTA_TESTS_SUPPORT_KEYLISTS_H

#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/bios/scancodes.h"

namespace vexta::test {

// Keystrokes as lists, for tables of cases: characters by their keys, and lists joined.
inline std::vector<Keystroke> typing(const std::string& text)
{
    std::vector<Keystroke> keys;
    for (char c : text) keys.push_back(typedCharacter(static_cast<uint8_t>(c)));
    return keys;
}

inline std::vector<Keystroke> operator+(std::vector<Keystroke> a, const std::vector<Keystroke>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline const std::vector<Keystroke> BACKSPACE = {namedKey(scan::BACKSPACE)};

}  // namespace vexta::test

#endif
