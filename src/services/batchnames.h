#ifndef VEXTA_SERVICES_BATCHNAMES_H
#define VEXTA_SERVICES_BATCHNAMES_H

#include <string>
#include <string_view>

namespace vexta {

// A program path as the batch file names it: without its extension, so that DOS looks the
// name up again (.COM, .EXE, .BAT). Only the last part of the path can have one; a name
// without an extension is kept whole.
std::string withoutExtension(std::string_view path);

// A path in double quotes when it holds a blank or a sign the interpreter would take for the
// host shell's, so that a batch line takes the whole of it; as it is otherwise.
std::string quotedWhereNeeded(std::string_view path);

// A program path as a batch line starts it: without its extension, quoted where needed.
std::string batchProgramName(std::string_view path);

}  // namespace vexta

#endif
