// A scroll turns the rows' order rather than moving the cells: when the work is through, video
// memory has every row in its place, the program's cells beside it, and what the system writes
// there in between scrolls with the rest.
#include "platform/console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "platform/pc.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

std::span<const uint8_t> bytesOf(std::string_view s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string firstColumn(const VideoAdapter& video)
{
    std::string column;
    for (int row = 0; row < SCREEN_ROWS; ++row) column += static_cast<char>(video.character(row, 0));
    return column;
}

TEST(ConsoleScreen, RowsAreInPlaceAfterScrollsAndTheWorkBetween)
{
    TestMachine machine;
    ConsoleScreen& screen = machine.pc().console.screen();
    VideoAdapter& video = machine.pc().video;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        video.memory[static_cast<size_t>(row * SCREEN_COLUMNS) * 2] = static_cast<uint8_t>('A' + row);
    const uint32_t z[] = {'Z', 0};
    screen.scrollRows(0, SCREEN_ROWS, 1);  // B to Y, then a blank row
    screen.scrollRows(5, 10, -2);          // G, H, I two rows down, two blanks above them
    screen.putGlyph(z, 1, 24, 0);
    screen.moveRect(0, 0, 7, 0, 1, SCREEN_COLUMNS);  // G over B
    screen.erase(1, 0, 2, SCREEN_COLUMNS);
    screen.settle();
    EXPECT_EQ(firstColumn(video), "G DEF  GHILMNOPQRSTUVWXYZ");
    EXPECT_EQ(screen.programCell(24, 0).character, 'Z');
    EXPECT_EQ(screen.programCell(24, 0).chars[0], U'Z');
    EXPECT_EQ(screen.programCell(1, 0).character, ' ');
}

TEST(ConsoleScreen, WhatTheSystemWroteBetweenTwoPiecesScrollsWithTheProgramsText)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    VideoAdapter& video = machine.pc().video;
    console.feed(bytesOf("top\x1b[25;1Hbottom"));
    EXPECT_EQ(video.character(24, 0), 'b');
    video.memory[static_cast<size_t>(24 * SCREEN_COLUMNS + 10) * 2] = 'Q';  // the system's own
    console.feed(bytesOf("\r\n\r\nlast"));
    EXPECT_EQ(video.character(22, 0), 'b');
    EXPECT_EQ(video.character(22, 10), 'Q');
    EXPECT_EQ(video.character(24, 0), 'l');
    EXPECT_EQ(video.character(0, 0), ' ');  // "top" went off the screen
    EXPECT_EQ(console.screen().programCell(22, 0).character, 'b');
    EXPECT_EQ(console.screen().programCell(24, 0).chars[0], U'l');
}

}  // namespace
}  // namespace vexta
