/*
 * Works out where a run reads and saves its settings, from who runs it, where its executable lies
 * and what the environment names. settingsHomeOfThisRun gathers those facts and settingsHome picks
 * the place; a file that cannot be written then turns the answer into Save::Nowhere with a reason.
 * The order of the choices is the policy: a named file wins, then a private copy, then root's
 * system file, then the user's own file.
 */
#include "platform/host/settingshome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace vexta {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> SYSTEM_FOLDERS = {"usr", "bin", "sbin", "opt"};

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Goes by the first folder of the path alone, as text and without following links:
// /usr/local/bin/vexta gives usr and counts, /home/x/vexta does not. A relative path, or the root
// itself, gives false.
bool inSystemFolder(const fs::path& executable)
{
    fs::path absolute = executable.lexically_normal();
    auto part = absolute.begin();
    if (part == absolute.end() || *part != "/" || ++part == absolute.end()) return false;
    std::string top = part->string();
    for (std::string_view folder : SYSTEM_FOLDERS)
        if (top == folder) return true;
    // Covers lib and its variants such as lib64.
    return top.starts_with("lib");
}

// Writable by this user, and not made read-only by its mode, which even root keeps to.
bool rewritable(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// The user's file as the XDG base directories place it; a relative XDG_CONFIG_HOME is ignored.
fs::path userFile(const SettingsPlaceFacts& facts)
{
    if (facts.configHome && fs::path(*facts.configHome).is_absolute())
        return fs::path(*facts.configHome) / "vexta" / "settings";
    if (facts.home && fs::path(*facts.home).is_absolute())
        return fs::path(*facts.home) / ".config" / "vexta" / "settings";
    // The empty path tells settingsHome that there is no place for a file.
    return {};
}

}  // namespace

SettingsHome settingsHome(const SettingsPlaceFacts& facts)
{
    SettingsHome home;
    // An empty name counts as unset.
    if (facts.named && !facts.named->empty()) {
        home.save = SettingsHome::Save::File;
        // Made absolute now, so a later change of the working directory cannot move it.
        home.saveFile = fs::absolute(*facts.named);
        home.ownFile = home.saveFile;
        // The administrator's lock holds for a user's own file, whatever it is called.
        if (!facts.root) home.lockFile = facts.systemFile;
        return home;
    }
    if (facts.privateCopy) return home;
    home.save = SettingsHome::Save::File;
    // No lockFile is set here: root's own file is the one that locks the others.
    if (facts.root) {
        home.saveFile = facts.systemFile;
        home.ownFile = facts.systemFile;
        return home;
    }
    home.systemFile = facts.systemFile;
    home.lockFile = facts.systemFile;
    home.ownFile = userFile(facts);
    home.saveFile = home.ownFile;
    home.resetRemoves = true;
    if (home.saveFile.empty()) {
        home.save = SettingsHome::Save::Nowhere;
        home.nowhere = "no HOME to keep a settings file in";
    }
    return home;
}

bool privateCopy(const fs::path& executable)
{
    return !executable.empty() && !inSystemFolder(executable) && rewritable(executable) &&
           rewritable(executable.parent_path());
}

SettingsHome settingsHomeOfThisRun(const fs::path& executable, SettingsFiles& files)
{
    SettingsPlaceFacts facts{.privateCopy = privateCopy(executable),
                             .root = ::geteuid() == 0,
                             .named = variable("VEXTA_SETTINGS"),
                             .configHome = variable("XDG_CONFIG_HOME"),
                             .home = variable("HOME")};
    SettingsHome home = settingsHome(facts);
    // Only a file needs the check; a Nowhere chosen above keeps its own reason.
    if (home.save == SettingsHome::Save::File)
        if (std::optional<std::string> why = files.unwritable(home.saveFile)) {
            home.save = SettingsHome::Save::Nowhere;
            home.nowhere = *why;
        }
    return home;
}

}  // namespace vexta
