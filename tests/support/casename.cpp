/*
 * Turns free text into names for parameterised cases. spelledCaseName swaps the characters listed
 * in SPELLINGS for words, then passes the result to caseName, which drops whatever is not an ASCII
 * letter or digit.
 */
#include "support/casename.h"

#include <algorithm>
#include <iterator>

namespace vexta::test {

namespace {

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct Spelling {
    char c;
    std::string_view word;
};
// clang-format off
constexpr Spelling SPELLINGS[] = {{'*', " star "}, {'?', " query "}, {'.', " dot "}, {'\\', " backslash "}, {':', " colon "}};
// clang-format on

}  // namespace

// "*.*" becomes " star  dot  star "; the spaces around each word make caseName start a new capital
// there.
std::string spelledCaseName(std::string_view text)
{
    std::string spelled;
    for (char c : text) {
        auto spelling =
            std::find_if(std::begin(SPELLINGS), std::end(SPELLINGS), [c](const Spelling& s) { return s.c == c; });
        if (spelling != std::end(SPELLINGS))
            spelled += spelling->word;
        else
            spelled += c;
    }
    return caseName(spelled);
}

std::string caseName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        if (!isLetterOrDigit(c)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? upper(c) : c;
        wordStart = false;
    }
    // Text without a letter or digit, such as "--", would otherwise give an empty name.
    return name.empty() ? "Empty" : name;
}

}  // namespace vexta::test
