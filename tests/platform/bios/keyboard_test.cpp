/*
 * Puts keys into the emulated BIOS keyboard in both ways it has, store for a finished word and
 * type for a host keystroke, and takes them out with read. The ring's head and tail live in the
 * BIOS data area, where some tests set them directly, as a DOS program could, and expect the
 * keyboard to follow. The last test leaves the ring aside and compares the words of single
 * keystrokes.
 */
#include <gtest/gtest.h>

#include "platform/bios/bda.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/scancodes.h"

namespace vexta {
namespace {

class RingBuffer : public ::testing::Test {
protected:
    BiosDataArea bda;
    BiosKeyboard keyboard{bda};

    uint16_t head() const { return bda.word(bda::KEYBOARD_HEAD); }
    uint16_t tail() const { return bda.word(bda::KEYBOARD_TAIL); }
};

TEST_F(RingBuffer, HoldsFifteenKeysAndRefusesTheSixteenth)
{
    for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.store(static_cast<uint16_t>(0x1E00 + i))) << i;
    EXPECT_FALSE(keyboard.store(0x3000));
    // Fifteen words of two bytes move the tail from 1Eh to 3Ch, the last of the 16 places. That
    // one stays free: filling it would bring the tail back to the head, which means empty.
    EXPECT_EQ(tail(), 0x003C);
    for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(keyboard.read(), 0x1E00 + i);
    EXPECT_FALSE(keyboard.ready());
}

TEST_F(RingBuffer, PointersWrapFrom3EhTo1Eh)
{
    // Equal pointers make an empty ring, here standing at its last place. The word goes to 3Ch,
    // and the tail moves to 1Eh, not to 3Eh.
    bda.setWord(bda::KEYBOARD_HEAD, 0x003C);
    bda.setWord(bda::KEYBOARD_TAIL, 0x003C);
    EXPECT_TRUE(keyboard.store(0x1C0D));
    EXPECT_EQ(tail(), 0x001E);
    EXPECT_EQ(bda.word(0x003C), 0x1C0D);
    EXPECT_EQ(keyboard.peek(), 0x1C0D);
    EXPECT_EQ(keyboard.read(), 0x1C0D);
    EXPECT_EQ(head(), 0x001E);
}

TEST_F(RingBuffer, APasteLongerThanTheRingLosesNothing)
{
    std::string text = "the quick brown fox jumps over the lazy dog";
    // The text has 43 characters and the ring room for 15, so the others wait in the host queue
    // and move up as keys are read.
    for (char c : text) keyboard.type(typedCharacter(static_cast<uint8_t>(c)));
    std::string read;
    while (keyboard.ready()) read.push_back(static_cast<char>(keyboard.read() & 0xFF));
    EXPECT_EQ(read, text);
}

TEST_F(RingBuffer, EmptyingTheRingEmptiesTheHostQueueToo)
{
    for (int i = 0; i < 40; ++i) keyboard.type(typedCharacter('x'));
    bda.setWord(bda::KEYBOARD_TAIL, head());  // the system's flush
    // Of the 40 keys 25 did not fit the ring. If they survived the flush they would fill it again,
    // and the read below would give an x instead of the y.
    EXPECT_FALSE(keyboard.ready());
    EXPECT_FALSE(keyboard.pending());
    keyboard.type(typedCharacter('y'));
    EXPECT_EQ(keyboard.read(), typedCharacter('y').word());
}

TEST_F(RingBuffer, KeysTheSystemStoresItselfAreReadInOrderAfterTypedOnes)
{
    keyboard.type(typedCharacter('a'));
    EXPECT_TRUE(keyboard.store(0x2F76));
    EXPECT_EQ(keyboard.read(), typedCharacter('a').word());
    EXPECT_EQ(keyboard.read(), 0x2F76);
    EXPECT_FALSE(keyboard.ready());
}

TEST_F(RingBuffer, WithoutLiveShiftStateTheModifiersFollowTheHeadKeystroke)
{
    bda.setByte(bda::SHIFT_STATE, bda::NUM_LOCK);
    keyboard.type(altLetter('m'));
    keyboard.type(typedCharacter('q'));
    EXPECT_EQ(bda.byte(bda::SHIFT_STATE), bda::NUM_LOCK | bda::ALT);
    // An Alt letter has no character: the low byte is 0 and the high byte, 32h, is the scan code
    // of M.
    EXPECT_EQ(keyboard.read(), 0x3200);
    // The head is now the plain q, so Alt is gone, while Num Lock, which belongs to no keystroke,
    // stays.
    EXPECT_EQ(bda.byte(bda::SHIFT_STATE), bda::NUM_LOCK);
    keyboard.read();
    EXPECT_EQ(bda.byte(bda::SHIFT_STATE), bda::NUM_LOCK);
}

TEST_F(RingBuffer, LiveShiftStateIsLeftAsTheHostReportsIt)
{
    keyboard.setLiveShiftState(bda::CTRL);
    keyboard.type(altLetter('m'));
    // Once the host reports its shift keys, the Alt of a typed keystroke no longer changes the
    // byte.
    EXPECT_EQ(bda.byte(bda::SHIFT_STATE), bda::CTRL);
}

TEST_F(RingBuffer, InsertTogglesOnEachPress)
{
    keyboard.toggleInsert();
    EXPECT_EQ(bda.byte(bda::SHIFT_STATE) & bda::INSERT, bda::INSERT);
    keyboard.toggleInsert();
    EXPECT_EQ(bda.byte(bda::SHIFT_STATE) & bda::INSERT, 0);
}

struct KeyCase {
    Keystroke key;
    uint16_t word;
};

TEST(BiosKeystrokes, AreTheWordsTheBiosGives)
{
    // The high byte is the scan code, the low byte the character: a and A share 1Eh and differ in
    // 61h and 41h. Ctrl-C keeps the scan code of C with character 3, and keys without a character
    // have 0.
    const KeyCase cases[] = {
        {typedCharacter('a'), 0x1E61},   {typedCharacter('A'), 0x1E41},
        {typedCharacter('z'), 0x2C7A},   {typedCharacter('1'), 0x0231},
        {typedCharacter('!'), 0x0221},   {typedCharacter(' '), 0x3920},
        {typedCharacter('\\'), 0x2B5C},  {ctrlLetter('c'), 0x2E03},
        {altLetter('x'), 0x2D00},        {functionKey(1), 0x3B00},
        {functionKey(10), 0x4400},       {functionKey(1, bda::ALT), 0x6800},
        {namedKey(scan::ENTER), 0x1C0D}, {namedKey(scan::ESC), 0x011B},
        {namedKey(scan::UP), 0x4800},    {namedKey(scan::BACKSPACE), 0x0E08},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(c.key.word(), c.word) << std::hex << c.word;
}

}  // namespace
}  // namespace vexta
