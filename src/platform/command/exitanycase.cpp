#include "platform/command/exitanycase.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/command/commandsyntax.h"
#include "platform/hostprograms.h"

namespace vexta {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view HANG_UP_SCRIPT = "#!/bin/sh\nkill -HUP \"$PPID\"\n";

// The shells that read a start file named on their command line or in their environment.
enum class StartFiles { None, ShFamily, Bash, Zsh };

struct ShellStart {
    std::string_view name;
    StartFiles files;
};

// clang-format off
constexpr std::array<ShellStart, 10> SHELL_STARTS{{
    {"sh", StartFiles::ShFamily},   {"dash", StartFiles::ShFamily}, {"ash", StartFiles::ShFamily},
    {"ksh", StartFiles::ShFamily},  {"ksh93", StartFiles::ShFamily}, {"mksh", StartFiles::ShFamily},
    {"posh", StartFiles::ShFamily}, {"yash", StartFiles::ShFamily}, {"bash", StartFiles::Bash},
    {"zsh", StartFiles::Zsh},
}};
// clang-format on

StartFiles startFilesOf(const fs::path& shell)
{
    std::string name = shell.filename().string();
    auto found = std::ranges::find(SHELL_STARTS, name, &ShellStart::name);
    return found == SHELL_STARTS.end() ? StartFiles::None : found->files;
}

// EXIT, Exit, eXIT ... every spelling but the shell's own "exit".
std::vector<std::string> otherSpellings()
{
    std::vector<std::string> names;
    for (unsigned spelling = 1; spelling < 16; ++spelling) {
        std::string name = "exit";
        for (unsigned letter = 0; letter < 4; ++letter)
            if (spelling & (1u << letter)) name[letter] = static_cast<char>(name[letter] - 'a' + 'A');
        names.push_back(name);
    }
    return names;
}

std::optional<std::string> variable(const std::vector<std::string>& environment, std::string_view name)
{
    std::string prefix = std::string(name) + "=";
    for (const std::string& entry : environment)
        if (entry.starts_with(prefix)) return entry.substr(prefix.size());
    return std::nullopt;
}

void setVariable(std::vector<std::string>& environment, std::string_view name, const std::string& value)
{
    std::string prefix = std::string(name) + "=";
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
    environment.push_back(prefix + value);
}

// A start file first gives the variable that named it back its own value, so that the shells
// started from this one never see it.
std::string restored(std::string_view name, const std::optional<std::string>& value)
{
    if (!value) return "unset " + std::string(name) + "\n";
    return std::string(name) + "=" + shellQuoted(*value) + "; export " + std::string(name) + "\n";
}

std::string exitFunctions()
{
    std::string text;
    for (const std::string& name : otherSpellings()) text += name + "() { exit \"$@\"; }\n";
    return text;
}

void putFirstOnPath(std::vector<std::string>& environment, const fs::path& folder)
{
    std::optional<std::string> path = variable(environment, "PATH");
    setVariable(environment, "PATH", folder.string() + ":" + path.value_or("/usr/local/bin:/usr/bin:/bin"));
}

bool writeFile(const fs::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

}  // namespace

ExitInAnyCase::ExitInAnyCase(const HostPrograms& programs) : programs_(programs), runtime_(programs.runtimeFolder())
{
    for (const std::string& name : runtime_.empty() ? std::vector<std::string>{} : otherSpellings()) {
        fs::path script = runtime_ / name;
        writeFile(script, HANG_UP_SCRIPT);
        std::error_code error;
        fs::permissions(script, fs::perms::owner_read | fs::perms::owner_exec, error);
    }
}

ExitInAnyCase::~ExitInAnyCase()
{
    std::error_code error;
    if (!runtime_.empty()) fs::remove_all(runtime_, error);
    for (const fs::path& made : scratch_) fs::remove_all(made, error);
}

ProgramLaunch ExitInAnyCase::launch(const fs::path& shell, std::vector<std::string> environment,
                                    const fs::path& directory)
{
    ProgramLaunch out{{shell.string()}, directory, std::move(environment)};
    if (!runtime_.empty()) {
        putFirstOnPath(out.environment, runtime_);
        return out;
    }
    switch (startFilesOf(shell)) {
    case StartFiles::ShFamily: {
        std::optional<std::string> own = variable(out.environment, "ENV");
        fs::path file = startFile(restored("ENV", own) +
                                  "if [ -n \"${ENV:-}\" ] && [ -r \"$ENV\" ]; then . \"$ENV\"; fi\n" + exitFunctions());
        if (!file.empty()) setVariable(out.environment, "ENV", file.string());
        break;
    }
    case StartFiles::Bash: {
        fs::path file = startFile("if [ -r ~/.bashrc ]; then . ~/.bashrc; fi\n" + exitFunctions());
        if (!file.empty()) out.arguments.insert(out.arguments.end(), {"--rcfile", file.string()});
        break;
    }
    case StartFiles::Zsh: {
        fs::path folder = startFolder();
        std::optional<std::string> own = variable(out.environment, "ZDOTDIR");
        std::string text = restored("ZDOTDIR", own) +
                           "if [ -r \"${ZDOTDIR:-$HOME}/.zshenv\" ]; then . \"${ZDOTDIR:-$HOME}/.zshenv\"; fi\n" +
                           exitFunctions();
        if (!folder.empty() && writeFile(folder / ".zshenv", text))
            setVariable(out.environment, "ZDOTDIR", folder.string());
        break;
    }
    case StartFiles::None: break;
    }
    return out;
}

fs::path ExitInAnyCase::startFile(const std::string& text)
{
    fs::path file = programs_.scratchFile();
    if (file.empty()) return {};
    scratch_.push_back(file);
    return writeFile(file, text) ? file : fs::path{};
}

fs::path ExitInAnyCase::startFolder()
{
    fs::path folder = programs_.scratchFolder();
    if (!folder.empty()) scratch_.push_back(folder);
    return folder;
}

}  // namespace vexta
