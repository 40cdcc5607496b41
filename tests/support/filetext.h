#ifndef VEXTA_TESTS_SUPPORT_FILETEXT_H
#define VEXTA_TESTS_SUPPORT_FILETEXT_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vexta::test {

// A file's bytes as they stand; empty when there is no such file.
inline std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text holds this whole line, between two others.
inline bool holdsLine(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

}  // namespace vexta::test

#endif
