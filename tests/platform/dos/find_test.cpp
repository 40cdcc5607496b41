#include "platform/dos/find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <map>

#include "platform/dos/attributes.h"
#include "platform/dos/dos.h"
#include "platform/dos/dostree.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::Found;
using test::searchAll;
using test::TestMachine;

// One of each kind of entry DOS tells apart.
class KindsOfEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.drive().write("plain.txt", "12345");
        fs::permissions(machine.drive().write("locked.txt", ""), fs::perms::owner_read | fs::perms::group_read);
        machine.drive().write(".hidden", "");
        machine.drive().write("Dir/inner.txt", "");
        fs::create_directory(root() / ".hiddendir");
        ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0644), 0);
    }
    const fs::path& root() const { return machine.drive().root(); }
    Dos& dos() { return machine.pc().dos; }
    TestMachine machine;
};

struct MaskCase {
    uint8_t mask;
    std::vector<std::string> names;
};

class AttributeMasks : public KindsOfEntries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(AttributeMasks, HiddenSystemAndDirectoriesOnlyWhenAsked)
{
    EXPECT_EQ(test::namesOf(searchAll(dos(), "C:\\*.*", GetParam().mask)), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttributeMasks,
    ::testing::Values(MaskCase{0x00, {"locked.txt", "plain.txt"}}, MaskCase{0x01, {"locked.txt", "plain.txt"}},
                      MaskCase{0x20, {"locked.txt", "plain.txt"}},
                      MaskCase{0x02, {".hidden", "locked.txt", "plain.txt"}},
                      MaskCase{0x04, {"locked.txt", "pipe", "plain.txt"}},
                      MaskCase{0x06, {".hidden", "locked.txt", "pipe", "plain.txt"}},
                      MaskCase{0x10, {"Dir", "locked.txt", "plain.txt"}},
                      MaskCase{0x12, {".hidden", ".hiddendir", "Dir", "locked.txt", "plain.txt"}},
                      MaskCase{0x17, {".hidden", ".hiddendir", "Dir", "locked.txt", "pipe", "plain.txt"}},
                      MaskCase{0x08, {}}),
    [](const auto& p) { return "mask" + std::to_string(p.param.mask); });

TEST_F(KindsOfEntries, RecordsCarryAttributesAndSizes)
{
    std::map<std::string, uint8_t> expected = {{".hidden", 0x22}, {".hiddendir", 0x12}, {"Dir", 0x10},
                                               {"locked.txt", 0x21}, {"pipe", 0x04}, {"plain.txt", 0x20}};
    std::map<std::string, uint8_t> seen;
    for (const Found& f : searchAll(dos(), "*.*", 0x17)) seen[f.name] = f.attributes;
    EXPECT_EQ(seen, expected);

    std::array<uint8_t, FIND_RECORD_SIZE> record{};
    dos().setDta(record);
    ASSERT_TRUE(dos().findFirst("PLAIN.TXT", 0).ok());
    EXPECT_EQ(foundSize(record), 5u);
    EXPECT_EQ(foundName(record), "plain.txt");
}

// "." and ".." lead the entries of a subdirectory, never of the root.
TEST_F(KindsOfEntries, DotEntriesOutsideTheRootOnly)
{
    EXPECT_EQ(searchAll(dos(), "DIR\\*.*", 0x10),
              (std::vector<Found>{{".", 0x10}, {"..", 0x10}, {"inner.txt", 0x20}}));
    EXPECT_EQ(test::namesOf(searchAll(dos(), "DIR\\*.*", 0x00)), std::vector<std::string>{"inner.txt"});
    std::vector<std::string> atRoot = test::namesOf(searchAll(dos(), "\\*.*", 0x17));
    EXPECT_EQ(std::count(atRoot.begin(), atRoot.end(), "."), 0);
    EXPECT_EQ(std::count(atRoot.begin(), atRoot.end(), ".."), 0);
    EXPECT_TRUE(searchAll(dos(), "C:\\", 0x17).empty());
}

TEST(FindDates, LastChangeInLocalTimePackedAsDosPacksIt)
{
    struct Case {
        int year, month, day, hour, minute, second;
        uint16_t date, time;
    };
    for (const Case& c : {Case{2024, 3, 5, 14, 37, 58, (44 << 9) | (3 << 5) | 5, (14 << 11) | (37 << 5) | 29},
                          Case{1980, 1, 1, 0, 0, 1, 0x0021, 0}, Case{1975, 6, 1, 12, 0, 0, 0x0021, 0},
                          Case{2107, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D}, Case{2110, 1, 1, 0, 0, 0, 0xFF9F, 0xBF7D}}) {
        TestMachine machine;
        fs::path file = machine.drive().write("STAMP.DAT", "");
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        local.tm_isdst = -1;
        timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

        std::array<uint8_t, FIND_RECORD_SIZE> record{};
        machine.pc().dos.setDta(record);
        ASSERT_TRUE(machine.pc().dos.findFirst("STAMP.DAT", 0).ok());
        EXPECT_EQ(foundDate(record), c.date) << c.year;
        EXPECT_EQ(foundTime(record), c.time) << c.year;
    }
}

// The walker keeps one search per level, each in its own record.
TEST(Searches, InterleavedSearchesKeepTheirOwnPositions)
{
    TestMachine machine;
    for (const char* name : {"A.TXT", "B.TXT", "C.DOC", "Sub/D.TXT", "Sub/E.TXT", "Sub/F.TXT"}) machine.drive().write(name, "");
    Dos& dos = machine.pc().dos;
    std::vector<std::string> alone = test::namesOf(searchAll(dos, "*.*", 0x10));
    std::vector<std::string> aloneBelow = test::namesOf(searchAll(dos, "SUB\\*.TXT", 0));

    std::array<uint8_t, LONG_FIND_RECORD_SIZE> outer{};
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> inner{};
    std::vector<std::string> outerSeen, innerSeen;
    dos.setDta(outer);
    bool outerMore = dos.findFirst("*.*", 0x10).ok();
    dos.setDta(inner);
    bool innerMore = dos.findFirst("SUB\\*.TXT", 0).ok();
    while (outerMore || innerMore) {
        if (outerMore) {
            outerSeen.emplace_back(foundName(outer));
            dos.setDta(outer);
            outerMore = dos.findNext().ok();
        }
        if (innerMore) {
            innerSeen.emplace_back(foundName(inner));
            dos.setDta(inner);
            innerMore = dos.findNext().ok();
        }
    }
    EXPECT_EQ(outerSeen, alone);
    EXPECT_EQ(innerSeen, aloneBelow);
    EXPECT_EQ(aloneBelow, (std::vector<std::string>{"D.TXT", "E.TXT", "F.TXT"}));
}

TEST(Searches, FindNextPassesOverEntriesDeletedMeanwhile)
{
    TestMachine machine;
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) machine.drive().write(name, "");
    Dos& dos = machine.pc().dos;
    std::array<uint8_t, FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    ASSERT_TRUE(dos.findFirst("*.TXT", 0).ok());
    EXPECT_EQ(foundName(record), "A.TXT");
    ASSERT_TRUE(dos.deleteFile("A.TXT").ok());  // the current entry
    ASSERT_TRUE(dos.findNext().ok());
    EXPECT_EQ(foundName(record), "B.TXT");
    ASSERT_TRUE(dos.deleteFile("C.TXT").ok());  // the next one
    ASSERT_TRUE(dos.findNext().ok());
    EXPECT_EQ(foundName(record), "D.TXT");
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);
}

