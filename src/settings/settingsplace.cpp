/*
 * Loads the settings from their layers, stores them where they belong, and resets, exports and
 * imports them. Loading starts with the block in memory and reads the system file and then the
 * user's own file over it, unless a lock keeps the latter out. In shell.settings, block is what
 * the program works on, onFile what the place last held, and below what lies under the user's own
 * file. A non-empty nowhere means that nothing can be saved, and the storing routines check it
 * first.
 */
#include "settings/settingsplace.h"

#include <algorithm>
#include <array>

#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/furniture.h"
#include "services/process.h"
#include "settings/settingsfields.h"
#include "settings/settingstext.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t DEFAULT_SAVER_MINUTES = 3;
constexpr uint8_t SAVER_MINUTES_LAST = 59;
// More messages than this about one file would only push the first ones out of sight.
constexpr size_t MESSAGES_PER_FILE = 8;

constexpr int NOTHING_SAVED_ROW = 24;
constexpr int NOTHING_SAVED_COLUMN = 18;
constexpr FixedText NOTHING_SAVED = "      Changes can not be Saved Here        ";
constexpr TextAttr NOTHING_SAVED_ATTR = 0x5E;
constexpr uint16_t NOTHING_SAVED_UNITS = 2000;

void tell(Shell& shell, std::string_view line)
{
    std::string text = "vexta: " + std::string(line) + "\r\n";
    shell.pc.dos.write(STDERR, bytesOf(text));
}

// One file read over the block below it; what is wrong with it told, what is unknown ignored.
bool readLayer(Shell& shell, const std::filesystem::path& file, SettingsBlock& layer, bool quiet = false)
{
    SettingsFiles::Read read = shell.pc.host.settingsFiles().read(file);
    if (read.status == SettingsFiles::Read::Status::Unreadable) {
        if (!quiet) tell(shell, read.error);
        return false;
    }
    // A missing file is no error: the layer stays as it was and nothing is told.
    if (read.status == SettingsFiles::Read::Status::Missing) return false;
    std::vector<SettingsProblem> problems = readSettingsText(read.text, layer);
    size_t told = 0;
    for (const SettingsProblem& problem : problems) {
        // Skipped before the count, so unknown names do not use up the messages.
        if (problem.unknownName || quiet) continue;
        // Eight problems are told in full; the ninth gives the closing line instead and ends the
        // loop.
        if (told++ == MESSAGES_PER_FILE) {
            tell(shell, file.string() + ": more bad lines follow");
            break;
        }
        tell(shell, problemText(file.string(), problem));
    }
    return true;
}

// A damaged block is taken as its defaults where its values are out of range: a text without
// its terminating zero ends where its field does, and the saver waits its default minutes.
void takeOutOfRangeAsDefault(SettingsBlock& block)
{
    // 0 and 60 both become 3, while 1 and 59 stay.
    if (block.saverMinutes == 0 || block.saverMinutes > SAVER_MINUTES_LAST) block.saverMinutes = DEFAULT_SAVER_MINUTES;
    for (const SettingsField& field : settingsFields())
        if (field.kind == FieldKind::Text) fieldBytes(block, field).back() = 0;
}

// Takes every byte of the range from mine, changed or not. The range must lie within the block.
SettingsBlock withRange(const SettingsBlock& theirs, const SettingsBlock& mine, size_t offset, size_t count)
{
    SettingsBlock result = theirs;
    auto range = mine.bytes().subspan(offset, count);
    std::ranges::copy(range, result.bytes().begin() + static_cast<std::ptrdiff_t>(offset));
    return result;
}

void storeInFile(Shell& shell, size_t offset, size_t count, Writes writes)
{
    SettingsState& s = shell.settings;
    SettingsBlock next;
    // Works from what the file holds at the time of the update, not from what was read at start.
    // Fields the file does not name take their values from below. The result is kept in next,
    // because the block in memory is brought up to date from it afterwards.
    auto update = [&](const SettingsFiles::Read& now) {
        SettingsBlock theirs = s.below;
        if (now.status == SettingsFiles::Read::Status::Found) readSettingsText(now.text, theirs);
        next = writes == Writes::All ? withRange(theirs, s.block, offset, count)
                                     : mergedChanges(s.onFile, s.block, theirs, offset, count);
        return shell.pc.settingsHome.systemFile.empty() ? settingsText(next) : settingsText(next, s.below);
    };
    const std::filesystem::path& file = shell.pc.settingsHome.saveFile;
    if (std::optional<std::string> failed = shell.pc.host.settingsFiles().update(file, update))
        fatalExit(shell, "Cannot Save Settings: " + *failed);
    // Has to come before onFile is replaced: the old onFile shows which fields this run changed.
    // Compared with the new one, values saved by another run would look like changes made here,
    // and memory would keep the outdated ones.
    s.block = mergedChanges(s.onFile, s.block, next);
    s.onFile = next;
}

void showNothingSaved(Shell& shell)
{
    VideoAdapter& video = shell.pc.video;
    auto row = video.memory.begin() + NOTHING_SAVED_ROW * SCREEN_COLUMNS * 2;
    // A row is 80 cells of two bytes, character and attribute, so row 24 starts at byte 3840. The
    // 160 bytes are put back after the delay.
    std::array<uint8_t, SCREEN_COLUMNS * 2> kept{};
    std::copy(row, row + SCREEN_COLUMNS * 2, kept.begin());
    writeInAttr(shell, NOTHING_SAVED_ROW, NOTHING_SAVED_COLUMN, NOTHING_SAVED, NOTHING_SAVED_ATTR);
    shell.pc.delay(NOTHING_SAVED_UNITS, true);
    std::copy(kept.begin(), kept.end(), row);
}

}  // namespace

