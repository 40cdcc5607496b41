#ifndef VEXTA_PRINTER_PRINTOPTIONS_H
#define VEXTA_PRINTER_PRINTOPTIONS_H

#include <cstdint>
#include <span>

namespace vexta {

struct Shell;

// The ESC/P sequences of PRINTER_CODES, named by what they make the printer do.
enum class PrinterCode : uint8_t {
    Initialize,
    LetterQuality,
    BoldOn,
    BoldOff,
    CondensedOn,
    CondensedOff,
    Draft,
    LineFeed,
    FormFeed,
    BuzzerOff,
    BuzzerOn,
    ItalicOn,
    ItalicOff,
    SuperscriptOn,
    ScriptOff,
    SubscriptOn,
    LeftMargin8,
    EighthInch,
    SixthInch,
    ThirdInch,
    SixSeventySecond,
    SkipOn,
    SkipOff,
    Tiny,
    WideOff,
    UnderlineOn,
    UnderlineOff,
    WideOn,
    TenPitch,
    TwelvePitch,
    CancelLine,
    None,
};

// The bytes of one code inside PRINTER_CODES.
std::span<const uint8_t> printerCode(PrinterCode code);

// Sends one code to the standard printer (handle 4) in one write; the result is not examined.
void sendPrinterCode(Shell& shell, PrinterCode code);

// The "Print Options" dialog: control codes on keystrokes, check marks for what was sent since
// it opened, and Tab for Print File.
void showPrintOptions(Shell& shell);

}  // namespace vexta

#endif
