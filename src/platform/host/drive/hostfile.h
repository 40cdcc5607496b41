#ifndef VEXTA_PLATFORM_HOST_DRIVE_HOSTFILE_H
#define VEXTA_PLATFORM_HOST_DRIVE_HOSTFILE_H

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/dos/drive.h"
#include "platform/host/drive/asidecopy.h"
#include "platform/host/drive/changes.h"
#include "platform/host/fd.h"

namespace vexta {

// A host file behind a DOS handle: read where it lies, or written as a private copy that
// takes its place when closed.
class HostFile : public DriveFile {
public:
    // A file only read.
    explicit HostFile(UniqueFd fd) : fd_(std::move(fd)) {}
    // A file open for reading, to be updated: its content is copied aside, and the copy takes
    // its place on close only while the file is still there unchanged.
    static FileResult update(UniqueFd original, int parentFd, const std::string& name, DriveChanges& changes);
    // A new content for a name, replacing the file keep describes (when given) or only while
    // the name is free.
    static FileResult create(int parentFd, const std::string& name, bool replace, std::optional<struct stat> keep,
                             bool readOnly, DriveChanges& changes);

    TransferResult read(std::span<uint8_t> buffer) override;
    TransferResult write(std::span<const uint8_t> bytes) override;
    DosResult truncate() override;
    SeekResult seek(int32_t offset, uint8_t method) override;
    DosResult close() override;

private:
    HostFile() = default;

    UniqueFd fd_;
    std::optional<AsideCopy> aside_;
    bool replace_ = true;              // create-new: only while the name is free
    std::optional<struct stat> keep_;  // the file replaced, whose mode and owner stay
    bool readOnly_ = false;            // created with the read-only attribute
    UniqueFd original_;                // the file an update was made from
    DriveChanges* changes_ = nullptr;  // told once the copy has taken the file's place
};

}  // namespace vexta

#endif
