/*
 * Tests directory searches: findFirst starts one, findNext carries it on, and both put the entry
 * they find into the record last given to setDta. The record stands for its search, so whoever
 * alternates between searches must call setDta again before each findNext. The tests check which
 * entries the attribute masks admit, what a record holds, and how a search behaves when entries
 * vanish, names are too long or too many searches are open. The later ones change directories that
 * were already read, or read ahead by helpers, and expect the next search to show them as they are
 * now.
 */
#include "platform/dos/find.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/dos/attributes.h"
#include "platform/dos/dos.h"
#include "platform/host/drive/stamphelpers.h"
#include "platform/strings/joined.h"
#include "support/casename.h"
#include "support/dostree.h"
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
    // Builds the tree that the expected lists below spell out in full; an entry added here changes
    // the results of nearly every mask.
    void SetUp() override
    {
        machine.drive().write("plain.txt", "12345");
        // Nobody has write permission, which a search reports as the read-only attribute 0x01.
        fs::permissions(machine.drive().write("locked.txt", ""), fs::perms::owner_read | fs::perms::group_read);
        machine.drive().write(".hidden", "");
        machine.drive().write("Dir/inner.txt", "");
        fs::create_directory(root() / ".hiddendir");
        // A FIFO is neither a regular file nor a directory; searches show it with the system
        // attribute 0x04.
        ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0644), 0);
    }
    const fs::path& root() const { return machine.drive().root(); }
    Dos& dos() { return machine.pc().dos; }
    // GoogleTest makes a new fixture object for each test, so a test may delete or replace entries
    // without affecting the others.
    TestMachine machine;
};

struct MaskCase {
    // Hidden (0x02), system (0x04) and directory (0x10) each let in entries beyond the ordinary
    // files, and an entry needs all such bits it carries: .hiddendir is absent at 0x02 and at 0x10
    // and appears at 0x12. The bits 0x01 and 0x20 change nothing, so locked.txt is found even with
    // 0x00. With 0x08 alone, the volume label bit, no file is found.
    uint8_t mask;
    std::vector<std::string> names;
};

class AttributeMasks : public KindsOfEntries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(AttributeMasks, HiddenSystemAndDirectoriesOnlyWhenAsked)
{
    EXPECT_EQ(test::namesOf(searchAll(dos(), "C:\\*.*", GetParam().mask)), GetParam().names);
}

// clang-format off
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
    [](const auto& p) { return test::caseName("mask " + std::to_string(p.param.mask)); });
// clang-format on

TEST_F(KindsOfEntries, RecordsCarryAttributesAndSizes)
{
    // Attributes add up: .hidden is 0x20 | 0x02 = 0x22, .hiddendir is 0x10 | 0x02 = 0x12 and
    // locked.txt is 0x20 | 0x01 = 0x21. Directories and the pipe go without the archive bit 0x20.
    std::map<std::string, uint8_t> expected = {{".hidden", 0x22},    {".hiddendir", 0x12}, {"Dir", 0x10},
                                               {"locked.txt", 0x21}, {"pipe", 0x04},       {"plain.txt", 0x20}};
    std::map<std::string, uint8_t> seen;
    for (const Found& f : searchAll(dos(), "*.*", 0x17)) seen[f.name] = f.attributes;
    EXPECT_EQ(seen, expected);

    std::array<uint8_t, FIND_RECORD_SIZE> record{};
    dos().setDta(record);
    // The pattern matches regardless of case, but the record gives the name as the host spells it.
    ASSERT_TRUE(dos().findFirst("PLAIN.TXT", 0).ok());
    EXPECT_EQ(foundSize(record), 5u);
    EXPECT_EQ(foundName(record), "plain.txt");
}

