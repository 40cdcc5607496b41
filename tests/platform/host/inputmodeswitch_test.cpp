#include "platform/host/inputmodeswitch.h"

#include <gtest/gtest.h>

#include "platform/host/termcaps.h"

namespace vexta {
namespace {

InputModeCaps capsOf(const char* term)
{
    std::optional<TerminalCaps> caps = loadTerminalCaps(term);
    if (!caps) return {};
    return caps->inputModes;
}

// xterm takes every mode: each change is sent, and only the change.
TEST(TerminalInputModes, XtermIsPutInEachModeAndBack)
{
    TerminalInputModes modes(capsOf("xterm"));
    EXPECT_EQ(modes.change({.cursorKeys = true, .keypad = true}, false), "\x1b[?1h\x1b=");
    EXPECT_EQ(modes.change({.cursorKeys = true, .keypad = true, .bracketedPaste = true, .focus = true}, false),
              "\x1b[?2004h\x1b[?1004h");
    EXPECT_EQ(
        modes.change({.cursorKeys = true, .mouse = 1, .modifyOtherKeys = 2}, false),
        "\x1b>\x1b[?2004l\x1b[?1004l\x1b[>4;2m\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1000h\x1b[?1006h");
    EXPECT_EQ(modes.change({}, false), "\x1b[?1l\x1b[>4;0m\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l");
    EXPECT_EQ(modes.change({}, false), "");
}

// The kitty flags are pushed where the terminal answered the protocol, changed in place, and
// popped; elsewhere they are never sent.
TEST(TerminalInputModes, KittyFlagsOnlyWhereTheProtocolAnswered)
{
    TerminalInputModes kitty(capsOf("xterm"));
    EXPECT_EQ(kitty.change({.kittyFlags = 1}, true), "\x1b[>1u");
    EXPECT_EQ(kitty.change({.kittyFlags = 27}, true), "\x1b[=27;1u");
    EXPECT_EQ(kitty.change({}, true), "\x1b[<u");
    TerminalInputModes plain(capsOf("xterm"));
    EXPECT_EQ(plain.change({.kittyFlags = 1}, false), "");
    EXPECT_EQ(plain.shown().kittyFlags, 0);
}

// The Linux console has none of these modes: nothing is sent, and the console translates.
TEST(TerminalInputModes, ATerminalWithoutTheModesIsSentNothing)
{
    TerminalInputModes modes(capsOf("linux"));
    EXPECT_EQ(
        modes.change({.cursorKeys = true, .keypad = true, .bracketedPaste = true, .focus = true, .modifyOtherKeys = 1},
                     false),
        "");
    EXPECT_FALSE(modes.shown().cursorKeys);
    EXPECT_EQ(modes.allOff(), "");
    // rxvt's keypad transmit mode is the application keypad alone.
    TerminalInputModes rxvt(capsOf("rxvt"));
    EXPECT_EQ(rxvt.change({.cursorKeys = true, .keypad = true}, false), "\x1b=");
}

TEST(TerminalInputModes, AllOffCoversEveryModeTheTerminalTakes)
{
    TerminalInputModes modes(capsOf("xterm"));
    EXPECT_EQ(modes.allOff(), "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1004l\x1b[>4;0m");
}

}  // namespace
}  // namespace vexta
