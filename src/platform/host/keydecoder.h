#ifndef VEXTA_PLATFORM_HOST_KEYDECODER_H
#define VEXTA_PLATFORM_HOST_KEYDECODER_H

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host/inputevent.h"
#include "platform/host/inputsequence.h"
#include "platform/host/kittykeys.h"

namespace vexta {

// Terminal input to BIOS keystrokes: UTF-8 text, control characters, xterm and VT220 sequences,
// the Linux console's, and the kitty keyboard protocol with press, repeat and release events.
// Each sequence is scanned first and then decided; bytes of an unfinished one are held until
// more arrive, and expire() decides what they were when no more came (a lone ESC is the Esc key).
class KeyDecoder {
public:
    // Outside a UTF-8 locale a byte from 80h up is a key typed with Alt, as xterm sends it
    // with its eightBitInput (the meta bit), where it does not send ESC first.
    void setEightBitMeta(bool on) { eightBitMeta_ = on; }

    void feed(std::span<const uint8_t> bytes, std::vector<InputEvent>& out);
    void feed(std::string_view bytes, std::vector<InputEvent>& out);
    bool pending() const { return !held_.empty(); }
    void expire(std::vector<InputEvent>& out);

    // The bytes cut into the keys they encode, each with the BIOS keystroke it stands for (0 for
    // none): for bytes that go on as they came, where a few keys may be replaced.
    struct RawKey {
        std::string_view bytes;
        uint16_t keystroke = 0;
    };
    static std::vector<RawKey> splitKeys(std::string_view bytes);

private:
    size_t decodeNext(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out);
    void decide(const InputSequence& sequence, std::vector<InputEvent>& out);
    void decideCsi(const InputSequence& sequence, std::vector<InputEvent>& out);

    std::vector<uint8_t> held_;  // keeps its capacity: holding bytes allocates only as it grows
    KittyKeyboard kitty_;
    bool eightBitMeta_ = false;
};

}  // namespace vexta

#endif
