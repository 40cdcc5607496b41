#ifndef VEXTA_PLATFORM_HOST_DRIVE_FILESYSTEM_H
#define VEXTA_PLATFORM_HOST_DRIVE_FILESYSTEM_H

#include <filesystem>
#include <memory>

#include "platform/dos/drive.h"
#include "platform/host/drive/hostdrive.h"
#include "platform/host/drive/listing.h"
#include "platform/host/drive/stamphelpers.h"

namespace vexta {

// Drive C: over a host directory: the DOS file services done by the host's own calls, the
// directories read once and kept while their own times say nothing changed.
class HostFileSystem : public Drive {
public:
    explicit HostFileSystem(std::filesystem::path root);

    HostDrive& mapper() { return drive_; }

    FileResult open(const DosPath& path, bool forWriting) override;
    FileResult openHost(const std::filesystem::path& file, bool forWriting) override;
    FileResult create(const DosPath& path, bool replace, bool readOnly) override;
    DosResult remove(const DosPath& path) override;
    DosResult rename(const DosPath& from, const DosPath& to) override;
    AttributeResult attributes(const DosPath& path) override;
    LinkCountResult linkCount(const DosPath& path) override;
    DosResult removeSharedName(const DosPath& path) override;
    DosResult setReadOnly(const DosPath& path, bool readOnly) override;
    void flush() override;

    NamesResult enter(std::span<const std::string> names) override;
    DosResult makeDirectory(const DosPath& path) override;
    DosResult removeDirectory(const DosPath& path, std::span<const std::string> current) override;
    DiskSpaceResult freeSpace() override;
    VolumeResult volume(std::span<const std::string> names) override;
    EntriesResult list(std::span<const std::string> names, bool entering) override;

    HostPathResult hostPath(const DosPath& path, Links links) override;
    std::filesystem::path hostPathOf(std::span<const std::string> names) const override;
    std::optional<std::vector<std::string>> namesOf(const std::filesystem::path& host) const override;

private:
    bool isReadOnly(const HostDrive::Entry& entry) const;

    HostDrive drive_;
    StampHelpers helpers_;  // its jobs hold their own listings
    Listings listings_;
};

// What the host hands out as drive C:.
std::unique_ptr<Drive> mountHostDrive(const std::filesystem::path& root);

}  // namespace vexta

#endif
