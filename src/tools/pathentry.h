#ifndef VEXTA_TOOLS_PATHENTRY_H
#define VEXTA_TOOLS_PATHENTRY_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/video.h"

namespace vexta {

struct Shell;

// The one-line entry of a file or directory name that Erase branch and File Strip share: the
// label at (16, 9), 68 cells on row 17 from column 8, the underline on row 18.
inline constexpr int PATH_LABEL_ROW = 16;
inline constexpr int PATH_LABEL_COLUMN = 9;
inline constexpr int PATH_FIELD_ROW = 17;
inline constexpr int PATH_FIELD_COLUMN = 8;
inline constexpr int PATH_FIELD_CELLS = 68;
inline constexpr int PATH_UNDERLINE_ROW = 18;
inline constexpr int PATH_UNDERLINE_COLUMN = 7;
inline constexpr int PATH_UNDERLINE_CELLS = 70;
inline constexpr size_t PATH_MAX_TYPED = 67;

struct PathEntry {
    FixedText label;
    uint8_t firstCharacter;  // 20h where a space may be typed, 21h where it may not
    size_t fewestTyped;      // Enter with fewer characters than this abandons the entry
};

// Draws the label, the field and its underline.
void drawPathField(Shell& shell, const PathEntry& entry);
// Takes the typed characters into target (zero-terminated; it must hold PATH_MAX_TYPED and the
// zero) until Enter or Esc. True on Enter with at least entry.fewestTyped characters.
bool enterPath(Shell& shell, const PathEntry& entry, std::span<uint8_t> target);

}  // namespace vexta

#endif