// "." and ".." lead the entries of a subdirectory, never of the root.
TEST_F(KindsOfEntries, DotEntriesOutsideTheRootOnly)
{
    EXPECT_EQ(searchAll(dos(), "DIR\\*.*", 0x10), (std::vector<Found>{{".", 0x10}, {"..", 0x10}, {"inner.txt", 0x20}}));
    // The dot entries count as directories, so a mask without 0x10 leaves them out as well.
    EXPECT_EQ(test::namesOf(searchAll(dos(), "DIR\\*.*", 0x00)), std::vector<std::string>{"inner.txt"});
    std::vector<std::string> atRoot = test::namesOf(searchAll(dos(), "\\*.*", 0x17));
    EXPECT_EQ(std::count(atRoot.begin(), atRoot.end(), "."), 0);
    EXPECT_EQ(std::count(atRoot.begin(), atRoot.end(), ".."), 0);
    // A path that ends in the backslash has no name to look for, so even the widest mask finds
    // nothing.
    EXPECT_TRUE(searchAll(dos(), "C:\\", 0x17).empty());
}

// Required attributes (714Eh's CH) leave out what lacks them, the mask still deciding the rest.
TEST_F(KindsOfEntries, RequiredAttributesLeaveOutEntriesWithoutThem)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    // Only findFirst takes the required attributes, so the search itself has to remember them for
    // every findNext.
    auto found = [&](std::string_view spec, uint8_t mask, uint8_t required) {
        dos().setDta(record);
        std::vector<Found> all;
        for (DosResult r = dos().findFirst(spec, mask, required); r.ok(); r = dos().findNext())
            all.push_back({std::string(foundName(record)), foundAttributes(record)});
        return all;
    };
    // An entry has to pass both tests. Requiring 0x10 leaves the two directories, and the next
    // line loses .hiddendir because its mask lacks the hidden bit.
    EXPECT_EQ(found("*.*", 0x17, 0x10), (std::vector<Found>{{".hiddendir", 0x12}, {"Dir", 0x10}}));
    EXPECT_EQ(found("*.*", 0x10, 0x10), (std::vector<Found>{{"Dir", 0x10}}));
    EXPECT_EQ(found("DIR\\*.*", 0x17, 0x10), (std::vector<Found>{{".", 0x10}, {"..", 0x10}}));
    EXPECT_EQ(found("*.*", 0x17, 0x02), (std::vector<Found>{{".hidden", 0x22}, {".hiddendir", 0x12}}));
    // Requiring nothing gives back all six entries made in SetUp.
    EXPECT_EQ(found("*.*", 0x17, 0x00).size(), 6u);
}

TEST_F(KindsOfEntries, ADirectoryThatBecameAFileIsNotFoundAsOne)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos().setDta(record);
    // Two directories qualify and .hiddendir comes first, so Dir is still to come when it is
    // replaced.
    ASSERT_TRUE(dos().findFirst("*.*", 0x17, 0x10).ok());
    ASSERT_EQ(foundName(record), ".hiddendir");
    fs::remove_all(root() / "Dir");
    machine.drive().write("Dir", "now a file");
    // The name Dir still exists, but what now bears it lacks the required attribute. The search
    // must go by the entry's present state, not by what it was at findFirst.
    EXPECT_FALSE(dos().findNext().ok());
}

