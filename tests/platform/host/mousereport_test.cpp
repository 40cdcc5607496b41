#include "platform/host/mousereport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/keydecoder.h"
#include "support/scopedenv.h"

namespace vexta {
namespace {

using Kind = InputEvent::Kind;

struct Click {
    int row;
    int column;
    bool operator==(const Click&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Click& click) { return out << click.row << "," << click.column; }

std::vector<Click> clicks(const std::vector<InputEvent>& events)
{
    std::vector<Click> out;
    for (const InputEvent& event : events)
        if (event.kind == Kind::MouseClick) out.push_back({event.row, event.column});
    return out;
}

std::vector<InputEvent> decode(const std::string& bytes, bool bytewise)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    if (bytewise)
        for (char byte : bytes) decoder.feed(std::string(1, byte), events);
    else
        decoder.feed(bytes, events);
    decoder.expire(events);
    return events;
}

// SGR reports: a press of the left button is a click on its cell (from 0); the release, the
// other buttons, the wheel, motion and presses with a modifier say nothing; a key after them
// is still a key.
TEST(MouseReport, OnlyAPressOfTheLeftButtonIsAClick)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Click> expected;
    };
    const Case cases[] = {
        {"press", "\x1b[<0;7;6M", {{5, 6}}},
        {"press and release", "\x1b[<0;7;6M\x1b[<0;7;6m", {{5, 6}}},
        {"release alone", "\x1b[<0;7;6m", {}},
        {"middle button", "\x1b[<1;7;6M", {}},
        {"right button", "\x1b[<2;7;6M", {}},
        {"wheel up", "\x1b[<64;7;6M", {}},
        {"wheel down", "\x1b[<65;7;6M", {}},
        {"drag", "\x1b[<32;8;6M", {}},
        {"with Shift", "\x1b[<4;7;6M", {}},
        {"with Ctrl", "\x1b[<16;7;6M", {}},
        {"top left corner", "\x1b[<0;1;1M", {{0, 0}}},
        {"beyond the screen", "\x1b[<0;120;40M", {{39, 119}}},
        {"no row", "\x1b[<0;7M", {}},
    };
    for (const Case& c : cases)
        for (bool bytewise : {false, true}) {
            std::vector<InputEvent> events = decode(c.bytes + "a", bytewise);
            EXPECT_EQ(clicks(events), c.expected) << c.name << (bytewise ? " byte by byte" : "");
            ASSERT_FALSE(events.empty()) << c.name;
            EXPECT_EQ(events.back().kind, Kind::Key) << c.name << ": the key after the report";
            EXPECT_EQ(events.back().key.character, 'a') << c.name;
        }
}

// While a program has the terminal its reports go to it whole, as bytes of no keystroke.
TEST(MouseReport, AReportIsOneRawKeyForAProgram)
{
    std::vector<KeyDecoder::RawKey> keys = KeyDecoder::splitKeys("\x1b[<0;7;6Mx");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].bytes, "\x1b[<0;7;6M");
    EXPECT_EQ(keys[0].keystroke, 0);
    EXPECT_EQ(keys[1].bytes, "x");
}

TEST(MouseReport, VextaMouseZeroLeavesTheMouseToTheTerminal)
{
    for (auto [value, wanted] : {std::pair<const char*, bool>{nullptr, true}, {"1", true}, {"0", false}}) {
        test::ScopedEnv setting("VEXTA_MOUSE", value);
        EXPECT_EQ(mouseWanted(), wanted) << (value ? value : "unset");
    }
}

}  // namespace
}  // namespace vexta
