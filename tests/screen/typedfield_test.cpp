/*
 * Checks a one-line entry field as it is drawn blank, typed into and backspaced. The fixture draws
 * the blank field first and then shows the cursor in it, so each test starts from an empty field
 * with a visible cursor. Tests compare the cells on the screen with the field's own count of typed
 * characters.
 */
#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

#include "screen/typedfield.h"
#include "screen/video.h"
#include "shell.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::TestMachine;
using test::textAt;

// Four cells at row 10 from column 20: three characters fit, the fourth cell holds the cursor
// (glyph 16h).
constexpr FieldShape SHAPE = {10, 20, 4, 'z'};
// The same as FIELD_ATTR but with the top bit set, so the cursor's cell can be told by its
// attribute.
constexpr uint8_t CURSOR_ATTR = 0x87;
constexpr uint8_t FIELD_ATTR = 0x07;

class TypedFieldTest : public ::testing::Test {
protected:
    TypedFieldTest() : field_(machine_.shell(), SHAPE)
    {
        // Differs from both field attributes, so a field wrongly drawn in CurrentAttr would be
        // noticed.
        machine_.shell().video.CurrentAttr = 0x17;
        TypedField::drawBlank(machine_.shell(), SHAPE, true);
        field_.showCursor();
    }

    std::string cells() { return textAt(machine_.pc(), SHAPE.row, SHAPE.firstColumn, SHAPE.cells); }

    TestMachine machine_;
    // Must follow machine_, because it is constructed from that machine's shell.
    TypedField field_;
};

TEST_F(TypedFieldTest, BlankFieldHasTheCursorInItsFirstCellAndTheLineUnderIt)
{
    EXPECT_EQ(cells(), "\x16\0\0\0"s);
    EXPECT_EQ(attrAt(machine_.pc(), SHAPE.row, SHAPE.firstColumn), CURSOR_ATTR);
    EXPECT_TRUE(attrsAre(machine_.pc(), SHAPE.row, SHAPE.firstColumn + 1, 3, FIELD_ATTR));
    EXPECT_EQ(textAt(machine_.pc(), SHAPE.row + 1, SHAPE.firstColumn, SHAPE.cells), std::string(4, '\xC4'));
    EXPECT_EQ(field_.typedCount(), 0);
}

TEST_F(TypedFieldTest, TypesUpToOneLessThanItsCellsAndOnlyCharactersItTakes)
{
    // 0x1F lies just below the space and '{' just above 'z', the limit in SHAPE, so both are
    // refused. 'd' is refused because three characters already fill the field.
    for (uint8_t c : {uint8_t{'a'}, uint8_t{0x1F}, uint8_t{'{'}, uint8_t{'b'}, uint8_t{'c'}, uint8_t{'d'}})
        field_.type(c);
    EXPECT_EQ(field_.typedCount(), 3);
    EXPECT_EQ(cells(), "abc\x16"s);
    EXPECT_TRUE(attrsAre(machine_.pc(), SHAPE.row, SHAPE.firstColumn, 3, FIELD_ATTR));
    EXPECT_EQ(attrAt(machine_.pc(), SHAPE.row, SHAPE.firstColumn + 3), CURSOR_ATTR);
}

TEST_F(TypedFieldTest, BackspaceBlanksTheCursorCellAndStopsAtTheStart)
{
    field_.type('a');
    field_.type('b');
    field_.backspace();
    EXPECT_EQ(field_.typedCount(), 1);
    // The cell the cursor leaves becomes a space, while the last cell, never reached, still holds
    // its zero.
    EXPECT_EQ(cells(), "a\x16 \0"s);
    field_.backspace();
    // One backspace more than there are characters, which must change nothing.
    field_.backspace();
    EXPECT_EQ(field_.typedCount(), 0);
    EXPECT_EQ(cells(), "\x16  \0"s);
}

}  // namespace
}  // namespace vexta