void loadSettings(Shell& shell)
{
    const SettingsHome& home = shell.pc.settingsHome;
    SettingsState& s = shell.settings;
    // A private copy: the block is what the executable holds, as loaded.
    if (home.systemFile.empty() && home.ownFile.empty() && home.lockFile.empty()) {
        if (home.save == SettingsHome::Save::Nowhere) s.nowhere = home.nowhere;
        takeOutOfRangeAsDefault(s.block);
        return;
    }
    SettingsBlock layer = s.block;
    if (!home.systemFile.empty()) readLayer(shell, home.systemFile, layer);
    // Taken before the user's own file is read, since resets and imports go back to this state.
    s.below = layer;
    bool locked = false;
    if (!home.lockFile.empty()) {
        SettingsBlock lock = layer;
        // A separate lock file is read over the block as loaded, and quietly, as only its password
        // flag is used. If it is the system file, layer already holds its values.
        if (home.lockFile != home.systemFile) {
            lock = s.block;
            readLayer(shell, home.lockFile, lock, true);
        }
        locked = lock.PasswordRecord.passwordOn == 1;
    }
    s.locked = locked;
    if (locked) {
        s.nowhere = "the administrator's settings in " + home.lockFile.string() +
                    " are protected by a password, which keeps users' own settings out";
    } else {
        if (!home.ownFile.empty()) readLayer(shell, home.ownFile, layer);
        if (home.save == SettingsHome::Save::Nowhere) s.nowhere = home.nowhere;
    }
    s.block = layer;
    // Set before out-of-range values are replaced. If the place holds 0 minutes, block gets 3
    // while onFile keeps 0, so the next store covering that field writes the 3.
    s.onFile = layer;
    takeOutOfRangeAsDefault(s.block);
}

void storeSettings(Shell& shell, size_t offsetInBlock, size_t count, Writes writes)
{
    if (!shell.settings.nowhere.empty()) return;
    if (shell.pc.settingsHome.save == SettingsHome::Save::Executable)
        writeSelfImage(shell, offsetInBlock, count, writes);
    else
        storeInFile(shell, offsetInBlock, count, writes);
}

void resetStoredSettings(Shell& shell)
{
    SettingsState& s = shell.settings;
    const SettingsHome& home = shell.pc.settingsHome;
    if (!s.nowhere.empty()) {
        tell(shell, "nothing was reset: " + s.nowhere);
        return;
    }
    if (home.save == SettingsHome::Save::File && home.resetRemoves) {
        if (std::optional<std::string> failed = shell.pc.host.settingsFiles().remove(home.saveFile))
            fatalExit(shell, "Cannot Reset Settings: " + *failed);
        // With the user's file gone, the layers below it apply again, saverMinutes included.
        s.block = s.below;
        s.onFile = s.below;
        return;
    }
    std::span<uint8_t> cleared = s.block.bytes().first(SETTINGS_RESET_SIZE);
    std::fill(cleared.begin(), cleared.end(), uint8_t{0});
    // Writes::All is needed here: a field already zero in this run would not count as changed, and
    // a value saved by another run would survive the reset.
    storeSettings(shell, 0, SETTINGS_RESET_SIZE, Writes::All);
}

void tellNothingSaved(Shell& shell)
{
    SettingsState& s = shell.settings;
    // The notice is shown once per run, however many changes follow.
    if (s.nowhere.empty() || s.nowhereTold) return;
    s.nowhereTold = true;
    showNothingSaved(shell);
}

void markSettingsChanged(Shell& shell)
{
    // Set even where nothing can be saved, so that the exit can give the reason.
    shell.settings.SettingsChanged = 1;
    tellNothingSaved(shell);
}

std::string whyNothingSaved(const Shell& shell)
{
    const SettingsState& s = shell.settings;
    if (s.nowhere.empty()) return {};
    if (s.locked) return "settings not saved: " + s.nowhere + "; the administrator can change them there";
    return "settings not saved: " + s.nowhere +
           "; they could go to a file named by VEXTA_SETTINGS=FILE, or into a copy of vexta of your own";
}

std::string exportedSettings(const Shell& shell) { return settingsText(shell.settings.block); }

ImportResult importSettings(Shell& shell, std::string_view file, std::string_view text)
{
    ImportResult result;
    // Starts from below, not from the current block, so a setting the text does not name loses its
    // present value.
    SettingsBlock imported = shell.settings.below;
    for (const SettingsProblem& problem : readSettingsText(text, imported)) {
        result.messages.push_back(problemText(file, problem));
        // An unknown name is reported but does not stop the import. Any other problem returns
        // while only the local copy has been altered.
        if (problem.unknownName) continue;
        result.messages.push_back(std::string(file) + ": not imported; nothing was changed");
        return result;
    }
    if (!shell.settings.nowhere.empty()) {
        result.messages.push_back(whyNothingSaved(shell));
        return result;
    }
    // storeSettings takes its bytes from the block in memory, so the import has to be placed there
    // first.
    shell.settings.block = imported;
    storeSettings(shell, 0, SETTINGS_BLOCK_SIZE, Writes::All);
    result.written = true;
    return result;
}

}  // namespace vexta
