#ifndef VEXTA_PLATFORM_SETTINGSFILES_H
#define VEXTA_PLATFORM_SETTINGSFILES_H

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vexta {

// Where a run's settings come from and where its saves go, as the host decides it at start.
// A private copy of the program keeps them in its own executable; an installed one reads the
// user's file, then the system file, over the block it was built with, and saves to one of them.
struct SettingsHome {
    enum class Save : uint8_t { Executable, File, Nowhere };
    Save save = Save::Executable;
    std::filesystem::path saveFile;    // Save::File: the file saves go to
    std::filesystem::path ownFile;     // this user's file, read over the system file
    std::filesystem::path systemFile;  // the administrator's, read over the built-in block
    // While this file has password protection on, the user's own file is neither read nor saved.
    std::filesystem::path lockFile;
    bool resetRemoves = false;  // /RESET removes the save file: what lies below shows again
    std::string nowhere;        // Save::Nowhere: why nothing can be saved
};

// The host's settings files: read whole, and replaced whole, never half-written.
class SettingsFiles {
public:
    virtual ~SettingsFiles() = default;

    struct Read {
        enum class Status : uint8_t { Found, Missing, Unreadable };
        Status status = Status::Missing;
        std::string text;
        std::string error;  // Unreadable: why
    };
    virtual Read read(const std::filesystem::path& file) = 0;

    // Under a lock that every vexta saving this file takes: reads what the file holds now and
    // writes what update makes of it, as a private copy beside the file that is synced and then
    // renamed into place, and the folder synced; folders are made as needed. Nothing when it was
    // written, else why not.
    using Update = std::function<std::string(const Read& now)>;
    virtual std::optional<std::string> update(const std::filesystem::path& file, const Update& update) = 0;
    // Removes the file (a missing one is no failure): nothing, or why not.
    virtual std::optional<std::string> remove(const std::filesystem::path& file) = 0;
    // Why this user cannot write the file, or make it where it is missing; nothing when it can.
    virtual std::optional<std::string> unwritable(const std::filesystem::path& file) = 0;
};

}  // namespace vexta

#endif
