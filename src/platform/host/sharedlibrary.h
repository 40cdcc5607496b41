#ifndef VEXTA_PLATFORM_HOST_SHAREDLIBRARY_H
#define VEXTA_PLATFORM_HOST_SHAREDLIBRARY_H

#include <memory>
#include <optional>

namespace vexta {

// A shared library opened when it is first needed rather than by the loader: libraries only
// some runs use (printing to CUPS, rendering PDF) would otherwise cost every start-up their
// loading and relocation, and their pages stay resident. Once opened, it stays for the run.
class SharedLibrary {
public:
    // Nothing when the library is not installed.
    static std::optional<SharedLibrary> open(const char* soname);

    // Points slot at the function of this name, typed as its header declares it; false when
    // the library has no such function.
    template <typename Function>
    bool bind(Function*& slot, const char* name) const
    {
        slot = reinterpret_cast<Function*>(address(name));
        return slot != nullptr;
    }

private:
    struct Close {
        void operator()(void* handle) const;
    };
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* address(const char* name) const;

    std::unique_ptr<void, Close> handle_;
};

}  // namespace vexta

#endif
