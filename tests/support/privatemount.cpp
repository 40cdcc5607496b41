/*
 * Mounts file systems that only the test process and its children see, and takes them down again
 * when the object goes. Each constructor first makes sure of the private namespace and leaves
 * mounted_ false when a step fails, so a test asks ok() before relying on the mount.
 */
#include "support/privatemount.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>

namespace vexta::test {

namespace fs = std::filesystem;

bool ownMountNamespace()
{
    // The static makes the attempt once and keeps its answer, a failure too. A new namespace may
    // still share mount events with the old one, so the whole tree is made private as well.
    static bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

PrivateMount::PrivateMount(const std::string& options, fs::path at) : path_(std::move(at))
{
    if (path_.empty()) {
        std::string pattern = (fs::temp_directory_path() / "vexta-mount-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, which then holds the real path.
        if (!::mkdtemp(pattern.data())) return;
        path_ = pattern;
        ownDirectory_ = true;
    }
    if (!ownMountNamespace()) return;
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

PrivateMount::PrivateMount(const Bind& bind, fs::path at) : path_(std::move(at))
{
    if (!ownMountNamespace()) return;
    mounted_ = ::mount(bind.source.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

PrivateMount::~PrivateMount()
{
    // Detaching works even while something still has a file open there. It comes before the
    // removal because a mount point cannot be removed.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code error;
    if (ownDirectory_) fs::remove(path_, error);
}

PrivateEtc::PrivateEtc() : changes_("size=16m")
{
    if (!changes_.ok()) return;
    std::error_code error;
    // An overlay needs its upper and work directories on one file system, so both lie in the same
    // tmpfs.
    fs::create_directory(changes_.path() / "upper", error);
    fs::create_directory(changes_.path() / "work", error);
    std::string options = "lowerdir=/etc,upperdir=" + (changes_.path() / "upper").string() +
                          ",workdir=" + (changes_.path() / "work").string();
    mounted_ = ::mount("overlay", "/etc", "overlay", 0, options.c_str()) == 0;
}

PrivateEtc::~PrivateEtc()
{
    // The body runs before changes_ is destroyed, so the overlay goes before the tmpfs beneath it.
    if (mounted_) ::umount2("/etc", MNT_DETACH);
}

}  // namespace vexta::test
