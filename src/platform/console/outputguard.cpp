#include "platform/console/outputguard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/strings/printableword.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

constexpr uint8_t NUL = 0x00;
constexpr uint8_t BEL = 0x07;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t CAN = 0x18;
constexpr uint8_t SUB = 0x1A;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t DEL = 0x7F;
constexpr char32_t REPLACEMENT = 0xFFFD;

// libvterm holds 16 CSI arguments; real sequences use one leader and one intermediate.
constexpr int MAX_SEPARATORS = 15;
constexpr uint32_t MAX_PARAMETER = 65535;
constexpr int MAX_LEADERS = 3;
constexpr int MAX_INTERMEDIATES = 3;
// More repeats than the screen has cells only fill it again: beyond these the count keeps the
// column it ends in, and the emulator's work stays bounded.
constexpr uint32_t MAX_REPEAT = 2000;
constexpr uint32_t REPEAT_PHASE = 80;

// Titles and status requests are short; nothing the console shows needs a longer string.
constexpr size_t MAX_STRING = 1024;

bool isIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

// The emulator ignores these in its ground state, or acts on them (CAN, SUB) only inside a
// sequence, which the guard has already taken apart.
bool passesInGround(uint8_t byte) { return byte != NUL && byte != DEL && byte != CAN && byte != SUB; }

bool validUtf8(char32_t codePoint, int length)
{
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < SMALLEST[length] || codePoint > 0x10FFFF) return false;
    return codePoint < 0xD800 || codePoint > 0xDFFF;
}

// The strings libvterm acts on, and the only ones it is given: the window and icon titles
// (OSC 0, 1, 2) and the status requests it knows (DECRQSS). An unknown request makes it format
// its answer from garbage, and an OSC number of many digits overflows its int.
constexpr std::array<std::string_view, 5> STATUS_REQUESTS = {"P$qm", "P$qr", "P$qs", "P$q q", "P$q\"q"};

bool understoodString(const std::string& sequence)
{
    if (sequence.front() == 'P') return std::ranges::find(STATUS_REQUESTS, sequence) != STATUS_REQUESTS.end();
    size_t digits = sequence.find_first_not_of("0123456789", 1);
    if (digits == std::string::npos) digits = sequence.size();
    if (digits != 2 || digits >= sequence.size() || sequence[digits] != ';') return false;
    return sequence[1] >= '0' && sequence[1] <= '2';
}

// The length of the valid UTF-8 character beyond ASCII that begins the bytes and ends within
// them, and passes as it is (no C1 control); 0 for anything else. Its code point goes to
// codePoint.
size_t wholeCharacter(std::span<const uint8_t> bytes, char32_t& codePoint)
{
    auto decoded = utf8At(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0);
    if (!decoded || decoded->first < 0xA0) return 0;
    codePoint = decoded->first;
    return decoded->second;
}

bool isDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

// Whole units that pass unchanged are found by a scan and copied as they are, as many side by
// side as follow one another in one copy; only the rest, and what a read cut in two, goes
// through the state machine a byte at a time.
void OutputGuard::filter(std::span<const uint8_t> bytes, std::string& out)
{
    out.reserve(out.size() + bytes.size() + 16);
    size_t passed = 0;  // where the bytes that pass as they are and are not yet copied begin
    auto copyPassed = [&](size_t to) {
        out.append(reinterpret_cast<const char*>(bytes.data() + passed), to - passed);
        passed = to;
    };
    for (size_t at = 0; at < bytes.size();) {
        if (state_ == State::Ground && utf8Left_ == 0) {
            size_t run = 0;
            bool asItIs = true;
            if (bytes[at] != ESC)
                run = plainRun(bytes.subspan(at));
            else if (size_t length = wholeControlSequence(bytes.subspan(at), asItIs); length > 0)
                run = length;
            if (run > 0) {
                if (!asItIs) copyPassed(at);
                at += run;
                if (!asItIs) passed = at;
                continue;
            }
        }
        copyPassed(at);
        uint8_t byte = bytes[at++];
        passed = at;
        switch (state_) {
        case State::Ground: ground(byte, out); break;
        case State::Escape: escape(byte, out); break;
        case State::Csi: csi(byte, out); break;
        case State::String: stringByte(byte, out); break;
        case State::StringEscape: stringEscape(byte, out); break;
        }
    }
    copyPassed(bytes.size());
}