TEST(FindDates, LastChangeInLocalTimePackedAsDosPacksIt)
{
    struct Case {
        int year, month, day, hour, minute, second;
        // The date holds the years since 1980 from bit 9 up, the month from bit 5 and the day
        // below it; the time holds hours from bit 11, minutes from bit 5 and seconds halved. So
        // 2024 is stored as 44 and 58 seconds as 29.
        uint16_t date, time;
    };
    // Stamps outside the range DOS can hold go to its nearest end: noon on 1 June 1975 becomes
    // midnight on 1 January 1980 (0x0021, 0), and 2110 becomes 31 December 2107, 23:59:58 (0xFF9F,
    // 0xBF7D). Halving rounds down, so a single second is stored as 0.
    for (const Case& c : {Case{2024, 3, 5, 14, 37, 58, (44 << 9) | (3 << 5) | 5, (14 << 11) | (37 << 5) | 29},
                          Case{1980, 1, 1, 0, 0, 1, 0x0021, 0}, Case{1975, 6, 1, 12, 0, 0, 0x0021, 0},
                          Case{2107, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D}, Case{2110, 1, 1, 0, 0, 0, 0xFF9F, 0xBF7D}}) {
        TestMachine machine;
        fs::path file = machine.drive().write("STAMP.DAT", "");
        std::tm local{};
        // struct tm counts years from 1900 and months from 0.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // A negative value has mktime work out whether daylight saving time applies on that day. A
        // fixed 0 could shift summer stamps by an hour in some time zones.
        local.tm_isdst = -1;
        // utimensat takes the access time first and the modification time second.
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
    for (const char* name : {"A.TXT", "B.TXT", "C.DOC", "Sub/D.TXT", "Sub/E.TXT", "Sub/F.TXT"})
        machine.drive().write(name, "");
    Dos& dos = machine.pc().dos;
    // Each search is first run by itself, and the interleaved ones must give the same names in the
    // same order.
    std::vector<std::string> alone = test::namesOf(searchAll(dos, "*.*", 0x10));
    std::vector<std::string> aloneBelow = test::namesOf(searchAll(dos, "SUB\\*.TXT", 0));

    std::array<uint8_t, LONG_FIND_RECORD_SIZE> outer{};
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> inner{};
    std::vector<std::string> outerSeen, innerSeen;
    dos.setDta(outer);
    bool outerMore = dos.findFirst("*.*", 0x10).ok();
    dos.setDta(inner);
    bool innerMore = dos.findFirst("SUB\\*.TXT", 0).ok();
    // The outer search has four entries and the inner three, so the last round goes on with the
    // outer one alone.
    while (outerMore || innerMore) {
        if (outerMore) {
            // The name is copied before findNext writes the following entry into the same record.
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
    // Deleting the entry just returned must not cost the search its place: B.TXT follows, neither
    // skipped nor repeated.
    ASSERT_TRUE(dos.deleteFile("A.TXT").ok());  // the current entry
    ASSERT_TRUE(dos.findNext().ok());
    EXPECT_EQ(foundName(record), "B.TXT");
    // This entry was there when the search began, so findNext has to notice that it is gone and
    // move on to D.TXT.
    ASSERT_TRUE(dos.deleteFile("C.TXT").ok());  // the next one
    ASSERT_TRUE(dos.findNext().ok());
    EXPECT_EQ(foundName(record), "D.TXT");
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);
    // A finished search stays finished; asking again does not start it over.
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);
}

TEST(Searches, AnUnreadableDirectoryEndsItsOwnSearchOnly)
{
    TestMachine machine;
    for (const char* name : {"A/one", "B/two", "C/three"}) machine.drive().write(name, "");
    fs::permissions(machine.drive().root() / "B", fs::perms::none);
    Dos& dos = machine.pc().dos;
    // Permission bits do not stop a process with root's privileges, so B is unreadable only
    // without them. The object lives to the end of the test, past all the searches that count on
    // it.
    test::WithoutFileOverride asUser;

    std::array<uint8_t, FIND_RECORD_SIZE> outer{};
    std::array<uint8_t, FIND_RECORD_SIZE> inner{};
    std::map<std::string, std::vector<std::string>> contents;
    dos.setDta(outer);
    // The inner loop leaves its own record set, so the outer one is set again before findNext;
    // otherwise the call would go on with the inner search, which has already ended.
    for (DosResult r = dos.findFirst("*.*", 0x10); r.ok(); dos.setDta(outer), r = dos.findNext()) {
        std::string directory(foundName(outer));
        dos.setDta(inner);
        // Indexing creates the entry at once, so B appears in the result with an empty list
        // although its search finds nothing.
        std::vector<std::string>& names = contents[directory];
        for (DosResult s = dos.findFirst(directory + "\\*.*", 0); s.ok(); s = dos.findNext())
            names.emplace_back(foundName(inner));
    }
    using Listing = std::map<std::string, std::vector<std::string>>;
    EXPECT_EQ(contents, (Listing{{"A", {"one"}}, {"B", {}}, {"C", {"three"}}}));
    dos.setDta(inner);
    // An unreadable directory gives the same error as a missing one, not the one for a search
    // without matches.
    EXPECT_EQ(dos.findFirst("B\\*.*", 0).error, DOS_ERROR_PATH_NOT_FOUND);
}

TEST(Searches, LongNamesAreKeptWholeOrPassedOver)
{
    TestMachine machine;
    // With the extension added, the name is 109 characters long.
    std::string longName(100, 'n');
    longName += ".markdown";
    machine.drive().write(longName, "");
    machine.drive().write("TWELVE45.TXT", "");
    Dos& dos = machine.pc().dos;
    EXPECT_EQ(test::namesOf(searchAll(dos, "*.*", 0)), (std::vector<std::string>{longName, "TWELVE45.TXT"}));

    // The smaller record has no room for the long name. A shortened name could not be used to open
    // the file, so the entry is passed over and TWELVE45.TXT comes first.
    std::array<uint8_t, FIND_RECORD_SIZE> shortRecord{};
    dos.setDta(shortRecord);
    ASSERT_TRUE(dos.findFirst("*.*", 0).ok());
    EXPECT_EQ(foundName(shortRecord), "TWELVE45.TXT");
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);

    // One byte less than the smallest record is refused outright, before anything is searched.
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
    // One search more than the limit, so that starting the last one displaces the first. The
    // vector gets its full size here because the records must stay where they are while searches
    // use them.
    std::vector<std::array<uint8_t, FIND_RECORD_SIZE>> records(Searches::MAX_SEARCHES + 1);
    for (auto& record : records) {
        dos.setDta(record);
        ASSERT_TRUE(dos.findFirst("*", 0).ok());
    }
    dos.setDta(records.front());
    // A forgotten search ends like a finished one, with no error of its own.
    EXPECT_EQ(dos.findNext().error, DOS_ERROR_NO_MORE_FILES);
    dos.setDta(records.back());
    // The newest search had returned A, so its next entry is B.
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
    // The directory exists and merely holds no match, which differs from the missing directory in
    // the next call.
    EXPECT_EQ(dos.findFirst("DOCS\\*.BAT", 0).error, DOS_ERROR_NO_MORE_FILES);
    EXPECT_EQ(dos.findFirst("NOWHERE\\*.*", 0).error, DOS_ERROR_PATH_NOT_FOUND);
    // a directory named without wildcards finds its own entry
    ASSERT_TRUE(dos.findFirst("c:\\docs", 0x17).ok());
    EXPECT_EQ(foundName(record), "Docs");
    EXPECT_EQ(foundAttributes(record), 0x10);
}

