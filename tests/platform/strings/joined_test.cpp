#include <gtest/gtest.h>

#include <string>

#include "platform/strings/joined.h"

namespace vexta {
namespace {

using namespace std::string_literals;

TEST(Joined, KeepsEveryByteOfThePartsInOrder)
{
    EXPECT_EQ(joined({}), "");
    EXPECT_EQ(joined({"", "", ""}), "");
    EXPECT_EQ(joined({"C:", "", "\\", "DOS"}), "C:\\DOS");
    // Cells of a cleared field are NULs: a part that holds them keeps them all.
    EXPECT_EQ(joined({"#", std::string(4, '\0'), "#"}), "#\0\0\0\0#"s);
}

TEST(Joined, APartMayBeTheStringItIsAssignedTo)
{
    std::string path = "SUB";
    path = joined({"\\", "DOS", "\\", path});
    EXPECT_EQ(path, "\\DOS\\SUB");
    path = joined({path, path});
    EXPECT_EQ(path, "\\DOS\\SUB\\DOS\\SUB");
}

}  // namespace
}  // namespace vexta
