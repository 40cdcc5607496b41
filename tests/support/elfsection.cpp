/*
 * Looks up a section by name in a 64-bit ELF file: the file header leads to the section headers,
 * and these to the table of names. Each part is read separately through readBytes().
 */
#include "support/elfsection.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace vexta::test {

// The result is cut to the bytes that were read, so a missing file or a range past the end gives
// fewer than `size`; callers compare the length.
std::vector<uint8_t> readBytes(const std::filesystem::path& file, uint64_t offset, uint64_t size)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::optional<FileSection> findSection(const std::filesystem::path& file, std::string_view name)
{
    std::vector<uint8_t> header = readBytes(file, 0, sizeof(Elf64_Ehdr));
    if (header.size() != sizeof(Elf64_Ehdr) || std::memcmp(header.data(), ELFMAG, SELFMAG) != 0 ||
        header[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    Elf64_Ehdr elf;
    std::memcpy(&elf, header.data(), sizeof elf);
    std::vector<uint8_t> table = readBytes(file, elf.e_shoff, uint64_t{elf.e_shnum} * sizeof(Elf64_Shdr));
    // section() does no range check, so the table must be complete and the index of the names lie
    // within it.
    if (table.size() != uint64_t{elf.e_shnum} * sizeof(Elf64_Shdr) || elf.e_shstrndx >= elf.e_shnum)
        return std::nullopt;
    auto section = [&](size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, table.data() + i * sizeof s, sizeof s);
        return s;
    };
    Elf64_Shdr names = section(elf.e_shstrndx);
    std::vector<uint8_t> strings = readBytes(file, names.sh_offset, names.sh_size);
    for (size_t i = 0; i < elf.e_shnum; ++i) {
        Elf64_Shdr s = section(i);
        if (s.sh_name >= strings.size()) continue;
        const char* sectionName = reinterpret_cast<const char*>(strings.data() + s.sh_name);
        // The length is bounded by the rest of the table, in case the last name has no closing
        // zero.
        if (std::string_view(sectionName, strnlen(sectionName, strings.size() - s.sh_name)) == name)
            return FileSection{s.sh_offset, s.sh_size};
    }
    return std::nullopt;
}

}  // namespace vexta::test