// Printable ASCII, the everyday controls and valid characters beyond ASCII pass as they are,
// the bulk of most output. What REP may repeat is the last glyph of the run.
size_t OutputGuard::plainRun(std::span<const uint8_t> bytes)
{
    size_t run = 0;
    size_t length = 0;
    char32_t glyph = 0;
    for (;;) {
        for (uint64_t word; bytes.size() - run >= sizeof word; run += sizeof word) {
            std::memcpy(&word, bytes.data() + run, sizeof word);
            if (!printableWord(word)) break;
            glyph = bytes[run + sizeof word - 1];
        }
        if (run == bytes.size()) break;
        uint8_t byte = bytes[run];
        if (byte >= 0x20 && byte < DEL) {
            glyph = byte;
            ++run;
        } else if (byte >= BEL && byte <= CR) {
            ++run;
        } else if (char32_t character = 0;
                   byte >= 0x80 && (length = wholeCharacter(bytes.subspan(run), character)) > 0) {
            glyph = character;
            run += length;
        } else {
            break;
        }
    }
    if (glyph != 0) repeatable_ = glyph < 0x80 || cp437FromUnicode(glyph).has_value();
    return run;
}

// A control sequence of plain numbers, whole in these bytes, that the guard takes as it is: at
// most one leader, numbers without leading zeros and within bounds, no intermediates, not REP,
// and an SGR that needs no rewriting. Its length, or 0 to take it a byte at a time; asItIs
// false when it is answered here rather than passed on.
size_t OutputGuard::wholeControlSequence(std::span<const uint8_t> bytes, bool& asItIs)
{
    if (bytes.size() < 3 || bytes[1] != '[') return 0;
    size_t at = 2;
    bool leader = bytes[at] >= 0x3C && bytes[at] <= 0x3F;
    if (leader) ++at;
    // The numbers as they are read, for an SGR's check.
    std::array<int, MAX_SEPARATORS + 1> values{};
    size_t separators = 0;
    while (at < bytes.size()) {
        if (bytes[at] == ';') {
            if (++separators > MAX_SEPARATORS) return 0;
            ++at;
            continue;
        }
        if (!isDigit(bytes[at])) break;
        size_t start = at;
        uint32_t value = 0;
        for (; at < bytes.size() && isDigit(bytes[at]) && at - start < 6; ++at) value = value * 10 + (bytes[at] - '0');
        if (value > MAX_PARAMETER || (bytes[start] == '0' && at - start > 1)) return 0;
        values[separators] = static_cast<int>(value);
    }
    if (at == bytes.size() || bytes[at] < 0x40 || bytes[at] >= DEL) return 0;
    char final = static_cast<char>(bytes[at]);
    std::string_view parameters(reinterpret_cast<const char*>(bytes.data()) + 2, at - 2);
    std::span<const int> numbers(values.data(), separators + 1);
    if (!leader && (final == 'b' || (final == 'm' && !sgr_.passesAsIs(numbers)))) return 0;
    asItIs = !answered(parameters, final);
    if (asItIs && (leader || final != 'm')) modes_.controlSequence(parameters, final);  // SGR sets no mode
    return at + 1;
}

void OutputGuard::reset()
{
    toGround();
    utf8Left_ = 0;
    answers_.clear();
}

void OutputGuard::toGround()
{
    state_ = State::Ground;
    sequence_.clear();
    parameters_ = 0;
    leaders_ = 0;
    intermediates_ = 0;
    number_ = 0;
    inNumber_ = false;
    malformed_ = false;
}

void OutputGuard::ground(uint8_t byte, std::string& out)
{
    if (byte >= 0x80) {
        utf8(byte, out);
        return;
    }
    if (utf8Left_ > 0) {  // a character cut short
        utf8Left_ = 0;
        text(REPLACEMENT, out);
    }
    if (byte == ESC) {
        toGround();
        state_ = State::Escape;
    } else if (byte < 0x20 || byte == DEL) {
        if (passesInGround(byte)) out.push_back(static_cast<char>(byte));
    } else {
        text(byte, out);
    }
}

