#ifndef VEXTA_TESTS_SUPPORT_DIALOGSCRIPT_H
#define VEXTA_TESTS_SUPPORT_DIALOGSCRIPT_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/scancodes.h"
#include "support/testmachine.h"

namespace vexta::test {

// A script step: typed text, or one named key (F2 by its scan code as well).
struct Step {
    std::string text;
    uint8_t key = 0;
};
using Steps = std::vector<Step>;

using scan::F2;

inline Step key(uint8_t scanCode) { return {"", scanCode}; }
inline Steps typed(const std::string& text) { return {{text}}; }
inline Steps times(int count, uint8_t scanCode) { return Steps(static_cast<size_t>(count), key(scanCode)); }
inline Steps operator+(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void script(TestMachine& machine, const Steps& steps)
{
    for (const Step& step : steps) {
        if (step.key == F2)
            machine.press(functionKey(2));
        else if (step.key)
            machine.press(namedKey(step.key));
        else
            machine.type(step.text);
    }
}

// A zero-terminated field as it must be: the text, then zeros to its end.
template <size_t N>
std::array<uint8_t, N> field(std::string_view text)
{
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i < text.size() && i < N; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

}  // namespace vexta::test

#endif
