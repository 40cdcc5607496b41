#ifndef VEXTA_SCREEN_KEYINPUT_H
#define VEXTA_SCREEN_KEYINPUT_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/bios/scancodes.h"

namespace vexta {

struct Shell;

// A zero-terminated list of scan codes.
using KeyTable = std::span<const uint8_t>;

// A to V: index i selects command slot i.
// clang-format off
inline constexpr std::array<uint8_t, 23> COMMAND_KEYS = {
    scan::A, scan::B, scan::C, scan::D, scan::E, scan::F, scan::G, scan::H, scan::I, scan::J, scan::K,
    scan::L, scan::M, scan::N, scan::O, scan::P, scan::Q, scan::R, scan::S, scan::T, scan::U, scan::V, 0};
// clang-format on
// A, B and C: the commands that can be protected by the password.
inline constexpr std::array<uint8_t, 4> PROTECTED_KEYS = {scan::A, scan::B, scan::C, 0};
// D M S K P T E of the menu bar, and Q and X for quitting.
inline constexpr std::array<uint8_t, 10> MENU_KEYS = {scan::D, scan::M, scan::S, scan::K, scan::P,
                                                      scan::T, scan::E, scan::Q, scan::X, 0};

// The index of the scan code in the table; never found for the terminator, so never for 0.
std::optional<int> findKey(KeyTable table, uint8_t scanCode);

// A key as keyboard service 00h returns it.
struct BiosKey {
    uint8_t scan = 0;
    uint8_t character = 0;
};

// What a key wait refreshes on every pass while no key is ready (clock, date and the like).
using IdleWork = std::function<void(Shell&)>;

// The standard key wait: idle work, the idle hook, key test, pass after pass, waiting in the host
// between passes until input arrives or the clock's second changes.
BiosKey waitKey(Shell& shell, const IdleWork& idleWork = {});

// Ends on a buffered key, which is discarded with everything else in the buffer, or on a held
// Ctrl, Alt or left Shift, which leaves the buffer alone; then blanks the screen.
void waitAnyKeyAndClear(Shell& shell);

// Consumes a waiting key, if any, and sets EscPressed when it was Esc. Never waits.
void pollEscape(Shell& shell);

// Acknowledges the keyboard and throws away every keystroke in the BIOS buffer.
void emptyKeyboardBuffer(Shell& shell);

// Ctrl, Alt or the left Shift held; the right Shift alone does not count.
bool endingShiftHeld(Shell& shell);

}  // namespace vexta

#endif
