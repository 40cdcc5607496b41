/*
 * Answers the questions of the HostPrograms interface by forwarding each to a free function, so
 * the rules for searching and for scratch files are kept there. Its one piece of state is the path
 * of the running executable, fetched on construction and handed on when the environment is built.
 */
#include "platform/host/programs/realprograms.h"

#include "platform/host/loadedimage.h"
#include "platform/host/programs/environment.h"
#include "platform/host/programs/programsearch.h"
#include "platform/host/programs/scratch.h"

namespace vexta {

namespace fs = std::filesystem;

RealPrograms::RealPrograms() : self_(ownExecutable()) {}

std::optional<fs::path> RealPrograms::onPath(std::string_view name, const std::vector<std::string>& environment) const
{
    return findOnPath(name, pathOf(environment));
}

// The qualified name reaches the free function; unqualified, the call would find this member again
// and recurse without end.
bool RealPrograms::startable(const fs::path& file) const { return vexta::startable(file); }

std::optional<fs::path> RealPrograms::locate(const fs::path& written) const { return locateIgnoringCase(written); }

std::vector<std::string> RealPrograms::environment() const { return consoleEnvironment(self_); }

fs::path RealPrograms::userShell(const fs::path& self) const { return vexta::userShell(self); }

fs::path RealPrograms::scratchFile() const { return makeScratchFile(); }

fs::path RealPrograms::scratchFolder() const { return makeScratchFolder(); }

fs::path RealPrograms::runtimeFolder() const { return makeRuntimeFolder(); }

}  // namespace vexta
