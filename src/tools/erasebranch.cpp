#include "tools/erasebranch.h"

#include <algorithm>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/dos/names.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/text.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "shell.h"
#include "tools/pathentry.h"
#include "tools/promptarea.h"
#include "tools/toolchecks.h"

namespace vexta {

namespace {

constexpr PathEntry ERASE_ENTRY = {"Erase Subdirectory branch", 0x21, 2};

constexpr int QUESTION_ROW = 14;
constexpr int QUESTION_COLUMN = 8;
constexpr FixedText QUESTION = " Are You Sure (Y/N)";
constexpr TextAttr QUESTION_ATTR = 0x70;
constexpr int QUESTION_CURSOR_COLUMN = 27;

constexpr uint8_t BRANCH_MASK = 0x17;  // read-only, hidden, system and directories
constexpr uint8_t FILE_MASK = 0x07;    // normal, read-only, hidden and system files
constexpr uint8_t ARCHIVE_ONLY = 0x20;
constexpr uint8_t TOO_DEEP_LIMIT = 3;
constexpr std::string_view ALL_BELOW = "\\*.*";
constexpr std::string_view SEPARATOR = "\\";
constexpr std::string_view PATH_SEPARATORS = "\\/";

DirectoryWalker& walkerOf(Shell& shell) { return shell.tools.walker; }
std::span<uint8_t> typedPath(Shell& shell) { return shell.screen.TextScratch2; }

// Sets text to the pieces joined, whole or not at all.
bool setText(std::span<uint8_t> text, std::initializer_list<std::string_view> pieces)
{
    clearText(text);
    for (std::string_view piece : pieces)
        if (!appendWhole(text, piece)) {
            clearText(text);
            return false;
        }
    return true;
}

std::vector<std::string_view> splitNames(std::string_view path)
{
    std::vector<std::string_view> names;
    while (!path.empty()) {
        size_t end = std::min(path.find_first_of(PATH_SEPARATORS), path.size());
        if (end > 0) names.push_back(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return names;
}

// A name that a DOS path names as itself: a backslash would split it, a wildcard widen it.
bool nameable(std::string_view name)
{
    return name != "." && name != ".." && name.find('\\') == std::string_view::npos && !hasWildcards(name);
}

// --- Set-up, the way back and the end ------------------------------------------------------

void setUpErase(Shell& shell, EraseRun& run)
{
    DirectoryWalker& walker = walkerOf(shell);
    Dos& dos = shell.pc.dos;
    resetWalker(shell);
    walker.tooDeep = 0;
    walker.callerSpecMode = 1;
    run.tooDeepCount = 0;
    run.savedDtaAddress = dos.dta();
    const char drive[] = {static_cast<char>('A' + dos.currentDrive()), ':', '\\'};
    DirectoryResult current = dos.currentDirectory(0);
    if (current.ok()) setText(run.returnDirectory, {std::string_view(drive, sizeof drive), current.path});
    clearPromptArea(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    clearPromptRow(shell);
}

void goBack(Shell& shell, EraseRun& run)
{
    if (textLength(run.returnDirectory) > 0) shell.pc.dos.changeDirectory(textOf(run.returnDirectory));
    buildCurrentDirText(shell);
}

void finishErase(Shell& shell, EraseRun& run)
{
    DirectoryWalker& walker = walkerOf(shell);
    clearText(walker.searchSpec);
    clearText(run.branchPath);
    clearBuffer(typedPath(shell));
    shell.flags.DateShownDay = DATE_REDRAW;
    walker.callerSpecMode = 0;
    walker.tooDeep = 0;
    run.tooDeepCount = 0;
    clearToolChecks(shell);
    clearPromptArea(shell);
    showSelectionLegend(shell);
    shell.pc.dos.setDta(run.savedDtaAddress);
    clearWait(shell);
}

// --- Checks --------------------------------------------------------------------------------

// The folder that holds the branch: its path up to the last backslash, the root keeping its own.
std::string_view parentOf(std::string_view branch)
{
    size_t last = branch.rfind('\\');
    return branch.substr(0, branch.find('\\') == last ? last + 1 : last);
}

// The branch exists, is a directory that can be entered (a link never is), and lies on the
// volume of the folder that holds it: a file system mounted on the branch itself is as much
// outside the drive's tree as one mounted below it. The current directory is then the branch.
bool checkBranch(Shell& shell, EraseRun& run)
{
    Dos& dos = shell.pc.dos;
    std::string_view branch = textOf(run.branchPath);
    dos.setDta(run.FindRecord);
    if (!dos.findFirst(branch, BRANCH_MASK).ok()) return false;
    if (!dos.changeDirectory(branch).ok()) return false;
    VolumeResult volume = dos.volumeOf(branch);
    VolumeResult holder = dos.volumeOf(parentOf(branch));
    if (!volume.ok() || !holder.ok() || volume.volume != holder.volume) {
        goBack(shell, run);
        return false;
    }
    run.volume = volume.volume;
    return true;
}

// --- Deleting ------------------------------------------------------------------------------

// A directory inside the branch on another file system is one mounted there: it is left with
// what it holds.
enum class Place { Branch, Mounted, Unknown };

Place placeOf(Shell& shell, const EraseRun& run, std::string_view directory)
{
    VolumeResult volume = shell.pc.dos.volumeOf(directory);
    if (!volume.ok()) return Place::Unknown;
    return volume.volume == run.volume ? Place::Branch : Place::Mounted;
}

bool setSearchSpec(Shell& shell, const EraseRun& run)
{
    return setText(walkerOf(shell).searchSpec, {textOf(run.directory), ALL_BELOW});
}

// A file with other names shares its mode with them, maybe outside the branch: its name goes
// as it is, without the attribute change that would make the others writable too.
bool hasOtherNames(Dos& dos, std::string_view file)
{
    LinkCountResult links = dos.linkCount(file);
    return links.ok() && links.count > 1;
}

// Every file of the directory being handled, hidden ones too; false when the run must stop (a
// file whose attributes cannot be changed, or Esc).
bool deleteFiles(Shell& shell, EraseRun& run)
{
    Dos& dos = shell.pc.dos;
    if (!setSearchSpec(shell, run)) return false;
    dos.setDta(run.FindRecord);
    for (DosResult found = dos.findFirst(textOf(walkerOf(shell).searchSpec), FILE_MASK); found.ok();
         dos.setDta(run.FindRecord), found = dos.findNext()) {
        std::string_view name = foundName(run.FindRecord);
        if (!nameable(name) || !setText(run.fileText, {textOf(run.directory), SEPARATOR, name})) continue;
        std::string_view file = textOf(run.fileText);
        bool shared = hasOtherNames(dos, file);
        if (!shared && !dos.setAttributes(file, ARCHIVE_ONLY).ok()) return false;
        pollEscape(shell);
        if (shell.flags.EscPressed) return false;
        if (shared)
            dos.deleteSharedName(file);
        else
            dos.deleteFile(file);
    }
    clearText(run.fileText);
    return true;
}

// The directory the walker reached, below the branch; false when it cannot be named whole.
bool reachedDirectory(Shell& shell, EraseRun& run)
{
    return setText(run.directory, {textOf(run.branchPath), SEPARATOR}) && appendWalkPath(shell, run.directory);
}

// One walk that empties every directory of the branch, then the removal passes. A mounted
// directory is neither emptied nor searched: the walk goes on beside it.
void eraseBranch(Shell& shell, EraseRun& run)
{
    std::fill(run.FindRecord.begin(), run.FindRecord.end(), uint8_t{0});
    clearPromptArea(shell);
    showWait(shell);
    setText(run.directory, {textOf(run.branchPath)});
    bool inBranch = true;
    for (;;) {
        if (inBranch && (!deleteFiles(shell, run) || !setSearchSpec(shell, run))) return;
        if (!walkNextDirectory(shell)) break;
        if (!reachedDirectory(shell, run)) return;
        Place place = placeOf(shell, run, textOf(run.directory));
        if (place == Place::Unknown) return;
        inBranch = place == Place::Branch;
        if (inBranch && !shell.pc.dos.changeDirectory(textOf(run.directory)).ok()) return;
    }
    removeBranchDirectories(shell, run);
}

}  // namespace

bool makeFullPath(Shell& shell, std::string_view typed, std::span<uint8_t> fullPath)
{
    Dos& dos = shell.pc.dos;
    char drive = static_cast<char>('A' + dos.currentDrive());
    if (typed.size() >= 2 && typed[1] == ':') {
        drive = static_cast<char>(typed[0] >= 'a' && typed[0] <= 'z' ? typed[0] - ('a' - 'A') : typed[0]);
        typed.remove_prefix(2);
    }
    if (drive < 'A' || drive > 'Z') return false;
    DirectoryResult current = dos.currentDirectory(static_cast<uint8_t>(drive - 'A' + 1));
    if (!current.ok()) return false;
    std::vector<std::string_view> names;
    if (typed.empty() || PATH_SEPARATORS.find(typed.front()) == std::string_view::npos)
        names = splitNames(current.path);
    for (std::string_view name : splitNames(typed)) {
        if (name == ".") continue;
        if (name == "..") {
            if (names.empty()) return false;
            names.pop_back();
            continue;
        }
        if (hasWildcards(name)) return false;
        names.push_back(name);
    }
    if (names.empty()) return false;
    const char prefix[] = {drive, ':'};
    if (!setText(fullPath, {std::string_view(prefix, sizeof prefix)})) return false;
    for (std::string_view name : names)
        if (!appendWhole(fullPath, SEPARATOR) || !appendWhole(fullPath, name)) {
            clearText(fullPath);
            return false;
        }
    return true;
}

bool confirmErase(Shell& shell)
{
    writeInAttr(shell, QUESTION_ROW, QUESTION_COLUMN, QUESTION, QUESTION_ATTR);
    onCell(shell, QUESTION_ROW, QUESTION_CURSOR_COLUMN, showBlinkBlock);
    for (;;) {
        uint8_t key = waitKey(shell, showJulianDate).scan;
        if (key == scan::Y) return true;
        if (key == scan::N || key == scan::ESC) return false;
    }
}

// Each pass removes the directories left without subdirectories: the walker reaches a parent
// before its children. A pass that removes nothing would be followed by the same pass again.
void removeBranchDirectories(Shell& shell, EraseRun& run)
{
    Dos& dos = shell.pc.dos;
    DirectoryWalker& walker = walkerOf(shell);
    const char root[] = {static_cast<char>(run.branchPath[0]), ':', '\\'};
    dos.changeDirectory(std::string_view(root, sizeof root));
    for (;;) {
        if (dos.removeDirectory(textOf(run.branchPath)).ok()) return;
        unsigned removed = 0;
        setText(run.directory, {textOf(run.branchPath)});
        bool inBranch = true;
        for (;;) {
            if (inBranch && !setSearchSpec(shell, run)) return;
            pollEscape(shell);
            if (shell.flags.EscPressed) return;
            if (!walkNextDirectory(shell)) break;
            if (!reachedDirectory(shell, run)) return;
            std::string_view directory = textOf(run.directory);
            inBranch = placeOf(shell, run, directory) == Place::Branch;
            if (inBranch && dos.removeDirectory(directory).ok()) ++removed;
            if (walker.tooDeep) {
                walker.tooDeep = 0;
                if (++run.tooDeepCount == TOO_DEEP_LIMIT) return;
            }
        }
        if (removed == 0) return;
    }
}

void runEraseBranch(Shell& shell)
{
    EraseRun run;
    setUpErase(shell, run);
    drawPathField(shell, ERASE_ENTRY);
    if (enterPath(shell, ERASE_ENTRY, typedPath(shell))) {
        bool named = makeFullPath(shell, textOf(typedPath(shell)), run.branchPath);
        clearPromptArea(shell);
        if (named && checkBranch(shell, run)) {
            if (confirmErase(shell)) eraseBranch(shell, run);
            goBack(shell, run);
        }
    }
    finishErase(shell, run);
}

}  // namespace vexta