TEST(Searches, AnUnreadableDirectoryEndsItsOwnSearchOnly)
{
    TestMachine machine;
    for (const char* name : {"A/one", "B/two", "C/three"}) machine.drive().write(name, "");
    fs::permissions(machine.drive().root() / "B", fs::perms::none);
    Dos& dos = machine.pc().dos;
    test::WithoutFileOverride asUser;

    std::array<uint8_t, FIND_RECORD_SIZE> outer{};
    std::array<uint8_t, FIND_RECORD_SIZE> inner{};
    std::map<std::string, std::vector<std::string>> contents;
    dos.setDta(outer);
    for (DosResult r = dos.findFirst("*.*", 0x10); r.ok(); dos.setDta(outer), r = dos.findNext()) {
        std::string directory(foundName(outer));
        dos.setDta(inner);
        std::vector<std::string>& names = contents[directory];
        for (DosResult s = dos.findFirst(directory + "\\*.*", 0); s.ok(); s = dos.findNext())
            names.emplace_back(foundName(inner));
    }
    using Listing = std::map<std::string, std::vector<std::string>>;
    EXPECT_EQ(contents, (Listing{{"A", {"one"}}, {"B", {}}, {"C", {"three"}}}));
    dos.setDta(inner);
    EXPECT_EQ(dos.findFirst("B\\*.*", 0).error, DOS_ERROR_PATH_NOT_FOUND);
}

TEST(Searches, LongNamesAreKeptWholeOrPassedOver)
{
    TestMachine machine;
    std::string longName(100, 'n');
    longName += ".markdown";
    machine.drive().write(longName, "");
    machine.drive().write("TWELVE45.TXT", "");
    Dos& dos = machine.pc().dos;
    EXPECT_EQ(test::namesOf(searchAll(dos, "*.*", 0)), (std::vector<std::string>{longName, "TWELVE45.TXT"}));

    std::array<uint8_t, FIND_RECORD_SIZE> shortRecord{};
    dos.setDta(shortRecord);
    ASSERT_TRUE(dos.findFirst("*.*", 0).ok());
    EXPECT_EQ(foundName(shortRecord), "TWELVE45.TXT");
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);

    std::array<uint8_t, FIND_RECORD_SIZE - 1> tooSmall{};
    dos.setDta(tooSmall);
    EXPECT_EQ(dos.findFirst("*.*", 0).error, DOS_ERROR_INVALID_FUNCTION);
}

// Searches that are never finished are forgotten oldest first; the newest go on.
TEST(Searches, TheOldestOpenSearchesAreForgotten)
{
    TestMachine machine;
    machine.drive().write("A", "");
    machine.drive().write("B", "");
    Dos& dos = machine.pc().dos;
    std::vector<std::array<uint8_t, FIND_RECORD_SIZE>> records(Searches::MAX_SEARCHES + 1);
    for (auto& record : records) {
        dos.setDta(record);
        ASSERT_TRUE(dos.findFirst("*", 0).ok());
    }
    dos.setDta(records.front());
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);
    dos.setDta(records.back());
    ASSERT_TRUE(dos.findNext().ok());
    EXPECT_EQ(foundName(records.back()), "B");
}

TEST(Searches, NoMatchAndMissingDirectoriesAreDistinct)
{
    TestMachine machine;
    machine.drive().write("Docs/a.txt", "");
    Dos& dos = machine.pc().dos;
    std::array<uint8_t, FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    EXPECT_EQ(dos.findFirst("DOCS\\*.BAT", 0).error, DOS_ERROR_NO_MORE_FILES);
    EXPECT_EQ(dos.findFirst("NOWHERE\\*.*", 0).error, DOS_ERROR_PATH_NOT_FOUND);
    // a directory named without wildcards finds its own entry
    ASSERT_TRUE(dos.findFirst("c:\\docs", 0x17).ok());
    EXPECT_EQ(foundName(record), "Docs");
    EXPECT_EQ(foundAttributes(record), 0x10);
}

}  // namespace
}  // namespace vexta