// What a search returns of each entry, size included.
std::vector<std::string> stamped(Dos& dos, std::string_view spec, uint8_t mask)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    std::vector<std::string> found;
    // Gives strings such as "A.TXT 32 1": the name, the attributes in decimal and the size. 32 is
    // the archive bit alone, 33 the same with read-only.
    for (DosResult r = dos.findFirst(spec, mask); r.ok(); r = dos.findNext())
        found.push_back(std::string(foundName(record)) + " " + std::to_string(foundAttributes(record)) + " " +
                        std::to_string(foundSize(record)));
    return found;
}

void rewrite(Dos& dos, std::string_view path, std::string_view content)
{
    // Access mode 2 opens for reading and writing.
    HandleResult opened = dos.openFile(path, 2);
    ASSERT_TRUE(opened.ok()) << path;
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    ASSERT_TRUE(dos.write(opened.handle, bytes).ok());
    // The close belongs to the change: callers search again right after this returns and expect
    // the new size.
    ASSERT_TRUE(dos.close(opened.handle).ok());
}

// A directory read once is read again after any change, made through the drive or past it,
// also when it was read ahead for a walker that had not yet entered it.
struct ChangeCase {
    // Also serves as the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    // Takes both ways to the directory: the Dos object for changes made through the drive, and the
    // host path of Dir for changes made past it.
    std::function<void(Dos&, const fs::path&)> change;
    std::vector<std::string> after;
};

