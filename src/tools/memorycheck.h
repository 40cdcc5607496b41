#ifndef VEXTA_TOOLS_MEMORYCHECK_H
#define VEXTA_TOOLS_MEMORYCHECK_H

#include <cstdint>

#include "screen/video.h"

namespace vexta {

struct Shell;

// Paragraphs kept back from the largest free block for the program itself (63 KB).
inline constexpr uint32_t PROGRAM_RESERVE_PARAGRAPHS = 4032;

// A line of figures: its label at column 10, its value from column 35.
struct FigureLine {
    int row;
    FixedText label;
};
inline constexpr int FIGURE_LABEL_COLUMN = 10;
inline constexpr int FIGURE_VALUE_COLUMN = 35;
inline constexpr FigureLine DISK_CAPACITY_LINE = {13, "Disk bytes Capacity    ="};
inline constexpr FigureLine DISK_AVAILABLE_LINE = {14, "Disk bytes Available   ="};
inline constexpr FigureLine CONVENTIONAL_LINE = {15, "Conventional Available ="};
inline constexpr FigureLine EXTENDED_LINE = {16, "Extented Capacity      ="};
inline constexpr FigureLine EMS_CAPACITY_LINE = {17, "EMS Expanded Capacity  ="};
inline constexpr FigureLine EMS_AVAILABLE_LINE = {18, "EMS Expanded Available ="};

// Memory Check of the Tools menu: the figures of drive C:, conventional memory and, with an
// expanded-memory manager, extended and expanded memory, written into the Tools window.
void runMemoryCheck(Shell& shell);
void showDiskFigures(Shell& shell);
void showConventionalMemory(Shell& shell);
void showExtendedAndEms(Shell& shell);

}  // namespace vexta

#endif
