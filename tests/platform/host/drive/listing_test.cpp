#include "platform/host/drive/listing.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/find.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// Each entry a search finds: name, attributes and size.
std::vector<std::string> stamped(Dos& dos, const std::string& spec)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    std::vector<std::string> found;
    for (DosResult r = dos.findFirst(spec, 0); r.ok(); r = dos.findNext())
        found.push_back(std::string(foundName(record)) + " " + std::to_string(foundAttributes(record)) + " " +
                        std::to_string(foundSize(record)));
    return found;
}

struct HostChange {
    const char* directory;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> after;
};

// Directories last changed long before they were read are reused by the next search: every
// change another program makes to them or to their files is still seen, each by what it
// changes (the directory's times, or the file's own stamp).
TEST(Listings, ADirectoryReadLongAfterItsLastChangeStillShowsLaterChanges)
{
    test::TestMachine machine;
    const std::vector<HostChange> changes = {
        {"Same", [](const fs::path&) {}, {"A.TXT 32 1"}},
        {"Created", [](const fs::path& dir) { std::ofstream(dir / "B.TXT") << "bb"; }, {"A.TXT 32 1", "B.TXT 32 2"}},
        {"Removed", [](const fs::path& dir) { fs::remove(dir / "A.TXT"); }, {}},
        {"Renamed", [](const fs::path& dir) { fs::rename(dir / "A.TXT", dir / "Z.TXT"); }, {"Z.TXT 32 1"}},
        {"Grown", [](const fs::path& dir) { fs::resize_file(dir / "A.TXT", 300); }, {"A.TXT 32 300"}},
        {"Locked", [](const fs::path& dir) { fs::permissions(dir / "A.TXT", fs::perms::owner_read); }, {"A.TXT 33 1"}},
    };
    for (const HostChange& c : changes) machine.drive().write(std::string(c.directory) + "/A.TXT", "a");
    std::this_thread::sleep_for(std::chrono::seconds(Listing::CLOCK_STEP_SECONDS + 1));

    Dos& dos = machine.pc().dos;
    for (const HostChange& c : changes)
        ASSERT_EQ(stamped(dos, std::string(c.directory) + "\\*.*"), std::vector<std::string>{"A.TXT 32 1"});
    for (const HostChange& c : changes) c.change(machine.drive().root() / c.directory);
    for (const HostChange& c : changes)
        EXPECT_EQ(stamped(dos, std::string(c.directory) + "\\*.*"), c.after) << c.directory;
}

// Entries come by their names without regard to case, byte by byte as unsigned, a name before
// the longer ones it begins, and names equal but for case as spelled: also where names agree
// far into them.
TEST(Listings, EntriesComeInTheOrderOfTheirFoldedNamesThenAsSpelled)
{
    test::TestMachine machine;
    const std::vector<std::string> created = {"~",          "readme.txt.old",    "README.TXT2", "zz",        "B",
                                              "readme.txt", "\xC3\xA9t\xC3\xA9", "ReadMe.Txt",  "readmeXYZ", "_x",
                                              "Readme",     "README.TXT",        "a",           "readme.tx"};
    for (const std::string& name : created) machine.drive().write("Dir/" + name, "");
    Dos& dos = machine.pc().dos;
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    std::vector<std::string> found;
    for (DosResult r = dos.findFirst("DIR\\*.*", 0); r.ok(); r = dos.findNext()) found.emplace_back(foundName(record));
    const std::vector<std::string> expected = {"a",           "B",
                                               "Readme",      "readme.tx",
                                               "README.TXT",  "ReadMe.Txt",
                                               "readme.txt",  "readme.txt.old",
                                               "README.TXT2", "readmeXYZ",
                                               "zz",          "_x",
                                               "~",           "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace vexta