class ChangesBetweenSearches : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangesBetweenSearches, TheNextSearchSeesThem)
{
    TestMachine machine;
    machine.drive().write("Dir/A.TXT", "a");
    machine.drive().write("Dir/B.TXT", "bb");
    Dos& dos = machine.pc().dos;
    // Besides checking the start, this reads DIR once, so that an outdated listing would show up
    // after the change.
    ASSERT_EQ(stamped(dos, "DIR\\*.*", 0), (std::vector<std::string>{"A.TXT 32 1", "B.TXT 32 2"}));
    ASSERT_EQ(test::namesOf(searchAll(dos, "*.*", 0x10)), std::vector<std::string>{"Dir"});  // reads DIR ahead
    GetParam().change(dos, machine.drive().root() / "Dir");
    EXPECT_EQ(stamped(dos, "DIR\\*.*", 0), GetParam().after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ChangesBetweenSearches,
    ::testing::Values(
        ChangeCase{"CreatedThroughTheDrive",
                   [](Dos& dos, const fs::path&) {
                       HandleResult made = dos.createFile("DIR\\C.TXT");
                       // A failed assertion leaves only this lambda. The comparison in the test
                       // still runs and would report C.TXT as missing.
                       ASSERT_TRUE(made.ok());
                       dos.close(made.handle);
                   },
                   {"A.TXT 32 1", "B.TXT 32 2", "C.TXT 32 0"}},
        ChangeCase{"DeletedThroughTheDrive", [](Dos& dos, const fs::path&) { ASSERT_TRUE(dos.deleteFile("DIR\\A.TXT").ok()); },
                   {"B.TXT 32 2"}},
        ChangeCase{"RewrittenThroughTheDrive", [](Dos& dos, const fs::path&) { rewrite(dos, "DIR\\B.TXT", "12345"); },
                   {"A.TXT 32 1", "B.TXT 32 5"}},
        ChangeCase{"MadeReadOnlyThroughTheDrive",
                   [](Dos& dos, const fs::path&) { ASSERT_TRUE(dos.setAttributes("DIR\\A.TXT", ATTR_READ_ONLY).ok()); },
                   {"A.TXT 33 1", "B.TXT 32 2"}},
        ChangeCase{"CreatedOnTheHost", [](Dos&, const fs::path& dir) { std::ofstream(dir / "C.TXT") << "ccc"; },
                   {"A.TXT 32 1", "B.TXT 32 2", "C.TXT 32 3"}},
        ChangeCase{"RenamedOnTheHost", [](Dos&, const fs::path& dir) { fs::rename(dir / "A.TXT", dir / "Z.TXT"); },
                   {"B.TXT 32 2", "Z.TXT 32 1"}},
        ChangeCase{"GrownOnTheHost", [](Dos&, const fs::path& dir) { fs::resize_file(dir / "A.TXT", 4096); },
                   {"A.TXT 32 4096", "B.TXT 32 2"}},
        ChangeCase{"MadeReadOnlyOnTheHost",
                   [](Dos&, const fs::path& dir) { fs::permissions(dir / "B.TXT", fs::perms::owner_read); },
                   {"A.TXT 32 1", "B.TXT 33 2"}}),
    [](const auto& p) { return std::string(p.param.what); });
// clang-format on

// Entries the helpers looked up ahead are looked up again once their directory changed.
TEST(Searches, ChangesDuringALongSearchAreSeenByFindNext)
{
    TestMachine machine;
    // Derived from the helpers' own threshold, so the directory stays large enough for looking
    // ahead if that value changes.
    constexpr int COUNT = 3 * static_cast<int>(StampHelpers::AHEAD_FROM);
    // Starting at 100 keeps the numbers at three digits, so the names sort in the order of i. The
    // test needs this, because the last file but one must be returned before the last.
    auto nameOf = [](int i) { return joined({"F", std::to_string(100 + i), ".DAT"}); };
    for (int i = 0; i < COUNT; ++i) machine.drive().write("Big/" + nameOf(i), "x");
    Dos& dos = machine.pc().dos;
    std::array<uint8_t, FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    ASSERT_TRUE(dos.findFirst("BIG\\*.DAT", 0).ok());
    std::map<std::string, uint32_t> sizes{{std::string(foundName(record)), foundSize(record)}};
    // Kept open across a find-next: only its close replaces it.
    HandleResult opened = dos.openFile("BIG\\" + nameOf(COUNT - 2), 2);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(dos.findNext().ok());
    // Two entries are recorded before the write, so the file near the end changes while the search
    // is well under way.
    sizes[std::string(foundName(record))] = foundSize(record);
    const std::array<uint8_t, 4> four{'f', 'o', 'u', 'r'};
    ASSERT_TRUE(dos.write(opened.handle, four).ok());
    ASSERT_TRUE(dos.close(opened.handle).ok());
    while (dos.findNext().ok()) {
        std::string name(foundName(record));
        sizes[name] = foundSize(record);
        // The last possible moment: only the final entry is left, and it is deleted before the
        // search gets to it.
        if (name == nameOf(COUNT - 2)) {
            ASSERT_TRUE(dos.deleteFile("BIG\\" + nameOf(COUNT - 1)).ok());
        }
    }
    EXPECT_EQ(sizes.size(), static_cast<size_t>(COUNT - 1));
    EXPECT_EQ(sizes.count(nameOf(COUNT - 1)), 0u);
    // The file held one byte when the search began, so 4 shows that its size was looked up after
    // the write.
    EXPECT_EQ(sizes[nameOf(COUNT - 2)], 4u);
    EXPECT_EQ(sizes[nameOf(0)], 1u);
}

// A walk over a tree whose directories are read ahead finds what a walk of fresh searches finds.
TEST(Searches, AWalkWithReadAheadFindsEveryEntryOnce)
{
    TestMachine machine;
    std::vector<std::string> expected;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 30; ++f) {
                std::string path =
                    joined({"D", std::to_string(a), "/S", std::to_string(b), "/f", std::to_string(f), ".txt"});
                // File number f is f bytes long, from f0.txt, which is empty, to f29.txt, so that
                // the walk can check sizes against names.
                machine.drive().write(path, std::string(static_cast<size_t>(f), 'x'));
                expected.push_back(path);
            }
    Dos& dos = machine.pc().dos;
    std::vector<std::string> walked;
    // Follows the same place in two spellings: at is the DOS path to search, host the path with
    // slashes that is compared with the expected list. A std::function lets the lambda call
    // itself.
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& at,
                                                                           const std::string& host) {
        // Every level of the recursion has its own record, so the search at this level survives
        // those below it. It must be set again before findNext, since a deeper level leaves its
        // own in place.
        std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
        dos.setDta(record);
        for (DosResult r = dos.findFirst(at + "\\*.*", 0x10); r.ok(); dos.setDta(record), r = dos.findNext()) {
            std::string name(foundName(record));
            // Following these would search the same directory or its parent over and over without
            // end.
            if (name == "." || name == "..") continue;
            std::string path = host.empty() ? name : host + "/" + name;
            if (foundAttributes(record) & ATTR_DIRECTORY)
                walk(at + "\\" + name, path);
            else if (foundSize(record) == std::stoul(name.substr(1)))
                walked.push_back(path);
        }
    };
    walk("C:", "");
    // A search returns names in another order than the loops made them. Sorted lists must agree
    // entry by entry, so a file found twice fails as well as one left out.
    std::sort(walked.begin(), walked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walked, expected);
}

