#ifndef VEXTA_PLATFORM_COMMAND_COMMANDSYNTAX_H
#define VEXTA_PLATFORM_COMMAND_COMMANDSYNTAX_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

// The blanks that separate the words of a DOS command line.
inline constexpr std::string_view COMMAND_BLANKS = " \t";

// A DOS name in capitals (ASCII letters only; DOS compares names so).
std::string upperCase(std::string_view text);
// The words of a command line, as the blanks separate them.
std::vector<std::string> commandWords(std::string_view text);

// A line that needs the host shell: lists (&&, ||, ;), quotes, $, a backquote, ~ at the start of
// a word, or a redirection of another descriptor (2>). DOS knows none of them.
bool usesShellSyntax(std::string_view line);
// Text as one word of the host shell, whatever it holds: in single quotes.
std::string shellQuoted(std::string_view text);

// A command line split at DOS's own redirections: "> file", ">> file", "< file" and one "| rest".
struct DosRedirection {
    std::string command;                // the line without its redirections
    std::optional<std::string> output;  // the file standard output goes to
    bool append = false;                // ">>": added at the end of the file
    std::optional<std::string> input;
    std::optional<std::string> pipeTo;  // the command line that reads the output
    bool redirected() const { return output || input || pipeTo; }
};
DosRedirection splitRedirection(std::string_view line);

}  // namespace vexta

#endif
