/*
 * Takes DOS command lines apart: into words, or into a command with its redirections and pipe. It
 * also recognises lines written for the host shell and quotes text for that shell.
 * splitRedirection knows neither quotes nor doubled signs such as "||", so it suits lines for
 * which usesShellSyntax is false. The functions share no state and return copies of the text.
 */
#include "platform/command/commandsyntax.h"

#include <algorithm>

namespace vexta {

namespace {

constexpr std::string_view BLANKS = COMMAND_BLANKS;

bool wordStart(std::string_view line, size_t at)
{
    return at == 0 || BLANKS.find(line[at - 1]) != std::string_view::npos;
}

std::string trimmed(std::string_view text)
{
    size_t start = text.find_first_not_of(BLANKS);
    if (start == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(BLANKS);
    return std::string(text.substr(start, end - start + 1));
}

// The file name after a redirection sign, and where the line goes on after it.
std::pair<std::string, size_t> targetAfter(std::string_view line, size_t at)
{
    size_t start = line.find_first_not_of(BLANKS, at);
    // A sign with nothing after it gives an empty name, so the redirection still counts as
    // present.
    if (start == std::string_view::npos) return {{}, line.size()};
    size_t end = line.find_first_of(" \t<>|", start);
    if (end == std::string_view::npos) end = line.size();
    return {std::string(line.substr(start, end - start)), end};
}

// ANSI.SYS sequences in an ECHO line (ESC [ 37;41 m) are DOS's own: their parameters are
// passed over.
size_t afterEscapeSequence(std::string_view line, size_t at)
{
    // The result is the index of the sequence's final byte, or the line's length if it is cut off.
    // For ESC [ 37;41 m that is the "m", so the caller does not take the ";" for a list.
    if (line[at] != '\x1b' || at + 1 >= line.size() || line[at + 1] != '[') return at;
    size_t end = at + 2;
    while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
    return end;
}

}  // namespace

std::string upperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::vector<std::string> commandWords(std::string_view text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = text.find_first_not_of(BLANKS, at)) != std::string_view::npos) {
        // npos is the largest size_t, so the minimum turns "no further blank" into the end of the
        // text.
        size_t end = std::min(text.find_first_of(BLANKS, at), text.size());
        out.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

bool usesShellSyntax(std::string_view line)
{
    for (size_t at = 0; at < line.size(); ++at) {
        at = afterEscapeSequence(line, at);
        if (at >= line.size()) break;
        char c = line[at];
        if (c == ';' || c == '\'' || c == '"' || c == '$' || c == '`') return true;
        if ((c == '&' || c == '|') && at + 1 < line.size() && line[at + 1] == c) return true;
        // Inside a word the sign belongs to a DOS name, as in PROGRA~1.
        if (c == '~' && wordStart(line, at)) return true;
        // The digit must start a word: "DIR 2>X" names a descriptor, while "TYPE A2>X" sends the
        // file A2 to X.
        if (c == '>' && at > 0 && line[at - 1] >= '0' && line[at - 1] <= '9' && wordStart(line, at - 1)) return true;
    }
    return false;
}

DosRedirection splitRedirection(std::string_view line)
{
    DosRedirection out;
    std::string command;
    size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        if (c == '|') {
            // The rest stays unsplit, with its own pipes and redirections.
            out.pipeTo = trimmed(line.substr(at + 1));
            break;
        }
        if (c == '>' || c == '<') {
            bool twice = c == '>' && at + 1 < line.size() && line[at + 1] == '>';
            auto [target, next] = targetAfter(line, at + (twice ? 2 : 1));
            if (c == '>') {
                // A later redirection replaces an earlier one: "DIR >A >>B" leaves output B with
                // append set.
                out.output = target;
                out.append = twice;
            } else {
                out.input = target;
            }
            // The blank keeps the words on both sides apart: "TYPE<A B" becomes "TYPE B".
            command.push_back(' ');
            at = next;
            continue;
        }
        command.push_back(c);
        ++at;
    }
    out.command = trimmed(command);
    return out;
}

std::string shellQuoted(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        // Nothing can be escaped within single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

}  // namespace vexta
