#ifndef VEXTA_SERVICES_BATCHFILE_H
#define VEXTA_SERVICES_BATCHFILE_H

#include <string>
#include <string_view>

namespace vexta {

struct Shell;

// Always in the current directory of the current drive.
inline constexpr std::string_view BATCH_FILE_NAME = "vext.bat";
inline constexpr std::string_view CANNOT_CREATE_BATCH = "Cannot create vEXT.BAT";

// Writes vext.bat for the command in CommandBuffer: it clears the screen, runs the command
// through a second interpreter, pauses, goes back to the current drive and directory and starts
// the shell again. Ends the program with a message when the file cannot be made.
void writeBatchFile(Shell& shell);

// The COMSPEC value, without the extension of its last part; empty (and a message on standard
// error) when the environment has no COMSPEC.
std::string comspecBase(Shell& shell);

// Deletes vext.bat in the current directory; no such file is no error.
void deleteBatchFile(Shell& shell);

}  // namespace vexta

#endif
