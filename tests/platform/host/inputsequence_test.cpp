/*
 * Raw terminal input is scanned without turning it into keys. scanInput looks at the front of a
 * byte span and reports whether a sequence there is complete, partial or broken, how many bytes it
 * covers and what it consists of. The numbers inside a sequence are read by SequenceParameters,
 * which is tested through a scan and also on its own with bare parameter text.
 */
#include "platform/host/inputsequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexta {
namespace {

using Kind = InputSequence::Kind;
using Status = ScanStatus;

// The span borrows the string's bytes, so the string must outlive each use of it. A literal passed
// here makes a temporary string that lasts until the end of the full expression.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// How far the front of the input reaches, and whether it is whole, unfinished or broken.
TEST(ScanInput, TellsCompletePartialAndBrokenApart)
{
    struct Case {
        const char* name;
        std::string bytes;
        Status status;
        // For a broken sequence this is the part to give up: "csi broken by esc" stops at 5 bytes,
        // so the second ESC is left to open a sequence of its own.
        size_t length;
        // The defaults let broken rows end after the length. The complete glyph row also leaves
        // final out, and is therefore checked to report 0.
        Kind kind = Kind::Control;  // complete and partial scans
        uint8_t final = 0;          // complete scans
    };
    // Trailing bytes in a row, such as the 'x' in "csi", show that the scan stops at the end of
    // the first sequence. ESC ESC is complete after one byte, since the second ESC may begin
    // something else.
    const std::vector<Case> cases = {
        {"letter", "ab", Status::Complete, 1, Kind::Character, 'a'},
        {"control character", "\x03", Status::Complete, 1, Kind::Control, 0x03},
        {"utf-8", "\xc3\xa9z", Status::Complete, 2, Kind::Glyph},
        {"utf-8 cut off", "\xe2\x94", Status::Partial, 2, Kind::Glyph},
        {"utf-8 broken by a letter", "\xc3x", Status::Broken, 1},
        {"never a lead byte", "\xff", Status::Broken, 1},
        {"lone esc", "\x1b", Status::Partial, 1, Kind::Esc},
        {"esc before esc", "\x1b\x1b", Status::Complete, 1, Kind::Esc, 0x1B},
        {"esc before a control character", "\x1b\x01", Status::Complete, 1, Kind::Esc, 0x1B},
        {"alt prefix", "\x1bx", Status::Complete, 2, Kind::Prefixed, 'x'},
        {"alt prefix with DEL", "\x1b\x7f", Status::Complete, 2, Kind::Prefixed, 0x7F},
        {"csi opened", "\x1b[", Status::Partial, 2, Kind::Csi},
        {"csi in its parameters", "\x1b[1;5", Status::Partial, 5, Kind::Csi},
        {"csi", "\x1b[1;5Ax", Status::Complete, 6, Kind::Csi, 'A'},
        {"csi broken by esc", "\x1b[1;5\x1b[B", Status::Broken, 5},
        {"csi with an intermediate", "\x1b[2 q", Status::Complete, 5, Kind::Csi, 'q'},
        {"csi intermediate then a parameter byte", "\x1b[2 5q", Status::Broken, 4},
        {"rxvt shift ends in dollar", "\x1b[2$", Status::Complete, 4, Kind::Csi, '$'},
        {"reply with a marker", "\x1b[?62;22c", Status::Complete, 9, Kind::Csi, 'c'},
        {"linux function key", "\x1b[[Ax", Status::Complete, 4, Kind::LinuxFunction, 'A'},
        {"linux function key cut off", "\x1b[[", Status::Partial, 3, Kind::LinuxFunction},
        {"linux sequence of no key", "\x1b[[Z", Status::Broken, 3},
        {"ss3 opened", "\x1bO", Status::Partial, 2, Kind::Ss3},
        {"ss3 with a modifier", "\x1bO5R", Status::Complete, 4, Kind::Ss3, 'R'},
        {"ss3 broken by a separator", "\x1bO;", Status::Broken, 2},
    };
    for (const Case& c : cases) {
        Scan scan = scanInput(bytesOf(c.bytes));
        EXPECT_EQ(scan.status, c.status) << c.name;
        EXPECT_EQ(scan.length, c.length) << c.name;
        // The kind of a broken scan is left open: those rows hold only the default value.
        if (c.status == Status::Broken) continue;
        EXPECT_EQ(scan.sequence.kind, c.kind) << c.name;
        // A partial scan has not reached its final byte yet, so there is nothing to compare.
        if (c.status == Status::Complete) {
            EXPECT_EQ(scan.sequence.final, c.final) << c.name;
        }
    }
}

TEST(ScanInput, KeepsMarkerIntermediatesAndGlyph)
{
    // The temporary string is gone after this statement, so what is read from reply below must not
    // point into its bytes.
    Scan reply = scanInput(bytesOf("\x1b[<0;7;6M"));
    EXPECT_EQ(reply.sequence.marker, '<');
    EXPECT_FALSE(reply.sequence.intermediates);
    // The marker must not disturb the numbers: the places hold 0, 7 and 6, and place 2 is the
    // last.
    EXPECT_EQ(reply.sequence.parameters.value(2, 0, -1), 6);
    EXPECT_TRUE(scanInput(bytesOf("\x1b[2 q")).sequence.intermediates);
    // The dollar here is the final byte of an rxvt key, so it must not count as an intermediate as
    // well.
    EXPECT_FALSE(scanInput(bytesOf("\x1b[2$")).sequence.intermediates);
    // E2 94 8C carries the bits 2, 14h and 0Ch, which join to 250Ch.
    EXPECT_EQ(scanInput(bytesOf("\xe2\x94\x8c")).sequence.glyph, U'\u250C');
    EXPECT_EQ(scanInput(bytesOf("\xf0\x9f\x98\x80")).sequence.glyph, U'\U0001F600');
}

// Fields by ';', sub-fields by ':', an empty place or one never sent gives the default; places
// beyond the fixed array are not kept and disturb none that are.
TEST(SequenceParameters, ReadFieldsAndSubFieldsIntoFixedPlaces)
{
    struct Place {
        size_t field, sub;
        int value;  // -1: the default
    };
    struct Case {
        const char* name;
        std::string text;
        size_t fields;
        std::vector<Place> places;
    };
    std::string twenty;
    // The text ends in a separator, which opens a 21st field. The kept places hold 1 to 16, and
    // the count stays at FIELDS.
    for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + ";";
    // Four semicolons make five fields, even with nothing between them. Twenty nines would
    // overflow an int, so the number is held at 9,999,999. In the last row the sub-fields 5 and 6
    // belong to a field that is not kept, and must not land beside the 16 in place 15.
    const std::vector<Case> cases = {
        {"nothing", "", 1, {{0, 0, -1}, {1, 0, -1}}},
        {"two fields", "1;5", 2, {{0, 0, 1}, {1, 0, 5}, {0, 1, -1}, {2, 0, -1}}},
        {"kitty key", "97:65;2:3;65", 3, {{0, 0, 97}, {0, 1, 65}, {1, 0, 2}, {1, 1, 3}, {2, 0, 65}, {2, 1, -1}}},
        {"empty sub-field", "97::113", 1, {{0, 1, -1}, {0, 2, 113}}},
        {"only separators", ";;;;::", 5, {{0, 0, -1}, {4, 0, -1}, {4, 2, -1}}},
        {"zero is a value", "0;00", 2, {{0, 0, 0}, {1, 0, 0}}},
        {"a number stops growing", "99999999999999999999", 1, {{0, 0, 9'999'999}}},
        {"fields beyond the last place", twenty, SequenceParameters::FIELDS, {{15, 0, 16}, {16, 0, -1}}},
        {"sub-fields beyond the last place", "1:2:3:4:5:6", 1, {{0, 3, 4}, {0, 4, -1}}},
        {"sub-fields of a field not kept",
         twenty + "17:5:6",
         SequenceParameters::FIELDS,
         {{15, 0, 16}, {15, 1, -1}, {15, 2, -1}}},
    };
    for (const Case& c : cases) {
        SequenceParameters parameters(bytesOf(c.text));
        EXPECT_EQ(parameters.fields(), c.fields) << c.name;
        // A default of -1 cannot be written in digits, so an empty place is told apart from a zero
        // that was sent.
        for (const Place& place : c.places)
            EXPECT_EQ(parameters.value(place.field, place.sub, -1), place.value)
                << c.name << " at " << place.field << ":" << place.sub;
    }
}

}  // namespace
}  // namespace vexta
