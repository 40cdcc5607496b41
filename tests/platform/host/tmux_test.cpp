// The demo program in tmux at 80 x 25: what the pane shows is what video memory holds, and keys
// typed into the pane reach the BIOS keyboard.
#include <gtest/gtest.h>

#include <string>

#include "platform/textmode/codepage.h"
#include "programs/demopattern.h"
#include "support/terminalmodel.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::ANSI;
using test::Tmux;

// Widens byte by byte, which is right only for characters below 80h.
std::u32string ascii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

// The expected log entry for one key, cut to the 7 characters that are later read back from the
// pane.
std::u32string logged(uint16_t word, uint8_t shift)
{
    char text[test::KEY_LOG_WIDTH + 1];
    test::formatKeyLog(word, shift, text);
    return ascii(std::string(text, 7));
}

class InTmux : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running at all.
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(InTmux, PaneShowsVideoMemoryAndKeysReachTheBiosBuffer)
{
    Tmux tmux({VEXTA_TERMINAL_DEMO});
    ASSERT_TRUE(tmux.eventually([&] { return tmux.format("alternate_on") == "1"; }));
    // The demo draws while the test runs; waiting for this cell to fill keeps the capture from
    // catching a screen still empty there.
    ASSERT_TRUE(tmux.eventually([&] { return tmux.capture()->cell(19, 79).glyph != U' '; }));

    // One capture serves the whole loop, so the cells compared belong to the same moment.
    auto model = tmux.capture();
    for (int row = 0; row < test::PATTERN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t character = test::patternCharacter(row, column);
            uint8_t attribute = test::patternAttribute(row, column);
            test::ShownCell cell = model->cell(row, column);
            ASSERT_EQ(cell.glyph, unicodeFromCp437(character)) << row << "," << column;
            // The low four bits are the foreground, the next three the background and the top bit
            // blinking: 9Eh would be colour 14 on colour 1, blinking.
            ASSERT_EQ(cell.fg, ANSI[attribute & 0x0F]) << row << "," << column;
            ASSERT_EQ(cell.bg, ANSI[attribute >> 4 & 0x07]) << row << "," << column;
            ASSERT_EQ(cell.blink, (attribute & 0x80) != 0) << row << "," << column;
        }

    struct Key {
        const char* tmuxKey;
        // The BIOS key word: scan code in the high byte, character in the low one, so 1E61h is
        // scan code 1Eh with 'a'.
        uint16_t word;
        uint8_t shift;
    };
    // The order matters. IC switches the Insert state on, bit 80h of the shift byte, and it stays
    // on for the z that follows; a plain key moved behind IC would need 80h too.
    const Key keys[] = {
        {"a", 0x1E61, 0},      {"A", 0x1E41, 0},      {"7", 0x0837, 0},    {"Space", 0x3920, 0}, {"Enter", 0x1C0D, 0},
        {"Escape", 0x011B, 0}, {"BSpace", 0x0E08, 0}, {"Tab", 0x0F09, 0},  {"F1", 0x3B00, 0},    {"F5", 0x3F00, 0},
        {"F9", 0x4300, 0},     {"Up", 0x4800, 0},     {"Down", 0x5000, 0}, {"Left", 0x4B00, 0},  {"Right", 0x4D00, 0},
        {"Home", 0x4700, 0},   {"End", 0x4F00, 0},    {"C-a", 0x1E01, 0},  {"C-c", 0x2E03, 0},   {"M-x", 0x2D00, 0},
        {"IC", 0x5200, 0x80},  {"z", 0x2C7A, 0x80},
    };
    int n = 0;
    for (const Key& key : keys) {
        tmux.tmux(std::string("send-keys ") + key.tmuxKey);
        int slot = n++;
        // Entries fill a row from left to right and go on in the next: slot KEYS_PER_ROW is the
        // first entry of the second row.
        int row = test::KEY_LOG_ROW + slot / test::KEYS_PER_ROW;
        int column = slot % test::KEYS_PER_ROW * test::KEY_LOG_WIDTH;
        std::u32string wanted = logged(key.word, key.shift);
        // Sending a key does not wait for the program to handle it, so the pane is polled until
        // the entry appears, before the next key is sent.
        EXPECT_TRUE(tmux.eventually([&] { return tmux.rowText(row, column, 7) == wanted; })) << key.tmuxKey;
        EXPECT_EQ(tmux.capture()->cell(row, column).fg, ANSI[test::LOG_ATTRIBUTE & 0x0F]);
    }
    // Only five of the 22 keys leave a character here, and the blank sixth cell shows that nothing
    // follows the z.
    EXPECT_EQ(tmux.rowText(test::ECHO_ROW, 0, 6), U"aA7 z ");  // Alt+x types no character

    tmux.tmux("send-keys F10");
    EXPECT_TRUE(tmux.eventually([&] { return tmux.ended(); }));
    // Status 0 and no signal mean the program exited by itself; alternate_on back at 0 means it
    // returned the normal screen.
    EXPECT_EQ(tmux.format("pane_dead_status"), "0");
    EXPECT_EQ(tmux.format("pane_dead_signal"), "");
    EXPECT_EQ(tmux.format("alternate_on"), "0");
}

// NO_COLOR: the monochrome adapter, in the pane's own colours.
TEST_F(InTmux, NoColorShowsTheMonochromeAdapter)
{
    Tmux tmux({VEXTA_TERMINAL_DEMO}, {"NO_COLOR=1"});
    ASSERT_TRUE(tmux.eventually([&] { return tmux.capture()->cell(19, 79).glyph != U' '; }));
    auto model = tmux.capture();
    int reversed = 0;
    for (int row = 0; row < test::PATTERN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t attribute = test::patternAttribute(row, column);
            test::ShownCell cell = model->cell(row, column);
            // -1 is the pane's default colour, so no colour of the pattern may get through.
            ASSERT_EQ(cell.fg, -1) << row << "," << column;
            ASSERT_EQ(cell.bg, -1) << row << "," << column;
            // The mask 77h drops the blink and intensity bits: 70h, 78h and F0h all show reversed,
            // and in the same way 01h and 09h show underlined.
            bool reverse = (attribute & 0x77) == 0x70;
            ASSERT_EQ(cell.reverse, reverse) << row << "," << column;
            ASSERT_EQ(cell.underline, (attribute & 0x77) == 0x01) << row << "," << column;
            reversed += reverse;
        }
    // Without a reversed cell in the pattern, the comparisons above would say nothing about
    // reverse video.
    EXPECT_GT(reversed, 0);
}

}  // namespace
}  // namespace vexta