// Subdirectories a search of directories returns are read ahead; one replaced by another of its
// name in the meantime, or changed, is searched as it is now.
TEST(Searches, ADirectoryChangedAfterItWasReadAheadIsSearchedAsItIsNow)
{
    TestMachine machine;
    for (const char* name : {"A", "B", "C", "D"}) machine.drive().write(std::string("Top/") + name + "/old.txt", "");
    // Enough entries for directories like these to be worth reading ahead.
    for (size_t i = 0; i < Listings::AHEAD_ENTRIES; ++i)
        machine.drive().write(joined({"Top/f", std::to_string(i)}), "");
    Dos& dos = machine.pc().dos;
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    // Only the first entry is fetched, and the search is left open while the directories below TOP
    // change.
    ASSERT_TRUE(dos.findFirst("TOP\\*.*", ATTR_DIRECTORY).ok());
    // Time for the helpers to have read them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const fs::path top = machine.drive().root() / "Top";
    // The directory read ahead as C now goes by the name Moved, and a new one takes its place. A
    // listing looked up by name alone would still show old.txt in C.
    fs::rename(top / "C", machine.drive().root() / "Moved");
    machine.drive().write("Top/C/new.txt", "");
    machine.drive().write("Top/D/added.txt", "");
    fs::remove(top / "B" / "old.txt");
    // B has lost its only file, and its earlier listing must not bring it back.
    EXPECT_TRUE(searchAll(dos, "TOP\\B\\*.*", 0).empty());
    EXPECT_EQ(test::namesOf(searchAll(dos, "TOP\\C\\*.*", 0)), std::vector<std::string>{"new.txt"});
    EXPECT_EQ(test::namesOf(searchAll(dos, "TOP\\D\\*.*", 0)), (std::vector<std::string>{"added.txt", "old.txt"}));
    // The moved directory keeps its content under the new name.
    EXPECT_EQ(test::namesOf(searchAll(dos, "MOVED\\*.*", 0)), std::vector<std::string>{"old.txt"});
}

