/*
 * Holds the code map, CODE-MAP.md, against the files really present under src/. namedFiles turns
 * the map's table rows into a set of paths, the directory walk gives a second set, and the two are
 * compared in both directions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace vexta {
namespace {

namespace fs = std::filesystem;

// The files a line of the code map names: `a/b.{h,cpp}` stands for the header and its source.
std::set<std::string> namedFiles(const std::string& map)
{
    std::set<std::string> named;
    // The bar must open the line and the name stand in backquotes, so headings and running text
    // are passed over.
    const std::regex entry(R"(^\| `([^`]+)` \|)", std::regex::multiline);
    for (auto it = std::sregex_iterator(map.begin(), map.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string file = (*it)[1];
        const std::string pair = ".{h,cpp}";
        if (file.ends_with(pair)) {
            // `a/b.{h,cpp}` has 11 characters; less the 8 of the ending, "a/b" is left.
            std::string stem = file.substr(0, file.size() - pair.size());
            named.insert(stem + ".h");
            named.insert(stem + ".cpp");
        } else {
            named.insert(file);
        }
    }
    return named;
}

TEST(CodeMap, TheMapOfPairsStandsForBothFiles)
{
    EXPECT_EQ(namedFiles("| `a/b.{h,cpp}` | x |\n| `c.h` | y |\nnot | `d.h` |\n"),
              (std::set<std::string>{"a/b.cpp", "a/b.h", "c.h"}));
}

// The map names every file of src/ and no file that is not there.
TEST(CodeMap, NamesEveryFileOfTheSourceTreeAndNoOther)
{
    std::ifstream in(fs::path(VEXTA_SOURCE_DIR) / "CODE-MAP.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::set<std::string> named = namedFiles(text.str());
    const fs::path src = fs::path(VEXTA_SOURCE_DIR) / "src";
    std::set<std::string> present;
    // Paths are taken relative to src/ and with forward slashes, the form the map is written in.
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(src))
        if (file.is_regular_file()) present.insert(fs::relative(file.path(), src).generic_string());
    // EXPECT, not ASSERT, so that one run reports every difference.
    for (const std::string& file : present) EXPECT_TRUE(named.contains(file)) << file << " is not in CODE-MAP.md";
    for (const std::string& file : named)
        EXPECT_TRUE(present.contains(file)) << "CODE-MAP.md names " << file << ", which src/ lacks";
}

}  // namespace
}  // namespace vexta
