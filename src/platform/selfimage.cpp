/*
 * Compares given bytes with those in the executable file on disk, opening the file anew for each
 * call.
 */
#include "platform/selfimage.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace vexta {

bool SelfImage::holds(std::span<const uint8_t> bytes, uint64_t offsetInBlock) const
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(static_cast<std::streamoff>(blockOffset + offsetInBlock));
    std::vector<uint8_t> found(bytes.size());
    in.read(reinterpret_cast<char*>(found.data()), static_cast<std::streamsize>(found.size()));
    // A file that ends before the last wanted byte is a mismatch, decided before the comparison.
    if (in.gcount() != static_cast<std::streamsize>(found.size())) return false;
    return std::equal(found.begin(), found.end(), bytes.begin());
}

}  // namespace vexta
