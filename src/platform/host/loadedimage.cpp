/*
 * Traces a block of the running program's memory back to its place in the executable file.
 * dl_iterate_phdr passes the program's segments to a callback that turns the block's address into
 * a file offset, and /proc/self/exe gives the path. The pair is returned only after the file's
 * bytes there have matched the block.
 */
#include "platform/host/loadedimage.h"

#include <link.h>

#include <system_error>

namespace vexta {

namespace {

struct SegmentSearch {
    uintptr_t address;
    size_t size;
    std::optional<uint64_t> fileOffset;
};

// The first object dl_iterate_phdr reports is the program itself.
int findInProgram(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<SegmentSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        // Only the part of the segment that comes from the file (not its zero-filled tail).
        if (search->address < start || search->address + search->size > start + segment.p_filesz) continue;
        // A block 0x40 bytes into a segment whose p_offset is 0x2000 lies at file offset 0x2040.
        search->fileOffset = segment.p_offset + (search->address - start);
        break;
    }
    // A nonzero result ends dl_iterate_phdr, so shared libraries are not searched.
    return 1;
}

}  // namespace

std::filesystem::path ownExecutable()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
}

std::optional<SelfImage> findSelfImage(std::span<const uint8_t> block)
{
    SegmentSearch search{reinterpret_cast<uintptr_t>(block.data()), block.size(), std::nullopt};
    dl_iterate_phdr(findInProgram, &search);
    if (!search.fileOffset) return std::nullopt;
    SelfImage image{ownExecutable(), *search.fileOffset};
    if (image.file.empty() || !image.holds(block)) return std::nullopt;
    std::error_code error;
    image.fileSize = std::filesystem::file_size(image.file, error);
    // An unreadable size is reported as 0 and does not reject the image.
    if (error) image.fileSize = 0;
    return image;
}

}  // namespace vexta
