#include "platform/host/plaintext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexta {
namespace {

// The screen driver's sequences go, split across writes or not; the text stays, byte for byte.
TEST(PlainText, KeepsTheTextAndDropsTheSequences)
{
    struct Case {
        std::vector<std::string> writes;
        std::string text;
    };
    const Case cases[] = {
        {{"\x1b[2J vEXTA\r\n"}, " vEXTA\r\n"},
        {{"a\x1b[1;37;44mb\x1b[0mc"}, "abc"},
        {{"one\x1b", "[3", "1mtwo"}, "onetwo"},
        {{"x\x1b", "7y"}, "xy"},
        {{"a\x1b[", "31;4", "4", "mb", "plain"}, "abplain"},  // writes of no escape inside a sequence
        {{"caf\xc3\xa9 \x1b[K\xdb"}, "caf\xc3\xa9 \xdb"},
        {{""}, ""},
    };
    for (const Case& c : cases) {
        PlainText plain;
        std::string out;
        for (const std::string& write : c.writes) out += plain.filter(write);
        EXPECT_EQ(out, c.text) << c.writes.front();
    }
}

}  // namespace
}  // namespace vexta
