#ifndef VEXTA_PLATFORM_CONSOLE_SGREXTRAS_H
#define VEXTA_PLATFORM_CONSOLE_SGREXTRAS_H

#include <span>
#include <string>
#include <string_view>

namespace vexta {

// libvterm 0.1.4 reports no faint (SGR 2) and no concealed (SGR 8) rendition, but it does report
// the alternative font (SGR 10 to 19), which no program the console runs uses. The guard carries
// the two renditions to the emulator as a font: bit 0 faint, bit 1 concealed.
inline constexpr int FONT_FAINT = 1;
inline constexpr int FONT_CONCEALED = 2;

// One program's faint and concealed renditions, followed through its SGR sequences.
class SgrExtras {
public:
    // The parameters of an SGR as the emulator is to have them: fonts the program chose taken
    // out, and the font that carries faint and concealed put at the end when they changed.
    std::string rewrite(const std::string& parameters);
    // Whether the parameters go to the emulator as they are, as most do; then they are followed.
    bool passesAsIs(std::string_view parameters);
    // The same of parameters already read: at most 16 numbers, an empty one as 0.
    bool passesAsIs(std::span<const int> values);
    // The emulator's reset (RIS, DECSTR) puts the pen back, and with it these.
    void reset() { font_ = 0; }

private:
    int font_ = 0;
};

}  // namespace vexta

#endif
