#ifndef VEXTA_TESTS_PROGRAMS_DEMOPATTERN_H
#define VEXTA_TESTS_PROGRAMS_DEMOPATTERN_H

#include <cstdint>
#include <cstdio>

#include "platform/bios/video.h"

namespace vexta::test {

// The screen the terminal demo draws: rows 0 to 19 hold every glyph with every attribute; keys
// read are logged from row 21 on as "SSCC/MM" (BIOS word, shift-state byte); typed characters
// are echoed on row 24 with the cursor after them.
inline constexpr int PATTERN_ROWS = 20;
inline constexpr int KEY_LOG_ROW = 21;
inline constexpr int KEY_LOG_ROWS = 3;
inline constexpr int KEY_LOG_WIDTH = 8;
inline constexpr int KEYS_PER_ROW = SCREEN_COLUMNS / KEY_LOG_WIDTH;
inline constexpr int ECHO_ROW = 24;
inline constexpr uint8_t LOG_ATTRIBUTE = 0x1E;
inline constexpr uint8_t ECHO_ATTRIBUTE = 0x70;
inline constexpr uint16_t QUIT_KEY = 0x4400;  // F10

inline uint8_t patternCharacter(int row, int column) { return static_cast<uint8_t>(row * SCREEN_COLUMNS + column); }
inline uint8_t patternAttribute(int row, int column)
{
    int i = row * SCREEN_COLUMNS + column;
    return static_cast<uint8_t>(i / 256 * 37 + i);
}

inline void putCell(VideoAdapter& video, int row, int column, uint8_t character, uint8_t attribute)
{
    video.memory[(row * SCREEN_COLUMNS + column) * 2] = character;
    video.memory[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
}

inline void drawDemoPattern(VideoAdapter& video)
{
    for (int row = 0; row < PATTERN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            putCell(video, row, column, patternCharacter(row, column), patternAttribute(row, column));
    for (int row = PATTERN_ROWS; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) putCell(video, row, column, ' ', 0x07);
}

// The text logged for the n-th key.
inline void formatKeyLog(uint16_t word, uint8_t shift, char (&text)[KEY_LOG_WIDTH + 1])
{
    std::snprintf(text, sizeof text, "%04X/%02X ", static_cast<unsigned>(word), static_cast<unsigned>(shift));
}

inline void logKey(VideoAdapter& video, int n, uint16_t word, uint8_t shift)
{
    char text[KEY_LOG_WIDTH + 1];
    formatKeyLog(word, shift, text);
    int slot = n % (KEYS_PER_ROW * KEY_LOG_ROWS);
    int row = KEY_LOG_ROW + slot / KEYS_PER_ROW;
    int column = slot % KEYS_PER_ROW * KEY_LOG_WIDTH;
    for (int i = 0; i < KEY_LOG_WIDTH; ++i)
        putCell(video, row, column + i, static_cast<uint8_t>(text[i]), LOG_ATTRIBUTE);
}

}  // namespace vexta::test

#endif
