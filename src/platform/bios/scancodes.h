#ifndef VEXTA_PLATFORM_BIOS_SCANCODES_H
#define VEXTA_PLATFORM_BIOS_SCANCODES_H

#include <cstdint>
#include <optional>

#include "platform/bios/keyboard.h"

namespace vexta {

// Scan codes of the PC keyboard, as the BIOS keyboard service returns them.
namespace scan {
inline constexpr uint8_t ESC = 0x01;
inline constexpr uint8_t BACKSPACE = 0x0E;
inline constexpr uint8_t TAB = 0x0F;
inline constexpr uint8_t ENTER = 0x1C;
inline constexpr uint8_t SPACE = 0x39;
inline constexpr uint8_t F1 = 0x3B;  // F1 to F10 are 3Bh to 44h
inline constexpr uint8_t F2 = 0x3C;
inline constexpr uint8_t F3 = 0x3D;
inline constexpr uint8_t F4 = 0x3E;
inline constexpr uint8_t F10 = 0x44;
inline constexpr uint8_t HOME = 0x47;
inline constexpr uint8_t UP = 0x48;
inline constexpr uint8_t PAGE_UP = 0x49;
inline constexpr uint8_t LEFT = 0x4B;
inline constexpr uint8_t RIGHT = 0x4D;
inline constexpr uint8_t END = 0x4F;
inline constexpr uint8_t DOWN = 0x50;
inline constexpr uint8_t PAGE_DOWN = 0x51;
inline constexpr uint8_t INSERT = 0x52;
inline constexpr uint8_t DELETE = 0x53;
inline constexpr uint8_t SHIFT_F1 = 0x54;
inline constexpr uint8_t CTRL_F1 = 0x5E;
inline constexpr uint8_t ALT_F1 = 0x68;
// The letter keys: the main screen, the menu bar and the dialogs know their keys by these.
inline constexpr uint8_t Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17, O = 0x18,
                         P = 0x19;
inline constexpr uint8_t A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26;
inline constexpr uint8_t Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32;
}  // namespace scan

// The scan code of the key that carries a letter, digit or punctuation character on a US
// keyboard, and whether Shift gives it; nothing for characters no key types.
struct KeyPosition {
    uint8_t scan;
    bool shifted;
};
std::optional<KeyPosition> keyForCharacter(uint8_t character);

// Keystrokes as the BIOS gives them.
Keystroke typedCharacter(uint8_t character);               // a printable character, by its key
Keystroke ctrlLetter(char letter);                         // character 01h to 1Ah
Keystroke altLetter(char letter);                          // character 0
Keystroke functionKey(int number, uint8_t modifiers = 0);  // F1 to F10, with Shift, Ctrl or Alt
Keystroke namedKey(uint8_t scanCode);                      // Esc, Enter, Backspace, Tab, Space and the cursor keys

}  // namespace vexta

#endif