void OutputGuard::utf8(uint8_t byte, std::string& out)
{
    if (byte < 0xC0) {
        if (utf8Left_ == 0) {
            text(REPLACEMENT, out);
            return;
        }
        codePoint_ = codePoint_ << 6 | (byte & 0x3F);
        if (--utf8Left_ == 0) text(validUtf8(codePoint_, utf8Length_) ? codePoint_ : REPLACEMENT, out);
        return;
    }
    if (utf8Left_ > 0) text(REPLACEMENT, out);
    utf8Left_ = 0;
    if (byte < 0xE0)
        codePoint_ = byte & 0x1F, utf8Length_ = 2;
    else if (byte < 0xF0)
        codePoint_ = byte & 0x0F, utf8Length_ = 3;
    else if (byte < 0xF8)
        codePoint_ = byte & 0x07, utf8Length_ = 4;
    else {
        text(REPLACEMENT, out);
        return;
    }
    utf8Left_ = utf8Length_ - 1;
}

// A C1 control as a character has width -1 for libvterm: its cursor would step back off the row.
void OutputGuard::text(char32_t codePoint, std::string& out)
{
    if (codePoint >= 0x80 && codePoint < 0xA0) return;
    appendUtf8(out, codePoint);
    // The code page's glyphs are one cell wide and never combining; of anything else the guard
    // cannot be sure that libvterm gives it a width, and REP of a width of 0 never ends.
    repeatable_ = cp437FromUnicode(codePoint).has_value();
}

