#ifndef VEXTA_SERVICES_STATE_H
#define VEXTA_SERVICES_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexta {

// The size the program keeps of its memory block before it runs anything, in paragraphs.
inline constexpr uint16_t KEEP_PARAGRAPHS = 0x0F80;
// The program's own path is a host path, in DOS form: the longest the host opens (PATH_MAX with
// its zero, 4096 bytes) after "C:".
inline constexpr size_t SELF_PATH_SIZE = 4096 + 2;
inline constexpr size_t COMSPEC_PATH_SIZE = 81;
inline constexpr size_t COMMAND_BUFFER_SIZE = 81;

// The command tail handed to the interpreter, as DOS EXEC takes it.
struct CommandTail {
    uint8_t count = 0;  // text bytes after it, " /C " included
    std::array<char, 4> slashC{' ', '/', 'C', ' '};
    std::array<uint8_t, COMMAND_BUFFER_SIZE> command{};  // the command text, then zero bytes
};
static_assert(sizeof(CommandTail) == 86);

struct FarPointer {
    uint16_t offset = 0;
    uint16_t segment = 0;
};
inline constexpr FarPointer NO_FCB{0xFFFF, 0xFFFF};

// The parameter block of DOS EXEC (function 4Bh, AL = 0).
struct ExecParamBlock {
    uint16_t environment = 0;  // 0: the child gets a copy of the program's environment
    FarPointer commandTail;
    FarPointer firstFcb = NO_FCB;
    FarPointer secondFcb = NO_FCB;
};
static_assert(sizeof(ExecParamBlock) == 14);

// Where the two blocks lie in the program's data, which follows its PSP: DOS reads them there.
inline constexpr uint16_t DATA_PARAGRAPHS_AFTER_PSP = 0x10;
inline constexpr uint16_t COMMAND_TAIL_OFFSET = 0x0000;
inline constexpr uint16_t EXEC_PARAM_BLOCK_OFFSET = 0x0060;

struct ProcessState {
    uint8_t SavedBreakState = 1;
    std::array<uint8_t, SELF_PATH_SIZE> SelfPath{};
    uint16_t EnvSegment = 0;
    std::array<uint8_t, COMSPEC_PATH_SIZE> ComspecPath{};
    // Also borrowed as a work buffer by the text routines, and left zero-filled.
    std::array<uint8_t, COMMAND_BUFFER_SIZE> CommandBuffer{};
    vexta::CommandTail CommandTail;
    vexta::ExecParamBlock ExecParamBlock;
    // Set by a fatal exit: DOS still gets return code 0, the host's caller learns of the failure.
    bool endedFatally = false;
};

// One of the eight DOS screen colours: its attribute colour number, its key and row in the
// colour dialog, its command-line switch and its two ANSI sequences.
struct AnsiColour {
    uint8_t value;
    uint8_t scan;
    uint8_t row;
    std::string_view text;
    std::string_view switchWord;
    std::string_view foreground;
    std::string_view background;
};

inline constexpr std::array<AnsiColour, 8> ANSI_COLOURS{{
    {0, 0x26, 10, "L - Black", "/BLACK", "\x1b[30m", "\x1b[40m"},
    {4, 0x13, 11, "R - Red", "/RED", "\x1b[31m", "\x1b[41m"},
    {2, 0x22, 12, "G - Green", "/GREEN", "\x1b[32m", "\x1b[42m"},
    {1, 0x16, 13, "U - Blue", "/BLUE", "\x1b[34m", "\x1b[44m"},
    {5, 0x32, 14, "M - Magenta", "/MAGENTA", "\x1b[35m", "\x1b[45m"},
    {3, 0x2E, 15, "C - Cyan", "/CYAN", "\x1b[36m", "\x1b[46m"},
    {7, 0x11, 16, "W - White", "/WHITE", "\x1b[37m", "\x1b[47m"},
    {6, 0x15, 17, "Y - Yellow", "/YELLOW", "\x1b[33m", "\x1b[43m"},
}};

// The switch order in which a command-line word is compared.
enum class ColourMode : uint8_t { Background, Foreground };

struct DosColourState {
    // The colour dialog: the attribute being composed, which half the colour keys change, and
    // the sequences of the colours last shown in each half.
    uint8_t colourChoice = 0;
    ColourMode colourMode = ColourMode::Background;
    std::string_view foregroundSequence = ANSI_COLOURS[0].foreground;
    std::string_view backgroundSequence = ANSI_COLOURS[0].background;
    // The command-line switches.
    uint8_t foregroundSwitchDone = 0;
    uint8_t backgroundSwitchDone = 0;
    uint8_t wordUsedForForeground = 0;
};

inline constexpr uint8_t DATE_REDRAW = 0x16;  // a DateShownDay no date has, so the date is drawn again

// The requests and results that the main loop, the menu bar and the dialogs hand one another.
// Each request is cleared where it is acted on.
struct SharedFlags {
    uint8_t lastScanCode = 0;  // the key just read by whichever loop reads keys
    uint8_t MenuRequest = 0;   // the next key is looked up in MENU_KEYS first; follows Alt
    uint8_t DosPromptRequest = 0;
    uint8_t QuitRequest = 0;
    uint8_t RedrawRequest = 0;     // a command ran: rebuild the main screen
    uint8_t leaveMenuBar = 0;      // close the bar and go back to the main screen
    uint8_t PasswordAccepted = 0;  // the last askPassword matched
    uint8_t InScreenMenu = 0;      // the Screen pull-down is open
    uint8_t EscPressed = 0;        // pollEscape read an Esc
    uint8_t DateShownDay = 0;      // the day the date line shows; DATE_REDRAW once overwritten
};

}  // namespace vexta

#endif
