#ifndef VEXTA_PLATFORM_HOST_INPUTSEQUENCE_H
#define VEXTA_PLATFORM_HOST_INPUTSEQUENCE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vexta {

// The numbers of a CSI or SS3 sequence: fields split by ';', sub-fields by ':'. Fixed in size,
// so scanning a sequence allocates nothing; what lies beyond the last place is not kept (no key
// reads that far).
class SequenceParameters {
public:
    static constexpr size_t FIELDS = 16;
    static constexpr size_t SUBFIELDS = 4;

    SequenceParameters() : SequenceParameters(std::span<const uint8_t>()) {}
    explicit SequenceParameters(std::span<const uint8_t> text);

    // The number in that place; `otherwise` when it is empty or was never sent.
    int value(size_t field, size_t sub, int otherwise) const;
    size_t fields() const { return fields_; }

private:
    static constexpr int EMPTY = -1;
    void open(size_t field, size_t sub);

    std::array<std::array<int, SUBFIELDS>, FIELDS> values_{};
    std::array<uint8_t, FIELDS> subfields_{};
    size_t fields_ = 0;
};

// What the front of the input is: complete (its bytes are known), partial (it may go on, so
// wait for more) or broken (not a valid sequence: its bytes so far are dropped and the byte that
// broke it is read on its own).
enum class ScanStatus { Complete, Partial, Broken };

struct InputSequence {
    enum class Kind {
        Control,        // a C0 control character or DEL
        Character,      // a printable ASCII character
        Glyph,          // a UTF-8 character
        Esc,            // ESC before something that does not continue it
        Prefixed,       // ESC and one character (Alt with a key)
        Csi,            // ESC [ marker parameters intermediates final
        Ss3,            // ESC O digits final
        LinuxFunction,  // ESC [ [ letter: the Linux console's F1 to F5
    };
    Kind kind = Kind::Control;
    uint8_t final = 0;           // the byte itself, ESC's follower, or the sequence's last byte
    uint8_t marker = 0;          // CSI: one of < = > ? before the parameters
    bool intermediates = false;  // CSI: bytes 20h to 2Fh before the final byte
    char32_t glyph = 0;
    SequenceParameters parameters{};
};

struct Scan {
    ScanStatus status = ScanStatus::Complete;
    size_t length = 0;  // complete: the sequence; partial: every byte given; broken: bytes to drop
    InputSequence sequence;
};

// One key, sequence or character from the front of the bytes (never empty).
Scan scanInput(std::span<const uint8_t> bytes);

}  // namespace vexta

#endif
