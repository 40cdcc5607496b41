#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/shellcommand.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// bench/hotfunctions.sh --check exits so when the build is not the Release build linked by gold
// that the list is made for.
constexpr int NOT_CHECKED = 77;

test::CommandResult checkOrder(const fs::path& order)
{
    return test::runShellCommand(test::shellQuoted(VEXTA_SOURCE_DIR "/bench/hotfunctions.sh") + " --check " +
                                 test::shellQuoted(VEXTA_BUILD_DIR) + " " + test::shellQuoted(order.string()));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A function renamed or given another signature drops out of the linker's order without a word;
// bench/hotfunctions.sh writes the list again.
TEST(HotFunctionOrder, EveryListedFunctionIsInTheProgram)
{
    test::CommandResult checked = checkOrder(fs::path(VEXTA_SOURCE_DIR) / "src/hot-functions.order");
    if (checked.status == NOT_CHECKED) GTEST_SKIP() << checked.out;
    EXPECT_EQ(checked.status, 0) << checked.out;
}

TEST(HotFunctionOrder, TheCheckNamesTheFunctionsTheProgramLacks)
{
    test::TempDrive scratch;
    const fs::path order = scratch.write("hot-functions.order", ".text.main\n.text._ZN5vexta15notAHotFunctionEv\n");
    test::CommandResult checked = checkOrder(order);
    if (checked.status == NOT_CHECKED) GTEST_SKIP() << checked.out;
    EXPECT_EQ(checked.status, 1) << checked.out;
    EXPECT_TRUE(contains(checked.out, ".text._ZN5vexta15notAHotFunctionEv")) << checked.out;
    EXPECT_TRUE(contains(checked.out, "vexta::notAHotFunction()")) << checked.out;
    EXPECT_TRUE(contains(checked.out, "1 of the 2 functions")) << checked.out;
    EXPECT_FALSE(contains(checked.out, ".text.main")) << checked.out;
}

}  // namespace
}  // namespace vexta
