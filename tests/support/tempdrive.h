#ifndef VEXTA_TESTS_SUPPORT_TEMPDRIVE_H
#define VEXTA_TESTS_SUPPORT_TEMPDRIVE_H

#include <filesystem>
#include <string_view>

namespace vexta::test {

// A fresh temporary directory, removed with everything in it (unreadable folders included).
class TempDrive {
public:
    TempDrive();
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes a file below the root, making its folders.
    std::filesystem::path write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path root_;
};

}  // namespace vexta::test

#endif
