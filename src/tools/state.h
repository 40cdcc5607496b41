#ifndef VEXTA_TOOLS_STATE_H
#define VEXTA_TOOLS_STATE_H

#include <array>
#include <cstdint>
#include <span>

#include "platform/dos/find.h"
#include "screen/video.h"
#include "tools/walker.h"

namespace vexta {

enum class FileListMode : uint8_t { FileFind, FileToday, Directories };

// One run of a file list; the start sets it up and the end clears it.
struct FileListState {
    FileListMode mode = FileListMode::FileFind;
    // The record of the list's own file searches, apart from the walker's.
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> FindRecord{};
    WalkText lineText{};
    int listRow = 4;
    VideoOffset flagColumnOffset = 0;
    uint32_t listCount = 1;  // one more than the lines listed; a drive has more than 65 535 files
    uint8_t stripeNext = 1;
    uint8_t userAborted = 0;
    uint8_t typedCount = 0;  // characters of the pattern typed so far
    std::span<uint8_t> savedDtaAddress;
};

// State of the Tools menu and its tools.
struct ToolsState {
    DirectoryWalker walker;
    FileListState list;
    uint16_t todayPackedDate = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
};

}  // namespace vexta

#endif
