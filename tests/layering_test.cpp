#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {
namespace {

namespace fs = std::filesystem;

// The system, above the seam: every folder of src/ but platform/, and shell.h. main.cpp is the
// program's wiring and builds the host, so it is no part of it.
bool inSystem(const fs::path& relative)
{
    const std::string path = relative.generic_string();
    return path != "main.cpp" && !path.starts_with("platform/");
}

// What a system file may include: the C++ standard library (its names have no ".h" and no
// folder), libsodium, and the project's headers outside the host.
bool allowedInSystem(std::string_view header)
{
    if (header.starts_with('"')) return !header.starts_with("\"platform/host/");
    if (header == "<sodium.h>") return true;
    return header.find('/') == std::string_view::npos && !header.ends_with(".h>");
}

// The header named by an include line, quotes or angle brackets kept; empty for other lines.
std::string includedHeader(std::string_view line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') return "";
    line.remove_prefix(at + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) return "";
    line.remove_prefix(std::string_view("include").size());
    size_t open = line.find_first_of("<\"");
    if (open == std::string_view::npos) return "";
    char closing = line[open] == '<' ? '>' : '"';
    size_t close = line.find(closing, open + 1);
    return close == std::string_view::npos ? "" : std::string(line.substr(open, close - open + 1));
}

TEST(Layering, IncludeLinesAreReadAsTheCompilerReadsThem)
{
    struct Case {
        std::string_view line;
        std::string header;
    } cases[] = {
        {"#include <unistd.h>", "<unistd.h>"},
        {"  #  include \"platform/host/fd.h\"  // owned", "\"platform/host/fd.h\""},
        {"#include<array>", "<array>"},
        {"// #include <unistd.h> is not an include", ""},
        {"#define INCLUDE <unistd.h>", ""},
        {"#include <broken", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(includedHeader(c.line), c.header) << c.line;
}

TEST(Layering, TheSystemRuleAdmitsTheStandardLibrarySodiumAndTheModel)
{
    for (std::string_view header : {"<array>", "<cstdint>", "<sodium.h>", "\"platform/pc.h\"", "\"platform/host.h\"",
                                    "\"screen/fields.h\""})
        EXPECT_TRUE(allowedInSystem(header)) << header;
    for (std::string_view header : {"<unistd.h>", "<sys/stat.h>", "<termios.h>", "<string.h>", "<linux/kd.h>",
                                    "\"platform/host/fd.h\"", "\"platform/host/printer/filesink.h\""})
        EXPECT_FALSE(allowedInSystem(header)) << header;
}

// No system file reaches past the seam: no POSIX header, no host header.
TEST(Layering, NoSystemFileIncludesAPosixOrHostHeader)
{
    const fs::path src = fs::path(VEXTA_SOURCE_DIR) / "src";
    std::vector<std::string> offences;
    size_t filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp") || !inSystem(relative)) continue;
        ++filesRead;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::string header = includedHeader(line);
            if (!header.empty() && !allowedInSystem(header))
                offences.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + header);
        }
    }
    EXPECT_GT(filesRead, 100u);  // the tree was found
    std::string listed;
    for (const std::string& offence : offences) listed += "\n  " + offence;
    EXPECT_TRUE(offences.empty()) << "system files that include past the seam:" << listed;
}

}  // namespace
}  // namespace vexta
