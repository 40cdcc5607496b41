#include "sysconfig/configswitch.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/placed.h"
#include "services/batchfile.h"
#include "services/process.h"
#include "settings/savesettings.h"
#include "shell.h"
#include "sysconfig/configfiles.h"

namespace vexta {

namespace {

// The selection prompt's place, in the colours of a warning bar.
constexpr PlacedText SWITCH_FAILED = {24, 18, "          CONFIG.SYS not Switched          "};
constexpr TextAttr SWITCH_FAILED_ATTR = 0x4F;

struct Rename {
    std::string_view from;
    std::string_view to;
};

// Three renames through CONFIG.VX2. Each is checked: when one fails, those done are undone in
// reverse, so that CONFIG.SYS never goes missing and no file ends up under another's name.
// False when the files keep their names.
bool swapConfigFiles(Shell& shell)
{
    std::optional<std::string> configSys = configSysOnDisk(shell);
    if (!configSys) return false;
    const StartupState& paths = shell.startup;
    const std::array<Rename, 3> steps = {{
        {*configSys, textOf(paths.SwapConfigPath)},
        {textOf(paths.ChosenConfigPath), textOf(paths.ConfigSysPath)},
        {textOf(paths.SwapConfigPath), textOf(paths.ChosenConfigPath)},
    }};
    Dos& dos = shell.pc.dos;
    for (size_t done = 0; done < steps.size(); ++done) {
        if (dos.renameFile(steps[done].from, steps[done].to).ok()) continue;
        while (done-- > 0) dos.renameFile(steps[done].to, steps[done].from);
        return false;
    }
    return true;
}

}  // namespace

void switchConfigAndRestart(Shell& shell)
{
    if (!swapConfigFiles(shell)) return;
    saveSettingsOnExit(shell);
    shell.pc.dos.resetDisk();
    deleteBatchFile(shell);
    warmRestart(shell);
}

void showSwitchFailed(Shell& shell) { writePlacedInAttr(shell, SWITCH_FAILED, SWITCH_FAILED_ATTR); }

void warmRestart(Shell& shell)
{
    shell.pc.bda.setWord(bda::RESET_FLAG, WARM_START_FLAG);
    shell.pc.biosStartup();
}

}  // namespace vexta
