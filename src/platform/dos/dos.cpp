#include "platform/dos/dos.h"

#include <algorithm>

namespace vexta {

namespace {

uint16_t paragraphsFor(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }
}  // namespace

Dos::Dos(Host& host)
    : host_(host),
      emsPresent_(host.choices().ems),
      extendedKb_(host.choices().extendedKb),
      drive_(host.mountDrive(host.choices().driveC))
{
    load({}, "C:\\VEXTA.EXE", "");
    const std::filesystem::path start = host.choices().startDirectory;
    if (start.empty()) return;
    if (auto names = drive_->namesOf(start)) {
        NamesResult directory = drive_->enter(*names);
        if (directory.ok()) currentDirectory_ = std::move(directory.names);
    }
}

// Environment block: each variable zero-terminated, an empty string, the count word 1 and the
// program's full path, zero-terminated. The program's block follows it and takes all the rest.
// DOS has 32 KB for it: a variable that finds no room whole is cut to the room left and ends
// the block, as a value too long for its field is cut where it is read.
void Dos::load(const std::vector<std::string>& environment, std::string_view programPath, std::string_view tail)
{
    constexpr size_t TRAILER = 3 + 1;  // the empty string, the count word, the path's zero
    programPath = programPath.substr(0, ENVIRONMENT_BLOCK_LIMIT - TRAILER - 1);  // room for one end of a string
    std::vector<uint8_t> block;
    for (const std::string& variable : environment) {
        size_t room = ENVIRONMENT_BLOCK_LIMIT -
                      std::min(ENVIRONMENT_BLOCK_LIMIT, block.size() + 1 + TRAILER + programPath.size());
        block.insert(block.end(), variable.begin(),
                     variable.begin() + static_cast<long>(std::min(room, variable.size())));
        block.push_back(0);
        if (variable.size() > room) break;
    }
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), programPath.begin(), programPath.end());
    block.push_back(0);

    memory = ConventionalMemory();
    memory.setWord(LIST_OF_LISTS_SEGMENT, LIST_OF_LISTS_OFFSET + LOL_EXTENDED_KB, extendedKb_);
    uint16_t envParagraphs = paragraphsFor(block.size());
    memory.claim(ENVIRONMENT_SEGMENT, envParagraphs);
    for (size_t i = 0; i < block.size(); ++i) memory.setByte(ENVIRONMENT_SEGMENT, static_cast<uint16_t>(i), block[i]);

    psp_ = static_cast<uint16_t>(ENVIRONMENT_SEGMENT + envParagraphs);
    memory.claim(psp_, static_cast<uint16_t>(CONVENTIONAL_TOP - psp_));
    memory.setWord(psp_, 0x00, 0x20CD);  // INT 20h, as every PSP begins
    memory.setWord(psp_, 0x02, CONVENTIONAL_TOP);
    memory.setWord(psp_, PSP_ENVIRONMENT, ENVIRONMENT_SEGMENT);

    auto length = static_cast<uint8_t>(std::min<size_t>(tail.size(), MAX_TAIL));
    memory.setByte(psp_, PSP_TAIL, length);
    for (uint8_t i = 0; i < length; ++i)
        memory.setByte(psp_, static_cast<uint16_t>(PSP_TAIL + 1 + i), static_cast<uint8_t>(tail[i]));
    memory.setByte(psp_, static_cast<uint16_t>(PSP_TAIL + 1 + length), '\r');
}

void Dos::printString(std::span<const uint8_t> textUpToDollar)
{
    auto end = std::find(textUpToDollar.begin(), textUpToDollar.end(), '$');
    std::span<const uint8_t> text(textUpToDollar.begin(), end);
    host_.output(STDOUT, text);
    if (console) console(text);
}

void Dos::terminate(uint8_t returnCode) { throw ProgramTerminated{returnCode}; }

}  // namespace vexta
