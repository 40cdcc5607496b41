/*
 * Turns a settings block into text lines and reads such lines back over a block. Both directions
 * walk the same field table, whose names, kinds and widths settle the format: a field is quoted
 * text, a decimal number or hex digits. Reading parses a line's value in full before it touches
 * the block, so each field ends up either newly set or as it was, and the refused lines come back
 * as a list. Nothing is kept between calls.
 */
#include "settings/settingstext.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "settings/settingsfields.h"

namespace vexta {

namespace {

// The digits stand in order of value, so a digit's index here is its value. Writing gives upper
// case only; hexValue folds lower case before it looks here.
constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
// The carriage return counts as a blank because lines are cut at the line feed alone, so a file
// with CR LF line ends reads the same.
constexpr std::string_view BLANKS = " \t\r";
constexpr std::string_view FILE_HEAD =
    "# vexta settings: one \"name = value\" line per field; texts in double quotes, \\xNN for\n"
    "# any byte that is not printable ASCII. Names not listed here are ignored.\n";

std::string_view trimmed(std::string_view text)
{
    size_t first = text.find_first_not_of(BLANKS);
    // Needed for an all-blank text: npos as the start would make substr throw.
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

void appendHexByte(std::string& out, uint8_t byte)
{
    out.push_back(HEX_DIGITS[byte >> 4]);
    out.push_back(HEX_DIGITS[byte & 0x0F]);
}

// The bytes up to the last that is not zero: the zeros after it are the field's filling.
std::string quotedText(std::span<const uint8_t> field)
{
    // base() of the reverse iterator points just past the last byte that is not zero. A zero
    // between other bytes is therefore kept: 41 00 42 00 00 is written as "A\x00B", and a field of
    // zeros as "".
    auto end = std::find_if(field.rbegin(), field.rend(), [](uint8_t b) { return b != 0; }).base();
    std::string out = "\"";
    for (auto at = field.begin(); at != end; ++at) {
        uint8_t byte = *at;
        // Unescaped, a quote would end the text for parseText and a backslash would start an
        // escape.
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out.push_back(static_cast<char>(byte));
        } else {
            // There are always two digits, as parseText takes exactly four characters for such an
            // escape.
            out += "\\x";
            appendHexByte(out, byte);
        }
    }
    return out + "\"";
}

std::string valueText(const SettingsBlock& block, const SettingsField& field)
{
    std::span<const uint8_t> bytes = fieldBytes(block, field);
    switch (field.kind) {
    case FieldKind::Text: return quotedText(bytes);
    // A number lives in the first byte of its field alone, and parseNumber gives back one byte
    // likewise.
    case FieldKind::Number: return std::to_string(bytes[0]);
    case FieldKind::Hex: break;
    }
    std::string out;
    for (uint8_t byte : bytes) appendHexByte(out, byte);
    return out;
}

std::optional<uint8_t> hexValue(char c)
{
    // Lower case is folded first: 'b' becomes 'B', found at index 11.
    size_t at = HEX_DIGITS.find(static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c));
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<uint8_t>(at);
}

// A value read, or what is wrong with it.
struct Parsed {
    std::vector<uint8_t> bytes;
    // Empty when the value is good. The bytes cannot tell this, since the text "" is good and has
    // none.
    std::string problem;
};

Parsed problem(std::string message) { return {{}, std::move(message)}; }

// What follows a value may only be blanks and a comment.
bool onlyCommentAfter(std::string_view rest)
{
    // No blank is needed before the '#', so "5#note" is still the number 5 with a comment.
    rest = trimmed(rest);
    return rest.empty() || rest.front() == '#';
}

Parsed parseText(std::string_view value, const SettingsField& field)
{
    if (value.empty() || value.front() != '"') return problem(field.name + " takes a text in double quotes");
    std::vector<uint8_t> bytes;
    size_t at = 1;
    for (;;) {
        if (at >= value.size()) return problem("the text of " + field.name + " has no closing quote");
        char c = value[at];
        if (c == '"') break;
        // The casts matter where char is signed: a byte from 0x80 up would be negative and count
        // as a control byte. Such bytes are taken as they stand, though quotedText writes them
        // escaped.
        if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) == 0x7F)
            return problem("the text of " + field.name + " holds a control byte; write it as \\xNN");
        if (c != '\\') {
            bytes.push_back(static_cast<uint8_t>(c));
            ++at;
            continue;
        }
        // A backslash at the very end gets '\0' here, which matches no escape and so falls through
        // to the error.
        char escaped = at + 1 < value.size() ? value[at + 1] : '\0';
        if (escaped == '"' || escaped == '\\') {
            bytes.push_back(static_cast<uint8_t>(escaped));
            at += 2;
            continue;
        }
        // With the backslash at "at", the digits stand 2 and 3 further on, and each is looked up
        // only if the value reaches that far. For \x4A, 4 << 4 | 10 gives 74.
        std::optional<uint8_t> high = at + 2 < value.size() ? hexValue(value[at + 2]) : std::nullopt;
        std::optional<uint8_t> low = at + 3 < value.size() ? hexValue(value[at + 3]) : std::nullopt;
        if (escaped != 'x' || !high || !low)
            return problem("bad escape in the text of " + field.name + ": only \\xNN, \\\\ and \\\" are known");
        bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
        at += 4;
    }
    // The loop leaves "at" on the closing quote, so the rest starts one further.
    if (!onlyCommentAfter(value.substr(at + 1))) return problem("unexpected text after the value of " + field.name);
    // The field's last byte is always its terminating zero.
    if (bytes.size() > field.width - 1)
        return problem("the text of " + field.name + " is too long: at most " + std::to_string(field.width - 1) +
                       " characters");
    return {std::move(bytes), {}};
}

