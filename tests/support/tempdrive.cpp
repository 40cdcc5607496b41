/*
 * Makes a temporary directory for a test, writes files into it and clears it away at the end,
 * first giving back any folder rights the test took.
 */
#include "support/tempdrive.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vexta::test {

namespace fs = std::filesystem;

TempDrive::TempDrive()
{
    std::string pattern = (fs::temp_directory_path() / "vexta-test-XXXXXX").string();
    // mkdtemp() fills in the XXXXXX in place, so `pattern` then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    root_ = pattern;
}

namespace {
void openUp(const fs::path& root)
{
    std::error_code error;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Links are left out because changing permissions follows them and could alter a folder
        // outside the tree.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
}
}  // namespace

// A folder made unreadable hides what is below it until it is opened up, so open and remove
// again until nothing is left.
TempDrive::~TempDrive()
{
    std::error_code error;
    // Eight passes at most, so a tree that cannot be removed does not hold the destructor for
    // ever.
    for (int pass = 0; pass < 8 && fs::exists(root_, error); ++pass) {
        openUp(root_);
        fs::remove_all(root_, error);
    }
}

fs::path TempDrive::write(std::string_view relative, std::string_view content) const
{
    fs::path path = root_ / relative;
    // The folders must exist before the stream can create the file.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

}  // namespace vexta::test
