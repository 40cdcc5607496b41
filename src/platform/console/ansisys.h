#ifndef VEXTA_PLATFORM_CONSOLE_ANSISYS_H
#define VEXTA_PLATFORM_CONSOLE_ANSISYS_H

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace vexta {

// A key as a reassignment names it: a character code, or 0 followed by an extended code (the
// scan code of F-keys and cursor keys).
struct AnsiKey {
    bool extended = false;
    uint8_t code = 0;
    auto operator<=>(const AnsiKey&) const = default;
};

inline constexpr AnsiKey F4_KEY{true, 0x3E};

// The ANSI.SYS console driver's own part of the byte stream. ESC[2J also homes the cursor, as
// the driver's does and an xterm's does not; ESC[...p key reassignments are taken out and
// kept. Everything else passes to the terminal emulator as written. Sequences may arrive split
// over several writes.
class AnsiSys {
public:
    // The bytes for the emulator that these bytes of DOS output give.
    std::string filter(std::span<const uint8_t> bytes);

    // What a reassigned key produces: characters, and 0 followed by a code for extended keys.
    const std::string* assignment(AnsiKey key) const;
    const std::map<AnsiKey, std::string>& assignments() const { return assignments_; }

private:
    enum class State { Text, Escape, Csi, Quoted };
    void finishSequence(std::string& out, char final);
    void reassign();

    State state_ = State::Text;
    std::string sequence_;  // the escape sequence read so far
    std::map<AnsiKey, std::string> assignments_;
};

}  // namespace vexta

#endif
