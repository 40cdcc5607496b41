#ifndef VEXTA_PLATFORM_CONSOLE_OUTPUTGUARD_H
#define VEXTA_PLATFORM_CONSOLE_OUTPUTGUARD_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/programmodes.h"
#include "platform/console/sgrextras.h"

namespace vexta {

// What a program writes to the console, made safe for the terminal emulator before it gets
// there. libvterm 0.1.4 trusts its input: a C1 control as UTF-8 moves its cursor off the row, a
// CSI with more than 16 parameters writes past its argument array, REP with nothing to repeat
// never ends, and a string broken by controls makes it read past the buffer. The guard passes
// only whole, well-formed units (a character, a control, a complete sequence), so the emulator's
// parser is back in its ground state after every call:
// - UTF-8 is decoded and encoded again; what is not UTF-8 shows as U+FFFD, C1 controls go.
// - CSI keeps at most 16 parameters of at most 65535 each, a few leader and intermediate bytes;
//   REP only follows a character known to be one cell wide, and repeats at most about a screen.
// - Titles (OSC 0-2) and the status requests libvterm knows (DCS $q) arrive whole and short,
//   without controls; every other string goes.
// Anything malformed or beyond these bounds is dropped.
class OutputGuard {
public:
    // The safe form of these bytes, added to out; a sequence not yet complete waits for the next
    // call.
    void filter(std::span<const uint8_t> bytes, std::string& out);
    std::string filter(std::span<const uint8_t> bytes)
    {
        std::string out;
        filter(bytes, out);
        return out;
    }
    // Forgets a sequence left unfinished, so what comes next starts afresh.
    void reset();
    // The input modes the sequences passed so far have set; forgotten with the program.
    const InputModes& modes() const { return modes_.modes(); }
    void resetModes() { modes_.reset(); }
    // The answers to the program's queries of its modes that the emulator does not know (the
    // kitty keyboard flags, CSI ? u), since they were last taken: the console gives them.
    std::string takeAnswers() { return std::exchange(answers_, {}); }

private:
    enum class State : uint8_t { Ground, Escape, Csi, String, StringEscape };
    enum class StringKind : uint8_t { Kept, Dropped };

    size_t plainRun(std::span<const uint8_t> bytes);
    size_t wholeControlSequence(std::span<const uint8_t> bytes, bool& asItIs);
    void ground(uint8_t byte, std::string& out);
    void utf8(uint8_t byte, std::string& out);
    void text(char32_t codePoint, std::string& out);
    void escape(uint8_t byte, std::string& out);
    void csi(uint8_t byte, std::string& out);
    void stringByte(uint8_t byte, std::string& out);
    void stringEscape(uint8_t byte, std::string& out);
    bool control(uint8_t byte, std::string& out);
    bool interrupts(uint8_t byte, std::string& out);
    void finishCsi(uint8_t final, std::string& out);
    bool answered(std::string_view parameters, char final);
    void finishString(std::string& out);
    void boundRepeat();
    void endNumber();
    void startString(char introducer);
    void toGround();

    State state_ = State::Ground;
    // UTF-8 being decoded.
    char32_t codePoint_ = 0;
    int utf8Left_ = 0;
    int utf8Length_ = 0;
    // The sequence being collected: intermediates, then parameters for CSI, content for strings.
    std::string sequence_;
    int parameters_ = 0;
    int leaders_ = 0;
    int intermediates_ = 0;
    uint32_t number_ = 0;
    bool inNumber_ = false;
    bool malformed_ = false;
    StringKind stringKind_ = StringKind::Dropped;
    // The emulator repeats its last glyph for REP: safe only when that glyph is one cell wide.
    bool repeatable_ = false;
    ProgramModes modes_;
    std::string answers_;
    SgrExtras sgr_;
};

}  // namespace vexta

#endif
