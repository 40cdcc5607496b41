#ifndef VEXTA_PLATFORM_HOST_KITTYKEYS_H
#define VEXTA_PLATFORM_HOST_KITTYKEYS_H

#include <cstdint>
#include <vector>

#include "platform/host/inputevent.h"
#include "platform/host/inputsequence.h"

namespace vexta {

// The kitty keyboard protocol, CSI key:shifted:base ; modifiers:event ; text u, with its press,
// repeat and release events: keystrokes, and the live shift state from the modifier keys
// themselves and from the modifiers reported with every other key.
class KittyKeyboard {
public:
    void key(const SequenceParameters& parameters, std::vector<InputEvent>& out);

private:
    void characterKey(const SequenceParameters& parameters, uint8_t held, std::vector<InputEvent>& out) const;
    void trackModifiers(unsigned modifierBits, std::vector<InputEvent>& out);
    void reportShift(std::vector<InputEvent>& out);

    unsigned heldModifierKeys_ = 0;  // one bit per key of the modifier-key table
    uint8_t locks_ = 0;              // Caps Lock and Num Lock as last reported
    int reportedShift_ = -1;
};

}  // namespace vexta

#endif
