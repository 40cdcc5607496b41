#include "platform/host/sharedlibrary.h"

#include <dlfcn.h>

namespace vexta {

// RTLD_NODELETE: libraries such as libgnutls behind libcups keep state that must outlive the
// handle, so the closing below never unmaps them.
std::optional<SharedLibrary> SharedLibrary::open(const char* soname)
{
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) return std::nullopt;
    return SharedLibrary(handle);
}

void SharedLibrary::Close::operator()(void* handle) const { ::dlclose(handle); }

void* SharedLibrary::address(const char* name) const { return ::dlsym(handle_.get(), name); }

}  // namespace vexta
