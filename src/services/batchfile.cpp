#include "services/batchfile.h"

#include <optional>
#include <string>

#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "screen/furniture.h"
#include "screen/text.h"
#include "services/batchnames.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view SLASH_C = " /C ";
constexpr std::string_view COMSPEC_NAME = "COMSPEC=";
// No environment is larger than this: a scan that finds no end stops here.
constexpr uint16_t ENVIRONMENT_LIMIT = 0x8000;

// The value of COMSPEC, found as prepareExec finds it: the first string that starts with
// "COMSPEC=" exactly; the empty string ends the environment.
std::optional<std::string> comspecValue(Shell& shell)
{
    ConventionalMemory& memory = shell.pc.dos.memory;
    uint16_t segment = shell.pc.dos.environmentSegment();
    auto at = [&](uint32_t offset) { return memory.byte(segment, static_cast<uint16_t>(offset)); };
    uint32_t start = 0;
    while (start < ENVIRONMENT_LIMIT && at(start) != 0) {
        std::string entry;
        uint32_t end = start;
        for (; end < ENVIRONMENT_LIMIT && at(end) != 0; ++end) entry.push_back(static_cast<char>(at(end)));
        if (entry.starts_with(COMSPEC_NAME)) return entry.substr(COMSPEC_NAME.size());
        start = end + 1;
    }
    return std::nullopt;
}

void writeMessage(Shell& shell, std::string_view text)
{
    std::string framed = std::string(LINE_END) + std::string(text) + std::string(LINE_END);
    shell.pc.dos.write(STDERR, bytesOf(framed));
}

[[noreturn]] void cannotCreate(Shell& shell)
{
    prepareExec(shell);
    runCls(shell);
    fatalExit(shell, CANNOT_CREATE_BATCH);
}

std::string driveLine(Shell& shell)
{
    return std::string(1, static_cast<char>('A' + shell.pc.dos.currentDrive())) + ":" + std::string(LINE_END);
}

std::string directoryLine(Shell& shell)
{
    DirectoryResult directory = shell.pc.dos.currentDirectory(0);
    std::string folder = joined({"\\", directory.ok() ? std::string_view(directory.path) : std::string_view()});
    return joined({"CD ", quotedWhereNeeded(folder), LINE_END});
}

std::string commandLine(Shell& shell)
{
    return comspecBase(shell) + std::string(SLASH_C) + std::string(textOf(shell.process.CommandBuffer)) +
           std::string(LINE_END);
}

}  // namespace

// The lines are built whole: a long directory, interpreter or command is never cut short, since
// a cut line would run another command or return to another directory.
void writeBatchFile(Shell& shell)
{
    Dos& dos = shell.pc.dos;
    HandleResult file = dos.createFile(BATCH_FILE_NAME, 0);
    if (!file.ok()) cannotCreate(shell);
    std::string drive = driveLine(shell);
    std::string directory = directoryLine(shell);
    std::string command = commandLine(shell);
    std::string self = batchProgramName(textOf(shell.process.SelfPath));
    bool written = true;
    for (std::string_view line : {std::string_view("ECHO OFF\r\n"), std::string_view("CLS\r\n"),
                                  std::string_view(command), std::string_view("PAUSE\r\n"), std::string_view(drive),
                                  std::string_view(directory), std::string_view(self)}) {
        TransferResult result = dos.write(file.handle, bytesOf(line));
        written = written && result.ok() && result.count == line.size();
    }
    bool closed = dos.close(file.handle).ok();
    // A batch file cut short would run part of a command: none is left behind.
    if (!written && closed) deleteBatchFile(shell);
    if (!written || !closed) cannotCreate(shell);
}

std::string comspecBase(Shell& shell)
{
    std::optional<std::string> value = comspecValue(shell);
    if (value) return withoutExtension(*value);
    writeMessage(shell, message::NO_COMSPEC);
    return {};
}

void deleteBatchFile(Shell& shell) { shell.pc.dos.deleteFile(BATCH_FILE_NAME); }

}  // namespace vexta
