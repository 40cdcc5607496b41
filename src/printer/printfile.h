#ifndef VEXTA_PRINTER_PRINTFILE_H
#define VEXTA_PRINTER_PRINTFILE_H

#include "platform/dos/dos.h"

namespace vexta {

struct Shell;

// Print File, Tab in the Print Options dialog: a file name typed under "- Print File", then the
// file to the standard printer in 256-byte blocks, 7 bits a byte, without bell and escape.
void printFile(Shell& shell);

// The file-name field of Print File: 67 empty cells at (18, 8).
void clearFileNameField(Shell& shell);

// Sets the critical-error vector (interrupt 24h, function 25h) to onCriticalError.
void installCriticalErrorHandler(Shell& shell);

// The interrupt 24h handler while a file is printed: notes the error and tells DOS to ignore it.
CriticalAction onCriticalError(Shell& shell);

}  // namespace vexta

#endif