// Controls inside an escape or control sequence act at once, as on a terminal; ESC starts the
// sequence again, CAN and SUB abandon it.
bool OutputGuard::control(uint8_t byte, std::string& out)
{
    if (byte >= 0x20 && byte != DEL) return false;
    if (byte == ESC) {
        toGround();
        state_ = State::Escape;
    } else if (byte == CAN || byte == SUB) {
        toGround();
    } else if (byte != NUL && byte != DEL) {
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

// A control acts at once; a byte beyond ASCII ends the sequence unfinished and is text.
bool OutputGuard::interrupts(uint8_t byte, std::string& out)
{
    if (control(byte, out)) return true;
    if (byte < 0x80) return false;
    toGround();
    ground(byte, out);
    return true;
}

void OutputGuard::escape(uint8_t byte, std::string& out)
{
    if (interrupts(byte, out)) return;
    if (isIntermediate(byte)) {
        if (++intermediates_ > MAX_INTERMEDIATES) malformed_ = true;
        if (!malformed_) sequence_.push_back(static_cast<char>(byte));
        return;
    }
    if (intermediates_ == 0) {
        switch (byte) {
        case '[': state_ = State::Csi; return;
        case ']':
        case 'P': startString(static_cast<char>(byte)); return;
        case 'X':
        case '^':
        case '_':
            startString(static_cast<char>(byte));
            stringKind_ = StringKind::Dropped;
            return;
        case '\\': toGround(); return;  // a string terminator with no string
        case 'c':                       // a full reset forgets the last glyph and the pen
            repeatable_ = false;
            sgr_.reset();
            break;
        default: break;
        }
    }
    // libvterm opens a control sequence or a string at these finals even after intermediates.
    bool opensSequence =
        intermediates_ > 0 && std::string_view("[]PX^_\\").find(static_cast<char>(byte)) != std::string_view::npos;
    if (!malformed_ && !opensSequence) {
        if (intermediates_ == 0) modes_.escape(static_cast<char>(byte));
        out.push_back(static_cast<char>(ESC));
        out += sequence_;
        out.push_back(static_cast<char>(byte));
    }
    toGround();
}

void OutputGuard::endNumber()
{
    if (inNumber_ && !malformed_) sequence_ += std::to_string(number_);
    number_ = 0;
    inNumber_ = false;
}

void OutputGuard::csi(uint8_t byte, std::string& out)
{
    if (interrupts(byte, out)) return;
    if (byte >= 0x40) {
        finishCsi(byte, out);
        return;
    }
    if (byte >= '0' && byte <= '9') {
        if (intermediates_ > 0) malformed_ = true;
        number_ = std::min<uint32_t>(number_ * 10 + (byte - '0'), MAX_PARAMETER);
        inNumber_ = true;
        return;
    }
    if (byte == ';' || byte == ':') {
        if (intermediates_ > 0 || ++parameters_ > MAX_SEPARATORS) malformed_ = true;
        endNumber();
        if (!malformed_) sequence_.push_back(static_cast<char>(byte));
        return;
    }
    if (byte >= 0x3C && byte <= 0x3F) {  // a private leader, only at the start
        bool started = inNumber_ || sequence_.size() != static_cast<size_t>(leaders_);
        if (started || ++leaders_ > MAX_LEADERS) malformed_ = true;
        if (!malformed_) sequence_.push_back(static_cast<char>(byte));
        return;
    }
    endNumber();
    if (++intermediates_ > MAX_INTERMEDIATES) malformed_ = true;
    if (!malformed_) sequence_.push_back(static_cast<char>(byte));
}

void OutputGuard::finishCsi(uint8_t final, std::string& out)
{
    endNumber();
    bool repeat = final == 'b' && leaders_ == 0 && intermediates_ == 0;
    if (!malformed_ && answered(sequence_, static_cast<char>(final))) {
        toGround();
        return;
    }
    if (!malformed_ && (!repeat || repeatable_)) {
        if (final == 'm' && leaders_ == 0 && intermediates_ == 0) sequence_ = sgr_.rewrite(sequence_);
        if (repeat) boundRepeat();
        out += "\x1b[";
        out += sequence_;
        out.push_back(static_cast<char>(final));
        if (final == 'p' && sequence_ == "!") {  // a soft reset
            repeatable_ = false;
            sgr_.reset();
        }
        modes_.controlSequence(sequence_, static_cast<char>(final));
    }
    toGround();
}

// A terminal that speaks the kitty keyboard protocol answers its query with the flags in force;
// libvterm does not know it, and a program that waits for the answer would wait in vain.
bool OutputGuard::answered(std::string_view parameters, char final)
{
    if (final != 'u' || parameters != "?") return false;
    answers_ += "\x1b[?" + std::to_string(modes_.modes().kittyFlags) + "u";
    return true;
}

void OutputGuard::boundRepeat()
{
    if (sequence_.empty() || sequence_.find_first_not_of("0123456789") != std::string::npos) return;
    uint32_t count = static_cast<uint32_t>(std::stoul(sequence_));
    if (count > MAX_REPEAT) sequence_ = std::to_string(MAX_REPEAT + (count - MAX_REPEAT) % REPEAT_PHASE);
}

void OutputGuard::startString(char introducer)
{
    toGround();
    state_ = State::String;
    stringKind_ = StringKind::Kept;
    sequence_.push_back(introducer);
}

void OutputGuard::stringByte(uint8_t byte, std::string& out)
{
    if (byte == ESC) {
        state_ = State::StringEscape;
    } else if (byte == BEL) {
        finishString(out);
    } else if (byte == CAN || byte == SUB) {
        toGround();
    } else if (byte >= 0x20 && byte != DEL && stringKind_ == StringKind::Kept) {
        if (sequence_.size() >= MAX_STRING)
            stringKind_ = StringKind::Dropped;
        else
            sequence_.push_back(static_cast<char>(byte));
    }
}

// ESC \ ends the string; ESC and anything else abandons it and begins an escape sequence.
void OutputGuard::stringEscape(uint8_t byte, std::string& out)
{
    if (byte == '\\') {
        finishString(out);
        return;
    }
    toGround();
    state_ = State::Escape;
    escape(byte, out);
}

void OutputGuard::finishString(std::string& out)
{
    bool kept = stringKind_ == StringKind::Kept && understoodString(sequence_);
    if (kept) {
        out.push_back(static_cast<char>(ESC));
        out += sequence_;
        out += "\x1b\\";
    }
    toGround();
}

}  // namespace vexta
