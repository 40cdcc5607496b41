#ifndef VEXTA_SCREEN_FURNITURE_H
#define VEXTA_SCREEN_FURNITURE_H

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/video.h"

namespace vexta {

struct Shell;

inline constexpr TextAttr FRAME_ATTR = 0x16;
inline constexpr TextAttr TAG_ATTR = 0x4F;
inline constexpr TextAttr BLINK = 0x80;
inline constexpr TextAttr BRIGHT = 0x08;
inline constexpr TextAttr CHECK_MARK_ATTR = 0x1E;
inline constexpr TextAttr TEXT_CURSOR_ATTR = 0x87;
inline constexpr TextAttr CLOCK_ATTR = 0x17;
inline constexpr TextAttr FIELD_BAR_ATTR = 0x70;
inline constexpr TextAttr FIELD_ATTR = 0x07;

inline constexpr uint8_t CHECK_MARK = 0xFB;
inline constexpr uint8_t BLINK_BLOCK = 0xDC;
inline constexpr uint8_t TEXT_CURSOR = 0x16;

// writeTextAt in an attribute of its own; CurrentAttr stays.
void writeInAttr(Shell& shell, int row, int column, FixedText text, TextAttr attr);

// How a piece of a legend is put on the screen: characters alone (the cell keeps its colour),
// a key name (characters, each cell then highlighted), or words in CurrentAttr.
enum class Piece { Characters, KeyName, Words };

struct LegendPiece {
    int row;
    int column;
    Piece kind;
    std::string_view text;
};

// Puts the pieces on the screen in their order; CellCursor is left as it was.
void showLegend(Shell& shell, std::span<const LegendPiece> legend);

// The main frame and the program's tag.
void drawTopFrameLine(Shell& shell);
void drawFrameSides(Shell& shell);
void drawBottomFrameLine(Shell& shell);
void drawTitleTag(Shell& shell);

// Key legends on row 22, over the bottom frame line.
void showCancelLegend(Shell& shell);
void showConfirmLegend(Shell& shell);
void showCommandEntryLegend(Shell& shell);
void showDescriptionEntryLegend(Shell& shell);

// The prompt line, row 24, and the menu row.
void showSelectionLegend(Shell& shell);
void showPasswordPrompt(Shell& shell);
void showHeaderDesignLegend(Shell& shell);
void showCursorKeysLegend(Shell& shell);
void showBackspaceLegend(Shell& shell);
void clearPromptRow(Shell& shell);
void clearMenuRow(Shell& shell);

// Marks. The cell routines act on the cell at CellCursor and leave CellCursor as it was.
void showWait(Shell& shell);
void clearWait(Shell& shell);
void showCheckMark(Shell& shell);
void showBlinkBlock(Shell& shell);
void setBlinkAttr(Shell& shell);
void highlightCell(Shell& shell);
void setClockAttr(Shell& shell);

// Cell-run painters from the character byte at CellCursor.
void clearCells(Shell& shell, int count);
void paintFieldBar(Shell& shell, int count);
void unpaintFieldBar(Shell& shell, int count);
void paintAttrs(Shell& shell, int count, TextAttr attr);

// Main-screen pieces.
void drawLetterColumn(Shell& shell);
void drawLetterColumn2(Shell& shell);
void showMenuKeyHint(Shell& shell);
void showDirectoryLine(Shell& shell);

// The zero-fill of a shared buffer, and the part of FullScreenBuffer lent as a file buffer.
void clearBuffer(std::span<uint8_t> buffer);
std::span<uint8_t, 1001> fileBuffer(Shell& shell);

}  // namespace vexta

#endif
