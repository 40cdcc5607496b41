#ifndef VEXTA_TESTS_SUPPORT_ELFSECTION_H
#define VEXTA_TESTS_SUPPORT_ELFSECTION_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vexta::test {

struct FileSection {
    uint64_t offset;
    uint64_t size;
};

// A named section of a 64-bit ELF file, read from its section headers: an account of where the
// linker put a block that does not depend on how the program finds it at run time.
std::optional<FileSection> findSection(const std::filesystem::path& file, std::string_view name);

std::vector<uint8_t> readBytes(const std::filesystem::path& file, uint64_t offset, uint64_t size);

}  // namespace vexta::test

#endif
