#ifndef VEXTA_STARTUP_STATE_H
#define VEXTA_STARTUP_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bios/video.h"
#include "platform/dos/find.h"

namespace vexta {

inline constexpr size_t ARG_BUFFER_SIZE = 127;
inline constexpr size_t CONFIG_PATH_SIZE = 16;
// The chosen file keeps its host name whole, whatever the length of its extension.
inline constexpr size_t CHOSEN_PATH_SIZE = 3 + HOST_NAME_LENGTH + 1;
// The byte of the environment that holds the interpreter's drive when COMSPEC comes first.
inline constexpr uint16_t COMSPEC_DRIVE_OFFSET = 8;
// The boot drive when that byte is no drive letter: a host COMSPEC such as /usr/bin/sh.
inline constexpr char DEFAULT_BOOT_DRIVE = 'C';

// The CONFIG path templates of the configuration switch; the blank is the boot drive's letter.
inline constexpr std::string_view CONFIG_PATTERN = " :\\CONFIG.*";
inline constexpr std::string_view CONFIG_SYS_PATH = " :\\CONFIG.SYS";
inline constexpr std::string_view CHOSEN_CONFIG_PATH = " :\\CONFIG.VXT";
inline constexpr std::string_view SWAP_CONFIG_PATH = " :\\CONFIG.VX2";

struct StartupState {
    uint16_t PspSegment = 0;
    std::array<uint8_t, ARG_BUFFER_SIZE> ArgBuffer{};
    uint16_t ArgCount = 0;
    uint8_t AnsiPresent = 0;
    uint8_t DosScreenAttr = 0x07;
    CursorShape StartCursorShape;
    uint8_t NumLockDone = 0;
    std::array<uint8_t, CONFIG_PATH_SIZE> ConfigPattern{};
    std::array<uint8_t, CONFIG_PATH_SIZE> ConfigSysPath{};
    std::array<uint8_t, CHOSEN_PATH_SIZE> ChosenConfigPath{};
    std::array<uint8_t, CONFIG_PATH_SIZE> SwapConfigPath{};

    StartupState();
};

inline constexpr uint16_t ACTIVITY_MARK_UNITS = 200;

// The main loop's own state; the flags it shares with the menu bar and the dialogs are in
// SharedFlags.
struct MainLoopState {
    uint8_t SwitchSysAvailable = 0;
    uint8_t SpinnerState = 1;  // phase of the activity mark, 1 to 4
};

}  // namespace vexta

#endif
