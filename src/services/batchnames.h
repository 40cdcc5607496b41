#ifndef VEXTA_SERVICES_BATCHNAMES_H
#define VEXTA_SERVICES_BATCHNAMES_H

#include <string>
#include <string_view>

namespace vexta {

// A program path as the batch file names it: without its extension, so that DOS looks the
// name up again (.COM, .EXE, .BAT). Only the last part of the path can have one; a name
// without an extension is kept whole.
std::string withoutExtension(std::string_view path);

}  // namespace vexta

#endif
