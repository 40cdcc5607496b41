/*
 * Carries out DOS reads, writes, seeks and truncation on one host descriptor, whose file position
 * they all share. For a file made by update or create, that descriptor belongs to an aside copy,
 * so changes stay out of the named file until close commits them. update fills the copy from the
 * original first, while create copies nothing. A file built straight from a descriptor has no
 * aside copy, and closing it commits nothing.
 */
#include "platform/host/drive/hostfile.h"

#include <unistd.h>

#include <cerrno>
#include <limits>

namespace vexta {

FileResult HostFile::update(UniqueFd original, int parentFd, const std::string& name, DriveChanges& changes)
{
    std::unique_ptr<HostFile> file(new HostFile);
    struct stat st {};
    ::fstat(original.get(), &st);
    int asideFd = -1;
    file->aside_ = AsideCopy::make(parentFd, name, &asideFd);
    // Owned before the check below, so a descriptor that was handed out is closed on every early
    // return.
    file->fd_.reset(asideFd);
    if (!file->aside_) return {DOS_ERROR_ACCESS_DENIED, nullptr};
    // The rewind makes the caller's first read or write start at byte 0 rather than where copying
    // left off.
    if (!copyContent(original.get(), file->fd_.get()) || ::lseek(file->fd_.get(), 0, SEEK_SET) != 0)
        return {DOS_ERROR_ACCESS_DENIED, nullptr};
    file->keep_ = st;
    file->original_ = std::move(original);
    file->changes_ = &changes;
    return {DOS_ERROR_NONE, std::move(file)};
}

FileResult HostFile::create(int parentFd, const std::string& name, bool replace, std::optional<struct stat> keep,
                            bool readOnly, DriveChanges& changes)
{
    std::unique_ptr<HostFile> file(new HostFile);
    int asideFd = -1;
    file->aside_ = AsideCopy::make(parentFd, name, &asideFd);
    file->fd_.reset(asideFd);
    if (!file->aside_) return {DOS_ERROR_ACCESS_DENIED, nullptr};
    file->replace_ = replace;
    file->keep_ = keep;
    file->readOnly_ = readOnly;
    file->changes_ = &changes;
    return {DOS_ERROR_NONE, std::move(file)};
}

TransferResult HostFile::read(std::span<uint8_t> buffer)
{
    size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::read(fd_.get(), buffer.data() + done, buffer.size() - done);
        // End of file is no error: 10 bytes left for a 64-byte buffer give a count of 10.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {DOS_ERROR_ACCESS_DENIED, static_cast<uint16_t>(done)};
        }
        done += static_cast<size_t>(n);
    }
    return {DOS_ERROR_NONE, static_cast<uint16_t>(done)};
}

TransferResult HostFile::write(std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) break;  // a full disk writes short
        if (n < 0) return {DOS_ERROR_ACCESS_DENIED, static_cast<uint16_t>(done)};
        done += static_cast<size_t>(n);
    }
    return {DOS_ERROR_NONE, static_cast<uint16_t>(done)};
}

DosResult HostFile::truncate()
{
    // The current position becomes the new length: at 100, a 40-byte file grows to 100 with zeros,
    // and a 500-byte one is cut.
    off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(fd_.get(), at) != 0) return {DOS_ERROR_ACCESS_DENIED};
    return {};
}

SeekResult HostFile::seek(int32_t offset, uint8_t method)
{
    static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method >= std::size(WHENCE)) return {DOS_ERROR_INVALID_FUNCTION, 0};
    // The offset is signed, so -10 with method 2 lands ten bytes before the end.
    off_t at = ::lseek(fd_.get(), offset, WHENCE[method]);
    if (at < 0 || at > std::numeric_limits<uint32_t>::max()) return {DOS_ERROR_INVALID_FUNCTION, 0};
    return {DOS_ERROR_NONE, static_cast<uint32_t>(at)};
}

DosResult HostFile::close()
{
    if (!aside_) return {};
    uint16_t error = aside_->commit(fd_.get(), replace_, keep_ ? &*keep_ : nullptr, readOnly_, original_.get());
    // Dropping the copy makes a second close return early without committing again.
    aside_.reset();
    if (changes_) changes_->note();  // the file replaced: searches must look again
    return {error};
}

}  // namespace vexta
