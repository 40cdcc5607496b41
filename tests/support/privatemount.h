#ifndef VEXTA_TESTS_SUPPORT_PRIVATEMOUNT_H
#define VEXTA_TESTS_SUPPORT_PRIVATEMOUNT_H

#include <filesystem>
#include <string>

namespace vexta::test {

// Gives the test process a mount namespace of its own, so that nothing outside it sees its
// mounts. Before any thread starts, and before the descriptors that are to see the mounts are
// opened (a drive opened earlier goes on looking at the mounts it was opened under). False
// where it is not allowed.
bool ownMountNamespace();

// A small tmpfs mounted in the process's own namespace (made so when it is not yet): a drive
// of a known size, or another file system inside a tree; or a directory bound at another.
// ok() is false where mounting is not allowed.
class PrivateMount {
public:
    // Mounts at the given directory, or at a fresh temporary one when none is given.
    explicit PrivateMount(const std::string& options, std::filesystem::path at = {});
    // A bind mount: the source directory shown at the given one as well.
    struct Bind {
        std::filesystem::path source;
    };
    PrivateMount(const Bind& bind, std::filesystem::path at);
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

// The host's /etc as this process and the programs it starts see it, with every change kept in
// a tmpfs of its own (an overlay): a test may write /etc/vexta/settings and the host's stays as
// it is. ok() is false where mounting is not allowed.
class PrivateEtc {
public:
    PrivateEtc();
    ~PrivateEtc();
    PrivateEtc(const PrivateEtc&) = delete;
    PrivateEtc& operator=(const PrivateEtc&) = delete;

    bool ok() const { return mounted_; }

private:
    PrivateMount changes_;
    bool mounted_ = false;
};

}  // namespace vexta::test

#endif
