#include "services/process.h"

#include <string>

#include "platform/pc.h"
#include "screen/fields.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr std::string_view COMSPEC_NAME = "COMSPEC=";
// No environment is larger than this: a scan that finds no end stops here.
constexpr uint16_t ENVIRONMENT_LIMIT = 0x8000;

uint8_t envByte(const Shell& shell, uint16_t segment, uint16_t offset)
{
    return shell.pc.dos.memory.byte(segment, offset);
}

uint16_t dataSegment(const Shell& shell)
{
    return static_cast<uint16_t>(shell.pc.dos.pspSegment() + DATA_PARAGRAPHS_AFTER_PSP);
}

// The blocks go into the program's data, where DOS EXEC reads them.
void placeExecBlocks(Shell& shell)
{
    ConventionalMemory& memory = shell.pc.dos.memory;
    uint16_t segment = dataSegment(shell);
    const CommandTail& tail = shell.process.CommandTail;
    memory.setByte(segment, COMMAND_TAIL_OFFSET, tail.count);
    for (uint16_t i = 0; i < tail.slashC.size(); ++i)
        memory.setByte(segment, static_cast<uint16_t>(COMMAND_TAIL_OFFSET + 1 + i),
                       static_cast<uint8_t>(tail.slashC[i]));
    for (uint16_t i = 0; i < tail.command.size(); ++i)
        memory.setByte(segment, static_cast<uint16_t>(COMMAND_TAIL_OFFSET + 5 + i), tail.command[i]);

    const ExecParamBlock& block = shell.process.ExecParamBlock;
    const uint16_t words[] = {block.environment,      block.commandTail.offset, block.commandTail.segment,
                              block.firstFcb.offset,  block.firstFcb.segment,   block.secondFcb.offset,
                              block.secondFcb.segment};
    for (uint16_t i = 0; i < std::size(words); ++i)
        memory.setWord(segment, static_cast<uint16_t>(EXEC_PARAM_BLOCK_OFFSET + 2 * i), words[i]);
}

}  // namespace

void fatalExit(Shell& shell, std::string_view text)
{
    std::string framed = "\r\n" + std::string(text) + "\r\n";
    shell.pc.dos.write(STDERR, bytesOf(framed));
    restoreBreakState(shell);
    shell.process.endedFatally = true;
    exitProgram(shell);
}

void restoreBreakState(Shell& shell) { shell.pc.dos.setBreakState(shell.process.SavedBreakState); }

void exitProgram(Shell& shell) { shell.pc.dos.terminate(0); }

// The program's path follows the environment's last string and the empty string that ends
// it, after a count word.
void locateSelfImage(Shell& shell)
{
    uint16_t env = shell.pc.dos.environmentSegment();
    uint16_t at = 0;
    int zeros = 0;
    while (zeros < 2 && at < ENVIRONMENT_LIMIT) {
        zeros = envByte(shell, env, at) == 0 ? zeros + 1 : 0;
        ++at;
    }
    at = static_cast<uint16_t>(at + 2);
    std::string path;
    while (at < ENVIRONMENT_LIMIT && envByte(shell, env, at) != 0) {
        path.push_back(static_cast<char>(envByte(shell, env, at)));
        ++at;
    }
    if (path.size() >= SELF_PATH_SIZE) fatalExit(shell, message::PATH_TOO_LONG);
    setText(shell.process.SelfPath, path);
}

void prepareExec(Shell& shell)
{
    Pc& pc = shell.pc;
    ProcessState& process = shell.process;
    process.EnvSegment = pc.dos.environmentSegment();
    if (!pc.dos.resizeBlock(pc.dos.pspSegment(), KEEP_PARAGRAPHS).ok()) fatalExit(shell, message::CANNOT_DEALLOCATE);

    uint16_t at = 0;
    for (;;) {
        if (at >= ENVIRONMENT_LIMIT || envByte(shell, process.EnvSegment, at) == 0)
            fatalExit(shell, message::NO_COMSPEC);
        size_t matched = 0;
        while (matched < COMSPEC_NAME.size() &&
               envByte(shell, process.EnvSegment, static_cast<uint16_t>(at + matched)) == COMSPEC_NAME[matched])
            ++matched;
        if (matched == COMSPEC_NAME.size()) break;
        while (at < ENVIRONMENT_LIMIT && envByte(shell, process.EnvSegment, at) != 0) ++at;
        ++at;
    }
    // The value fills the field at most; a longer one is cut and so is not found when run.
    std::string value;
    for (auto from = static_cast<uint16_t>(at + COMSPEC_NAME.size());
         from < ENVIRONMENT_LIMIT && envByte(shell, process.EnvSegment, from) != 0; ++from)
        value.push_back(static_cast<char>(envByte(shell, process.EnvSegment, from)));
    setText(process.ComspecPath, value);
}

void execComspec(Shell& shell)
{
    ProcessState& process = shell.process;
    std::string_view text = textOf(process.CommandBuffer);
    size_t carriageReturn = text.find('\r');
    if (carriageReturn != std::string_view::npos) text = text.substr(0, carriageReturn);

    CommandTail& tail = process.CommandTail;
    tail.count = static_cast<uint8_t>(text.size() + tail.slashC.size());
    tail.command = process.CommandBuffer;
    if (text.size() < tail.command.size()) tail.command[text.size()] = '\r';  // DOS convention; not counted
    process.ExecParamBlock = ExecParamBlock{};
    process.ExecParamBlock.commandTail = {COMMAND_TAIL_OFFSET, dataSegment(shell)};
    placeExecBlocks(shell);

    uint16_t error = shell.pc.dos.exec(textOf(process.ComspecPath), dataSegment(shell), EXEC_PARAM_BLOCK_OFFSET);
    if (error == DOS_ERROR_NONE) return;
    if (error == DOS_ERROR_FILE_NOT_FOUND) fatalExit(shell, message::CANNOT_FIND_COMMAND);
    if (error == DOS_ERROR_NOT_ENOUGH_MEMORY) fatalExit(shell, message::CANNOT_DEALLOCATE);
    fatalExit(shell, message::EXEC_FAILED);
}

void runCls(Shell& shell)
{
    ProcessState& process = shell.process;
    setText(process.CommandBuffer, "CLS");
    execComspec(shell);
    process.CommandBuffer.fill(0);
}

void timerDelay(Shell& shell, uint16_t count) { shell.pc.delay(count); }

}  // namespace vexta
