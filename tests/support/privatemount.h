#ifndef VEXTA_TESTS_SUPPORT_PRIVATEMOUNT_H
#define VEXTA_TESTS_SUPPORT_PRIVATEMOUNT_H

#include <filesystem>
#include <string>

namespace vexta::test {

// A small tmpfs mounted in a mount namespace of the test process's own, so that nothing
// outside the process sees it: a drive of a known size, or another file system inside a tree.
// The process must not have started threads yet; ok() is false where mounting is not allowed.
class PrivateMount {
public:
    // Mounts at the given directory, or at a fresh temporary one when none is given.
    explicit PrivateMount(const std::string& options, std::filesystem::path at = {});
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    bool ok() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool ownDirectory_ = false;
    bool mounted_ = false;
};

}  // namespace vexta::test

#endif
