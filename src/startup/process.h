#ifndef VEXTA_STARTUP_PROCESS_H
#define VEXTA_STARTUP_PROCESS_H

#include <array>
#include <cstdint>
#include <string_view>

namespace vexta {

struct Shell;

// The size the program keeps of its memory block before it runs anything, in paragraphs.
inline constexpr uint16_t KEEP_PARAGRAPHS = 0x0F80;
inline constexpr size_t SELF_PATH_SIZE = 80;
inline constexpr size_t COMSPEC_PATH_SIZE = 81;
inline constexpr size_t COMMAND_BUFFER_SIZE = 81;

// The command tail handed to the interpreter, as DOS EXEC takes it.
struct CommandTail {
    uint8_t count = 0;                                   // text bytes after it, " /C " included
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

// The messages of the fatal exits.
namespace message {
inline constexpr std::string_view PATH_TOO_LONG = "SubDirectory path too long";
inline constexpr std::string_view CANNOT_DEALLOCATE = "Unable to deallocate memory";
inline constexpr std::string_view NO_COMSPEC = "Comspec Variable not in Environment";
inline constexpr std::string_view CANNOT_FIND_COMMAND = "Cannot Find COMMAND.COM";
inline constexpr std::string_view EXEC_FAILED = "EXEC COMMAND.COM FAILED";
}  // namespace message

[[noreturn]] void fatalExit(Shell& shell, std::string_view message);
void restoreBreakState(Shell& shell);
[[noreturn]] void exitProgram(Shell& shell);
void locateSelfImage(Shell& shell);
void prepareExec(Shell& shell);
void execComspec(Shell& shell);
void runCls(Shell& shell);
void timerDelay(Shell& shell, uint16_t count);

}  // namespace vexta

#endif
