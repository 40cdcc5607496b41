/*
 * Splits raw terminal input into keys, escape sequences and characters, one per call and without
 * keeping state between calls. The first byte picks the scanner, and the byte after ESC picks the
 * one for the sequence. A partial result means the caller must come again with the same bytes and
 * more behind them. In a broken one the length stops short of the byte that did not fit, so that
 * byte starts the next scan, except for a bad UTF-8 lead byte, which is itself dropped.
 */
#include "platform/host/inputsequence.h"

namespace vexta {

namespace {

constexpr uint8_t ESC = 0x1B;
// Numbers stop growing here: no key or report needs more, and none can overflow.
constexpr int LARGEST_NUMBER = 1'000'000;

bool isParameterByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isMarker(uint8_t byte) { return byte >= '<' && byte <= '?'; }
bool isDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

Scan complete(size_t length, InputSequence sequence) { return {ScanStatus::Complete, length, sequence}; }
Scan partial(std::span<const uint8_t> bytes, InputSequence::Kind kind)
{
    return {ScanStatus::Partial, bytes.size(), InputSequence{.kind = kind}};
}
Scan broken(size_t length) { return {ScanStatus::Broken, length, {}}; }

// ESC followed by one of these is Alt with that key; before anything else ESC stands alone.
bool isPrefixable(uint8_t byte)
{
    return (byte >= 0x20 && byte <= 0x7E) || byte == 0x7F || byte == 0x08 || byte == 0x0D || byte == 0x09;
}

Scan scanLinuxFunction(std::span<const uint8_t> bytes)
{
    if (bytes.size() == 3) return partial(bytes, InputSequence::Kind::LinuxFunction);
    uint8_t letter = bytes[3];
    // The three bytes ESC [ [ are dropped and the fourth is left to be read afresh.
    if (letter < 'A' || letter > 'E') return broken(3);
    return complete(4, {.kind = InputSequence::Kind::LinuxFunction, .final = letter});
}

Scan scanCsi(std::span<const uint8_t> bytes)
{
    if (bytes.size() == 2) return partial(bytes, InputSequence::Kind::Csi);
    if (bytes[2] == '[') return scanLinuxFunction(bytes);
    size_t at = 2;
    uint8_t marker = 0;
    // A marker counts only in first place; further on, such a byte passes as a parameter byte and
    // adds nothing to the numbers.
    if (isMarker(bytes[at])) marker = bytes[at++];
    size_t parametersStart = at;
    while (at < bytes.size() && isParameterByte(bytes[at])) ++at;
    size_t parametersEnd = at;
    // rxvt ends its shifted keys with '$', which is otherwise an intermediate byte.
    bool rxvtShift = at < bytes.size() && bytes[at] == '$' && marker == 0;
    // ESC [ 3 $ is therefore complete at four bytes. Waiting for a final byte after the '$' would
    // swallow the next key. After a marker, '$' stays an intermediate byte.
    if (!rxvtShift)
        while (at < bytes.size() && isIntermediateByte(bytes[at])) ++at;
    if (at == bytes.size()) return partial(bytes, InputSequence::Kind::Csi);
    // For ESC [ 1 ESC this drops three bytes, and the second ESC can begin a sequence of its own.
    if (!rxvtShift && !isFinalByte(bytes[at])) return broken(at);
    return complete(at + 1, {.kind = InputSequence::Kind::Csi,
                             .final = bytes[at],
                             .marker = marker,
                             .intermediates = at > parametersEnd && !rxvtShift,
                             .parameters =
                                 SequenceParameters(bytes.subspan(parametersStart, parametersEnd - parametersStart))});
}

Scan scanSs3(std::span<const uint8_t> bytes)
{
    size_t at = 2;
    while (at < bytes.size() && isDigit(bytes[at])) ++at;
    if (at == bytes.size()) return partial(bytes, InputSequence::Kind::Ss3);
    if (!isFinalByte(bytes[at])) return broken(at);
    return complete(at + 1, {.kind = InputSequence::Kind::Ss3,
                             .final = bytes[at],
                             .parameters = SequenceParameters(bytes.subspan(2, at - 2))});
}

Scan scanEscape(std::span<const uint8_t> bytes)
{
    if (bytes.size() == 1) return partial(bytes, InputSequence::Kind::Esc);
    uint8_t next = bytes[1];
    // '[' and 'O' are prefixable too, so they must be tested before the Alt case.
    if (next == '[') return scanCsi(bytes);
    if (next == 'O') return scanSs3(bytes);
    if (isPrefixable(next)) return complete(2, {.kind = InputSequence::Kind::Prefixed, .final = next});
    // Takes ESC alone: in ESC ESC [ A the second ESC still begins the cursor key.
    return complete(1, {.kind = InputSequence::Kind::Esc, .final = ESC});
}

size_t utf8Length(uint8_t lead)
{
    // C0h and C1h could only begin overlong forms, and leads above F4h lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

Scan scanUtf8(std::span<const uint8_t> bytes)
{
    size_t length = utf8Length(bytes[0]);
    if (length == 0) return broken(1);  // not a lead byte
    // The shift leaves the lead's payload bits: 1Fh, 0Fh or 07h for 2, 3 or 4 bytes. C3h A9h gives
    // 03h, then 03h << 6 | 29h = E9h.
    char32_t glyph = bytes[0] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return partial(bytes, InputSequence::Kind::Glyph);
        if ((bytes[i] & 0xC0) != 0x80) return broken(i);
        glyph = glyph << 6 | (bytes[i] & 0x3F);
    }
    return complete(length, {.kind = InputSequence::Kind::Glyph, .glyph = glyph});
}

}  // namespace

SequenceParameters::SequenceParameters(std::span<const uint8_t> text)
{
    // Even an empty text has one field, holding EMPTY, so value() falls back to the caller's
    // default.
    open(0, 0);
    size_t field = 0, sub = 0;  // the place being read, counting those beyond the last kept
    for (uint8_t byte : text) {
        if (byte == ';') {
            open(++field, sub = 0);
        } else if (byte == ':') {
            open(field, ++sub);
        } else if (isDigit(byte) && field < FIELDS && sub < SUBFIELDS) {
            int& value = values_[field][sub];
            // EMPTY is -1 and must become 0 before the first digit is added; a sent 0 thus differs
            // from an empty place.
            if (value < 0) value = 0;
            // The last value let through is 999,999, so the result stays at or below 9,999,999.
            if (value < LARGEST_NUMBER) value = value * 10 + (byte - '0');
        }
    }
}

void SequenceParameters::open(size_t field, size_t sub)
{
    if (field >= FIELDS || sub >= SUBFIELDS) return;
    // For "1;2:3" this ends with two fields, the first with one sub-field and the second with two.
    fields_ = field + 1;
    subfields_[field] = static_cast<uint8_t>(sub + 1);
    values_[field][sub] = EMPTY;
}

int SequenceParameters::value(size_t field, size_t sub, int otherwise) const
{
    if (field >= fields_ || sub >= subfields_[field] || values_[field][sub] < 0) return otherwise;
    return values_[field][sub];
}

Scan scanInput(std::span<const uint8_t> bytes)
{
    uint8_t byte = bytes[0];
    if (byte == ESC) return scanEscape(bytes);
    if (byte < 0x20 || byte == 0x7F) return complete(1, {.kind = InputSequence::Kind::Control, .final = byte});
    if (byte < 0x80) return complete(1, {.kind = InputSequence::Kind::Character, .final = byte});
    return scanUtf8(bytes);
}

}  // namespace vexta
