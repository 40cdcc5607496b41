/*
 * Decides what the host's command line asks for, and prepares what the DOS side is given: the
 * command tail and the strings of the environment. It also builds the texts the host prints for
 * its own switches. The functions share no state, and each works from its arguments and hands back
 * a new value.
 */
#include "startup/commandline.h"

#include <algorithm>
#include <system_error>

#include "platform/command/commandsyntax.h"
#include "platform/command/interpreter.h"
#include "platform/dos/dos.h"
#include "services/signon.h"

namespace vexta {

namespace {

constexpr std::string_view COMSPEC_PREFIX = "COMSPEC=";
constexpr std::string_view RESET_SWITCH = "/RESET";
// The equal length also keeps the joined tail as long as before, so the cut at MAX_TAIL falls on
// the same character after a restart.
constexpr std::string_view RESET_DONE = "/-----";
static_assert(RESET_DONE.size() == RESET_SWITCH.size());
// What ends a word of the command tail.
constexpr std::string_view TAIL_BLANKS = " \t\r";

// Kept within 79 columns: --help is read in the 80-column terminals vexta itself runs in.
constexpr std::string_view HOST_SETTINGS =
    "\n"
    "Host settings:\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "  --export-settings         prints the settings in use as a settings file\n"
    "  --import-settings FILE    checks FILE whole, then saves it where settings go\n"
    "  -c COMMAND     runs COMMAND in the user's shell, as sshd asks a login shell\n"
    "  NO_COLOR       a monochrome adapter (video mode 7)\n"
    "  VEXTA_DRIVE_C  the host directory that is drive C: (default /)\n"
    "  VEXTA_PRN      LPT1 prints to this file or device, lp:QUEUE (raw CUPS jobs),\n"
    "                 pdf:FILE or print:QUEUE (ESC/P rendered as PDF)\n"
    "  VEXTA_MOUSE    0: no mouse clicks, the mouse stays the terminal's\n"
    "  COMSPEC        the command interpreter (default C:\\COMMAND.COM, built in)\n"
    "  SHELL          the interactive shell that COMMAND starts (default /bin/sh)\n"
    "  VEXTA_SETTINGS one settings file to read and to save to, not those below\n"
    "\n"
    "Where settings live:\n"
    "  A copy of vexta that you may rewrite, outside /usr, /bin, /sbin, /lib* and\n"
    "  /opt, keeps them inside itself. An installed vexta reads\n"
    "  $XDG_CONFIG_HOME/vexta/settings (~/.config/vexta/settings), then\n"
    "  /etc/vexta/settings, then the menu it was built with; root saves to\n"
    "  /etc/vexta/settings, everyone else to their own file, and /RESET removes\n"
    "  that file. While /etc/vexta/settings has password protection on, users' own\n"
    "  files are not read. To deploy a menu for all: design it as root, or write it\n"
    "  with --export-settings and give it to root's vexta --import-settings.\n";

}  // namespace

HostRequest hostRequest(const std::vector<std::string>& arguments)
{
    // Only the first argument counts as -c, and it wins over what follows: "-c --help" is a shell
    // command. Further on, -c is an argument like others.
    if (!arguments.empty() && arguments[0] == "-c")
        return arguments.size() >= 2 ? HostRequest::ShellCommand : HostRequest::MissingCommand;
    // The first of these switches decides, wherever it stands: "/S --version --help" gives the
    // version.
    for (const std::string& argument : arguments) {
        if (argument == "--help") return HostRequest::Help;
        if (argument == "--version") return HostRequest::Version;
        if (argument == "--export-settings") return HostRequest::ExportSettings;
        if (argument == "--import-settings") return HostRequest::ImportSettings;
    }
    return HostRequest::Run;
}

std::string importedFile(const std::vector<std::string>& arguments)
{
    // The word after the first such switch is taken as the file whatever it looks like. The check
    // of at + 1 keeps a switch in last place from being read past the end.
    auto at = std::find(arguments.begin(), arguments.end(), "--import-settings");
    return at == arguments.end() || at + 1 == arguments.end() ? std::string{} : *(at + 1);
}

std::string commandTail(const std::vector<std::string>& arguments)
{
    std::string tail;
    for (const std::string& argument : arguments) {
        // An empty argument after the first word still adds its space, so "a", "" and "b" give two
        // blanks in a row, which splitArguments treats as one gap.
        if (!tail.empty()) tail.push_back(' ');
        tail += argument;
    }
    // The cut may fall inside a word, whose beginning then remains as a word of its own.
    if (tail.size() > MAX_TAIL) tail.resize(MAX_TAIL);
    return tail;
}

// DOS sees the words of the joined arguments, so a blank inside an argument separates words too.
std::vector<std::string> restartArguments(std::vector<std::string> arguments)
{
    for (std::string& argument : arguments) {
        size_t start = 0;
        while ((start = argument.find_first_not_of(TAIL_BLANKS, start)) != std::string::npos) {
            // find_first_of gives npos for a word that runs to the end of the argument; min turns
            // that into the argument's size.
            size_t end = std::min(argument.find_first_of(TAIL_BLANKS, start), argument.size());
            // Whole words are compared, in upper case: "/s /reset" has its second word at 3 to 9
            // and becomes "/s /-----", while "/RESETX" stays.
            if (upperCase(std::string_view(argument).substr(start, end - start)) == RESET_SWITCH)
                argument.replace(start, end - start, RESET_DONE);
            // The replacement has the same length, so end still marks the end of the word.
            start = end;
        }
    }
    return arguments;
}

std::vector<std::string> dosEnvironment(const std::vector<std::string>& hostEnvironment, std::string_view programPath)
{
    // The built-in interpreter stands unless the host names one. A bare "COMSPEC=" does not count,
    // and of several the last is taken.
    std::string comspec = std::string(COMSPEC_PREFIX) + std::string(BUILTIN_COMSPEC);
    for (const std::string& variable : hostEnvironment)
        if (variable.starts_with(COMSPEC_PREFIX) && variable.size() > COMSPEC_PREFIX.size()) comspec = variable;

    // Each string and its zero, the empty string, the count word, the path and its zero.
    size_t used = comspec.size() + 1 + 1 + 2 + programPath.size() + 1;
    std::vector<std::string> out{comspec};
    for (const std::string& variable : hostEnvironment) {
        // COMSPEC is already in front. An empty string must not get in, because in a DOS
        // environment block it marks the end of the strings.
        if (variable.starts_with(COMSPEC_PREFIX) || variable.empty()) continue;
        // A variable that does not fit is passed over, not the end of the search. With 20 bytes
        // left, one of 20 characters needs 21 and is left out, while a later one of 19 still goes
        // in.
        if (used + variable.size() + 1 > ENVIRONMENT_BLOCK_LIMIT) continue;
        used += variable.size() + 1;
        out.push_back(variable);
    }
    return out;
}

std::string hostHelpText(const std::filesystem::path& guide)
{
    std::string text;
    for (char c : helpText())
        if (c != '\r') text.push_back(c);
    return text + std::string(HOST_SETTINGS) + "\nThe user's guide: " + guide.string() + "\n";
}

std::string versionText() { return std::string("vexta ") + VEXTA_VERSION_TEXT + "\n"; }

std::string missingCommandText() { return "vexta: -c: option requires an argument\n"; }

std::string answerNotWrittenText(int error)
{
    // The error is an errno value, which generic_category turns into its message.
    return "vexta: standard output: " + std::generic_category().message(error) + "\n";
}

}  // namespace vexta