// A walker's search returns a subdirectory and the walker searches it next (by the names the
// host spells them with, as a walker does): one replaced on the host by another of its name in
// between is searched as it is now, and so is one removed; whether or not helpers had read them
// ahead (a directory of many entries) by the time the walker's search returned them.
TEST(Searches, ADirectoryReplacedRightAfterAWalkerReachedItIsSearchedAsItIsNow)
{
    for (size_t filler : {size_t{0}, Listings::AHEAD_ENTRIES}) {
        TestMachine machine;
        machine.drive().write("Top/Sub/old.txt", "");
        machine.drive().write("Top/Gone/old.txt", "");
        for (size_t i = 0; i < filler; ++i) machine.drive().write(joined({"Top/f", std::to_string(i)}), "");
        Dos& dos = machine.pc().dos;
        std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
        dos.setDta(record);
        std::vector<std::string> reached;
        // The mask lets all kinds in, but requiring the directory attribute leaves the filler
        // files out, so both rounds reach the same four names.
        for (DosResult r = dos.findFirst("Top\\*.*", 0x17, ATTR_DIRECTORY); r.ok(); r = dos.findNext()) {
            reached.emplace_back(foundName(record));
            // The pause comes after the first entry, so that helpers can read Gone and Sub before
            // the search returns them.
            if (reached.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));  // for the helpers
        }
        ASSERT_EQ(reached, (std::vector<std::string>{".", "..", "Gone", "Sub"})) << filler;
        const fs::path top = machine.drive().root() / "Top";
        // Sub is replaced by a new directory of the same name, while Gone is removed for good.
        // Both happen after the search returned them and before anyone has searched them.
        fs::rename(top / "Sub", machine.drive().root() / "Moved");
        machine.drive().write("Top/Sub/new.txt", "");
        fs::remove_all(top / "Gone");
        EXPECT_EQ(test::namesOf(searchAll(dos, "Top\\Sub\\*.*", 0)), std::vector<std::string>{"new.txt"}) << filler;
        // A removed directory must yield nothing, even if its listing had been read while it still
        // existed.
        EXPECT_EQ(searchAll(dos, "Top\\Gone\\*.*", 0).size(), 0u) << filler;
        EXPECT_EQ(test::namesOf(searchAll(dos, "MOVED\\*.*", 0)), std::vector<std::string>{"old.txt"}) << filler;
    }
}


}  // namespace
}  // namespace vexta
