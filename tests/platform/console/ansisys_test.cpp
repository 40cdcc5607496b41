/*
 * Checks AnsiSys as the filter between DOS writes and the terminal emulator: colours and partial
 * erases pass unchanged, a full clear gets a cursor home added, and key reassignments are taken
 * out and kept for lookup by key. A sequence may be split over several writes, so the filter holds
 * state between calls and a test sends all its writes through one AnsiSys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/ansisys.h"

#include "support/casename.h"

namespace vexta {
namespace {

// Joins what each write lets through, so a case fixes the total but not which write released a
// held byte.
std::string pushed(AnsiSys& ansi, const std::vector<std::string>& writes)
{
    std::string out;
    for (const std::string& w : writes)
        out += ansi.filter(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(w.data()), w.size()));
    return out;
}

struct FilterCase {
    const char* name;
    std::vector<std::string> writes;  // one DOS write each
    std::string emulatorGets;
};

class AnsiSysFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(AnsiSysFilter, PassesWhatTheEmulatorShouldSee)
{
    AnsiSys ansi;
    EXPECT_EQ(pushed(ansi, GetParam().writes), GetParam().emulatorGets);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Streams, AnsiSysFilter,
    ::testing::Values(FilterCase{"plain_text", {"dir\r\n"}, "dir\r\n"},
                      FilterCase{"clear_homes", {"\x1b[2J"}, "\x1b[2J\x1b[H"},
                      FilterCase{"clear_split_over_writes", {"a\x1b", "[2", "J", "b"}, "a\x1b[2J\x1b[Hb"},
                      FilterCase{"sgr_passes", {"\x1b[31m\x1b[44mX"}, "\x1b[31m\x1b[44mX"},
                      FilterCase{"other_erase_passes_unchanged", {"\x1b[K\x1b[1J"}, "\x1b[K\x1b[1J"},
                      FilterCase{"reassignment_taken_out", {"a\x1b[0;62;\"dir\";13pb"}, "ab"},
                      FilterCase{"quoted_letters_do_not_end_it", {"\x1b[0;62;\"mJ p\";13p", "x"}, "x"},
                      FilterCase{"reassignment_split", {"\x1b[0;6", "2;\"c", "ls\";13", "p"}, ""},
                      FilterCase{"lone_escape_is_text", {"\x1b", "x"}, "\x1bx"},
                      FilterCase{"runaway_sequence_shown_whole", {"\x1b[" + std::string(300, '1'), "2"},
                                 "\x1b[" + std::string(300, '1') + "2"}),
    test::ByName{});
// clang-format on

TEST(AnsiSysKeys, KeepsAssignmentsAndResetsThem)
{
    AnsiSys ansi;
    // 0;62 names the extended key with scan code 62, F4; the quoted text followed by 13, a
    // carriage return, gives DIR\r.
    pushed(ansi, {"\x1b[0;62;\"DIR\";13p"});
    ASSERT_NE(ansi.assignment(F4_KEY), nullptr);
    EXPECT_EQ(*ansi.assignment(F4_KEY), "DIR\r");

    pushed(ansi, {"\x1b[65;66p"});  // A produces B
    ASSERT_NE(ansi.assignment({false, 'A'}), nullptr);
    EXPECT_EQ(*ansi.assignment({false, 'A'}), "B");

    // Assigning a key to itself drops its entry, so the lookup gives null again, while the entry
    // for A has to survive.
    pushed(ansi, {"\x1b[0;62;0;62p"});  // F4 back to itself
    EXPECT_EQ(ansi.assignment(F4_KEY), nullptr);
    EXPECT_NE(ansi.assignment({false, 'A'}), nullptr);

    pushed(ansi, {"\x1b[0;62;x\"p"});  // malformed: ignored
    EXPECT_EQ(ansi.assignment(F4_KEY), nullptr);
}

}  // namespace
}  // namespace vexta