std::string_view wordOf(std::string_view value)
{
    // When nothing ends the word, end is npos and substr takes the whole value.
    size_t end = value.find_first_of(" \t#");
    return value.substr(0, end);
}

Parsed parseNumber(std::string_view value, const SettingsField& field)
{
    std::string_view word = wordOf(value);
    unsigned number = 0;
    // from_chars stops at the first character that is not a digit, so "12x" is refused only by the
    // comparison of end below. A sign is not taken, and a number too large for unsigned sets the
    // error.
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    std::string range = std::to_string(field.lowest) + " to " + std::to_string(field.highest);
    if (word.empty() || error != std::errc{} || end != word.data() + word.size() || number < field.lowest ||
        number > field.highest || !onlyCommentAfter(value.substr(word.size())))
        return problem(field.name + " takes a number from " + range);
    // The cast keeps the number only while the field's highest fits in a byte.
    return {{static_cast<uint8_t>(number)}, {}};
}

Parsed parseHex(std::string_view value, const SettingsField& field)
{
    std::string_view word = wordOf(value);
    std::string wanted = field.name + " takes " + std::to_string(2 * field.width) + " hex digits";
    // The exact length is checked before the loop, which reads digits in pairs: a field of 3 bytes
    // needs 6 digits, so word[at + 1] always exists.
    if (word.size() != 2 * field.width || !onlyCommentAfter(value.substr(word.size()))) return problem(wanted);
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < word.size(); at += 2) {
        std::optional<uint8_t> high = hexValue(word[at]);
        std::optional<uint8_t> low = hexValue(word[at + 1]);
        if (!high || !low) return problem(wanted);
        bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
    }
    return {std::move(bytes), {}};
}

Parsed parseValue(std::string_view value, const SettingsField& field)
{
    switch (field.kind) {
    case FieldKind::Text: return parseText(value, field);
    case FieldKind::Number: return parseNumber(value, field);
    case FieldKind::Hex: break;
    }
    return parseHex(value, field);
}

// A field's name must be made of these characters alone, or readLine would refuse the very line
// settingsText writes for it.
bool nameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// Case counts: a known name in other letters is reported as unknown.
const SettingsField* fieldNamed(std::string_view name)
{
    for (const SettingsField& field : settingsFields())
        if (field.name == name) return &field;
    return nullptr;
}

// One line: nothing when it was taken or holds no setting.
std::optional<SettingsProblem> readLine(std::string_view line, int number, SettingsBlock& block)
{
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    size_t equals = line.find('=');
    // The first '=' divides the line, so a quoted text may hold more of them. Without one, equals
    // is npos, name is the whole line, and the next check refuses it.
    std::string_view name = trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty() || !std::ranges::all_of(name, nameCharacter))
        return SettingsProblem{number, "not a \"name = value\" line"};
    const SettingsField* field = fieldNamed(name);
    if (!field) return SettingsProblem{number, "unknown name \"" + std::string(name) + "\" ignored", true};
    Parsed parsed = parseValue(trimmed(line.substr(equals + 1)), *field);
    if (!parsed.problem.empty()) return SettingsProblem{number, parsed.problem};
    std::span<uint8_t> bytes = fieldBytes(block, *field);
    // Cleared first, or a shorter text would keep the tail of the old one: "AB" over "WXYZ" would
    // leave "ABYZ".
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    std::ranges::copy(parsed.bytes, bytes.begin());
    return std::nullopt;
}

}  // namespace

std::string settingsText(const SettingsBlock& block)
{
    std::string out(FILE_HEAD);
    for (const SettingsField& field : settingsFields()) out += field.name + " = " + valueText(block, field) + "\n";
    return out;
}

// Fields are compared over all their bytes. When the blocks agree everywhere only the head is
// left, which reads back as comments and changes nothing.
std::string settingsText(const SettingsBlock& block, const SettingsBlock& below)
{
    std::string out(FILE_HEAD);
    for (const SettingsField& field : settingsFields())
        if (!std::ranges::equal(fieldBytes(block, field), fieldBytes(below, field)))
            out += field.name + " = " + valueText(block, field) + "\n";
    return out;
}

std::vector<SettingsProblem> readSettingsText(std::string_view text, SettingsBlock& block)
{
    std::vector<SettingsProblem> problems;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is read too, while a closing line feed leaves the rest
        // empty and adds no line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted as well, so the number matches an editor's. A field
        // named twice keeps the later good value.
        if (auto found = readLine(line, ++number, block)) problems.push_back(std::move(*found));
    }
    return problems;
}

std::string problemText(std::string_view file, const SettingsProblem& problem)
{
    return std::string(file) + ":" + std::to_string(problem.line) + ": " + problem.message;
}

}  // namespace vexta
