#include <gtest/gtest.h>

#include "platform/textmode/colourorder.h"

namespace vexta {
namespace {

// Each colour by its number in the PC's attribute byte and in ECMA-48's SGR.
struct ColourCase {
    const char* name;
    int dos;
    int ansi;
};

// clang-format off
constexpr ColourCase COLOURS[] = {
    {"black", 0, 0},         {"blue", 1, 4},          {"green", 2, 2},         {"cyan", 3, 6},
    {"red", 4, 1},           {"magenta", 5, 5},       {"brown", 6, 3},         {"light_grey", 7, 7},
    {"dark_grey", 8, 8},     {"light_blue", 9, 12},   {"light_green", 10, 10}, {"light_cyan", 11, 14},
    {"light_red", 12, 9},    {"light_magenta", 13, 13}, {"yellow", 14, 11},    {"white", 15, 15},
};
// clang-format on

TEST(ColourOrder, EachColourKeepsItsNameInBothOrders)
{
    for (const ColourCase& c : COLOURS) {
        EXPECT_EQ(ansiFromDosColour(c.dos), c.ansi) << c.name;
        EXPECT_EQ(dosFromAnsiColour(c.ansi), c.dos) << c.name;
    }
}

}  // namespace
}  // namespace vexta
