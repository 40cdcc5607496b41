#include <gtest/gtest.h>

#include "platform/pc.h"
#include "screen/video.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::rowText;
using test::TestMachine;
using test::textAt;

struct AdapterCase {
    const char* name;
    HostChoices choices;
    uint16_t segment;
    uint8_t attr;
    uint8_t snow;
};

class DetectVideo : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(DetectVideo, SetsSegmentAttributeAndSnowFlag)
{
    const AdapterCase& c = GetParam();
    TestMachine machine(c.choices);
    Shell& shell = machine.shell();
    detectVideo(shell);
    EXPECT_EQ(shell.video.VideoSegment, c.segment);
    EXPECT_EQ(shell.video.CurrentAttr, c.attr);
    EXPECT_EQ(shell.video.SnowCheck, c.snow);
    EXPECT_EQ(shell.video.VideoMode, c.choices.colour ? 3 : 7);
    detectVideo(shell);  // a second run on the same hardware changes nothing
    EXPECT_EQ(shell.video.VideoSegment, c.segment);
    EXPECT_EQ(shell.video.SnowCheck, c.snow);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DetectVideo,
                         ::testing::Values(AdapterCase{"vga", {.colour = true, .egaVga = true}, 0xB800, 0x17, 0},
                                           AdapterCase{"cga", {.colour = true, .egaVga = false}, 0xB800, 0x17, 1},
                                           AdapterCase{"mda", {.colour = false, .egaVga = false}, 0xB000, 0x07, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vexta
