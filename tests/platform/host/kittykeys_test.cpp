#include "platform/host/kittykeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/bda.h"

namespace vexta {
namespace {

// The shift state last reported after the keys' parameters, one "CSI … u" each; -1 for none.
int shiftAfter(const std::vector<std::string>& keys)
{
    KittyKeyboard keyboard;
    std::vector<InputEvent> events;
    for (const std::string& text : keys)
        keyboard.key(SequenceParameters(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), events);
    int shift = -1;
    for (const InputEvent& event : events)
        if (event.kind == InputEvent::Kind::ShiftState) shift = event.shift;
    return shift;
}

// The modifiers sent with an ordinary key correct the keys held: each modifier's keys are let
// go when it is missing, and its first key is held when it is there but none of its keys is.
TEST(KittyKeyboard, OrdinaryKeysCorrectTheModifierKeysHeld)
{
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int shift;
    };
    const std::vector<Case> cases = {
        {"shift reported with no shift key seen holds the left one", {"97;2"}, bda::LEFT_SHIFT},
        {"a held right shift stays the one held", {"57447;2", "65;2"}, bda::RIGHT_SHIFT},
        {"a right shift whose release was missed", {"57447;2", "97"}, 0},
        {"ctrl reported holds a ctrl", {"99;5"}, bda::CTRL},
        {"a held right ctrl stays", {"57448;5", "99;5"}, bda::CTRL},
        {"alt reported holds an alt", {"109;3"}, bda::ALT},
        {"a right alt whose release was missed", {"57449;3", "97"}, 0},
        {"ctrl and alt held, a key with ctrl alone lets alt go", {"57442;5", "57443;7", "99;5"}, bda::CTRL},
        {"both shifts held, a key with shift keeps both",
         {"57441;2", "57447;2", "65;2"},
         bda::LEFT_SHIFT | bda::RIGHT_SHIFT},
        {"caps lock comes with every key", {"97;65"}, bda::CAPS_LOCK},
    };
    for (const Case& c : cases) EXPECT_EQ(shiftAfter(c.keys), c.shift) << c.name;
}

}  // namespace
}  // namespace vexta
