/*
 * Checks the rules for DOS names on plain text, with no machine or drive needed: wildcard matching
 * as a table, then splitting, ordering and zero-terminated text one by one. The names include host
 * names, so lower case, several dots and long parts have to work next to the short DOS forms.
 */
#include "platform/dos/names.h"

#include <gtest/gtest.h>

#include "support/casename.h"

namespace vexta {
namespace {

// Here name is the file name put to the pattern, not a label for the case.
struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchAsDosMatches)
{
    const WildcardCase& c = GetParam();
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
}

// The label joins both texts because GoogleTest needs unique names and README.TXT alone stands in
// several rows. AB.TXT fails A?B.TXT because "?" takes the B and nothing is left for the pattern's
// own B.
INSTANTIATE_TEST_SUITE_P(
    Table, Wildcards,
    ::testing::Values(
        // "*.*" matches every name
        WildcardCase{"README.TXT", "*.*", true}, WildcardCase{"README", "*.*", true},
        WildcardCase{"archive.tar.gz", "*.*", true}, WildcardCase{".profile", "*.*", true},
        WildcardCase{".", "*.*", true}, WildcardCase{"..", "*.*", true},
        // a pattern without a dot matches only names without extension
        WildcardCase{"README", "README", true}, WildcardCase{"readme", "README", true},
        WildcardCase{"README.TXT", "README", false}, WildcardCase{"README.TXT", "READ*", false},
        WildcardCase{"READER", "READ*", true}, WildcardCase{"README.", "README", true},
        // "*" takes the rest of its part, and what follows it there is ignored
        WildcardCase{"README.TXT", "READ*.*", true}, WildcardCase{"READ.ME", "READ*.*", true},
        WildcardCase{"REDO.TXT", "READ*.*", false}, WildcardCase{"AXXB.TXT", "A*Z.TXT", true},
        WildcardCase{"notes.old.txt", "*.TXT", true}, WildcardCase{"NOTES.TXT", "*.TX", false},
        WildcardCase{"CONFIG.SYS", "CONFIG.*", true}, WildcardCase{"CONFIG", "CONFIG.*", true},
        WildcardCase{"CONFIGS.SYS", "CONFIG.*", false}, WildcardCase{"letter.txt", "LETTER.TXT", true},
        WildcardCase{"a-long-host-name.markdown", "*.MARKDOWN", true},
        // "?" is one character, or nothing at the end of a part
        WildcardCase{"A.TXT", "?.TXT", true}, WildcardCase{"AB.TXT", "?.TXT", false},
        WildcardCase{"A.TXT", "??.TXT", true}, WildcardCase{"AB.TXT", "A?B.TXT", false},
        WildcardCase{"NOTES.TX", "*.TX?", true}, WildcardCase{"NOTES.TEXT", "*.TX?", false},
        WildcardCase{".", "?", true}, WildcardCase{"..", "?", false},
        // a leading dot belongs to the name in a pattern too
        WildcardCase{".profile", ".profile", true}, WildcardCase{".profile", ".PROFILE", true},
        WildcardCase{".bashrc.bak", ".bashrc.*", true}, WildcardCase{".profile", "profile", false}),
    [](const auto& p) { return test::spelledCaseName(std::string(p.param.name) + " against " + p.param.pattern); });

TEST(Names, SplitKeepsDotEntriesAndLeadingDotsWhole)
{
    struct Case {
        const char* name;
        const char* base;
        const char* extension;
    };
    // The last dot divides, so a.b.c gives "a.b" and "c", but a dot in first place does not, or
    // .profile would be all extension.
    for (const Case& c : {Case{"README.TXT", "README", "TXT"}, Case{"a.b.c", "a.b", "c"},
                          Case{".profile", ".profile", ""}, Case{"..", "..", ""}, Case{"NAME", "NAME", ""}}) {
        NameParts parts = splitName(c.name);
        EXPECT_EQ(parts.base, c.base) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
}

TEST(Names, FoldedOrderIgnoresCaseButStaysTotal)
{
    EXPECT_TRUE(lessFolded("apple", "BANANA"));
    EXPECT_FALSE(lessFolded("BANANA", "apple"));
    // Exactly one of the two orders must hold. If names differing only in case counted as equal,
    // their sorted order could depend on the order they came in.
    EXPECT_TRUE(lessFolded("README", "readme") != lessFolded("readme", "README"));
    // The length is given so that the view runs past the zero: 4 characters, the zero and "junk"
    // make 9. The result must stop at the zero.
    EXPECT_EQ(asciiz(std::string_view("C:\\A\0junk", 9)), "C:\\A");
}

}  // namespace
}  // namespace vexta
