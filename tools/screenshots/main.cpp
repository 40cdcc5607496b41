// Pictures of the screens for the README: the real system runs on the test machine through a
// scripted key sequence per scene, and video memory is drawn in the VGA console font.
//
//   vexta_screenshots [--font FILE] OUTPUT-FOLDER [SCENE...]     (every scene when none is named)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "consolefont.h"
#include "picture.h"
#include "platform/bios/scancodes.h"
#include "platform/bios/video.h"
#include "startup/startup.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta::screenshots {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view DEFAULT_FONT = "/usr/share/consolefonts/default8x16.psf.gz";

// Past the sign-on screen (4000 delay units) and the first clock second of the main screen.
constexpr auto MAIN_SCREEN_AFTER = 6s;
// Time for the system to take a key and redraw before the next key or the picture.
constexpr auto KEY_GAP = 300ms;

// One picture: the time to wait before the first key, the keys to press, and the machine's set-up.
// The name is also the file name and what the command line selects by.
struct Scene {
    std::string name;
    std::string caption;
    std::chrono::nanoseconds wait;
    std::vector<Keystroke> keys;
    bool printer = false;  // LPT1 ready: Print File asks for a file only then
    bool locked = false;   // password protection on: the Maintenance items ask for it
};

// The list's order is the order in which pictures are made. The keys walk the menus, so they
// depend on the order of items: three times Down and Enter opens the fourth item of a pull-down.
// The two flags at the end default to false and are written out just where a scene needs one.
std::vector<Scene> scenes()
{
    Keystroke enter = namedKey(scan::ENTER);
    Keystroke down = namedKey(scan::DOWN);
    Keystroke tab = namedKey(scan::TAB);
    return {
        {"signon", "The sign-on screen", 2s, {}},
        {"main", "The main screen with a header and commands", MAIN_SCREEN_AFTER, {}},
        {"pulldown", "The Maintenance pull-down (Alt+M)", MAIN_SCREEN_AFTER, {altLetter('m')}},
        {"header", "Personalize Header", MAIN_SCREEN_AFTER, {altLetter('m'), enter}},
        {"addcommand", "Add Command", MAIN_SCREEN_AFTER, {altLetter('m'), down, enter}},
        {"password", "PassWord Protect", MAIN_SCREEN_AFTER, {altLetter('m'), down, down, down, enter}},
        {"cursor", "Change Cursor Size", MAIN_SCREEN_AFTER, {altLetter('s'), enter}},
        {"saver", "Screen Saver settings", MAIN_SCREEN_AFTER, {altLetter('s'), down, down, enter}},
        {"keyboard", "Keyboard Speed", MAIN_SCREEN_AFTER, {altLetter('k'), enter}},
        {"print", "Print Options", MAIN_SCREEN_AFTER, {altLetter('p'), enter}},
        {"tools", "The Tools menu", MAIN_SCREEN_AFTER, {altLetter('t'), enter}},
        {"memory", "Memory Check", MAIN_SCREEN_AFTER, {altLetter('t'), enter, typedCharacter('m')}},
        {"passwordprompt", "The password question", MAIN_SCREEN_AFTER, {altLetter('m'), enter}, false, true},
        {"description", "Command Description", MAIN_SCREEN_AFTER, {altLetter('m'), down, down, enter}},
        {"colours", "DOS Screen Colors", MAIN_SCREEN_AFTER, {altLetter('s'), down, enter}},
        {"f4key", "Assign <F4> Key", MAIN_SCREEN_AFTER, {altLetter('k'), down, enter}},
        {"printfile", "Print File", MAIN_SCREEN_AFTER, {altLetter('p'), enter, tab}, true},
        {"filefind", "File Find", MAIN_SCREEN_AFTER, {altLetter('t'), enter, typedCharacter('f')}},
        {"filetoday", "File Today", MAIN_SCREEN_AFTER, {altLetter('t'), enter, typedCharacter('t')}},
        {"directories", "Directories", MAIN_SCREEN_AFTER, {altLetter('t'), enter, typedCharacter('d')}},
        {"erase", "Erase Subdirectory branch", MAIN_SCREEN_AFTER, {altLetter('t'), enter, typedCharacter('e')}},
        {"filestrip", "File Strip", MAIN_SCREEN_AFTER, {altLetter('t'), enter, typedCharacter('s')}},
        {"switchsys", "Switch Sys (Z)", MAIN_SCREEN_AFTER, {typedCharacter('z')}},
    };
}

// The letter chooses the slot in the settings; the texts are views of string literals and need no
// copy.
struct Command {
    char letter;
    std::string_view description;
    std::string_view line;
};

constexpr std::string_view HEADER = "The Workshop Machine";
// clang-format off
constexpr Command COMMANDS[] = {
    {'A', "Edit a file", "nano"},          {'B', "Files and folders", "mc"},
    {'C', "Disk space", "df -h"},          {'D', "Running programs", "top"},
    {'E', "This month", "cal"},            {'F', "Network status", "ip -brief address"},
    {'L', "Backup home folder", "tar czf /tmp/home.tgz ~"}, {'M', "Who is logged in", "who"},
    {'N', "System log", "journalctl -e"},
};
// clang-format on

template <size_t N>
void copyText(std::array<uint8_t, N>& field, std::string_view text)
{
    // Clearing first and copying at most N - 1 bytes guarantees a closing zero and leaves nothing
    // of an older text behind. A field of 4 bytes would keep "abc" of "abcdef".
    field.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field.begin());
}

// Gives the settings a header and sample commands, so that the pictures show a menu in use. It has
// to happen before the system runs.
void personalise(SettingsBlock& settings)
{
    copyText(settings.headerText, HEADER);
    settings.headerDesigned = 1;
    for (const Command& command : COMMANDS) {
        // A is slot 0 and L is slot 11. Slots of letters that are not in the table keep what the
        // machine started with.
        auto slot = static_cast<size_t>(command.letter - 'A');
        copyText(settings.commands[slot], command.line);
        copyText(settings.descriptions[slot], command.description);
    }
}

// Alternative configurations in the root, so that Z is offered.
void addConfigFiles(const test::TestMachine& machine)
{
    machine.drive().write("CONFIG.SYS", "FILES=40\r\nBUFFERS=20\r\nDEVICE=C:\\DOS\\ANSI.SYS\r\n");
    machine.drive().write("CONFIG.NET", "FILES=60\r\nDEVICE=C:\\NET\\PROTMAN.DOS\r\n");
}

using VideoMemory = std::array<uint8_t, VIDEO_BYTES>;

// The same screen but for the bottom frame line, where the clock goes on.
bool sameApartFromClock(const VideoMemory& a, const VideoMemory& b)
{
    // Two bytes per cell, character and attribute, so a change of colour alone also counts as a
    // difference.
    constexpr size_t ROW_BYTES = SCREEN_COLUMNS * 2;
    constexpr size_t CLOCK_ROW = 22;
    // Rows are numbered from 0: the first comparison covers rows 0 to 21, the second row 23 to the
    // end of video memory.
    return std::equal(a.begin(), a.begin() + CLOCK_ROW * ROW_BYTES, b.begin()) &&
           std::equal(a.begin() + (CLOCK_ROW + 1) * ROW_BYTES, a.end(), b.begin() + (CLOCK_ROW + 1) * ROW_BYTES);
}

// A scene whose last key changes nothing shows a dialog that is not there yet: no picture.
bool shoot(const Scene& scene, const ConsoleFont& font, const fs::path& folder)
{
    // The printer is a choice handed to the machine's constructor, so it is settled before the
    // machine exists.
    HostChoices choices;
    choices.printer = scene.printer;
    test::TestMachine machine(choices);
    personalise(machine.settings());
    // Written for both cases, so the scene alone decides whether the password question appears.
    machine.settings().PasswordRecord.passwordOn = scene.locked ? 1 : 0;
    addConfigFiles(machine);
    test::loadProgram(machine, "");
    // From here to machine.run the calls only queue steps. The callbacks execute during the run
    // and write to this function's locals, which therefore have to outlive it.
    machine.idle(scene.wait);
    VideoMemory beforeLastKey{};
    for (const Keystroke& key : scene.keys) {
        // Each key's snapshot overwrites the one before, so after the run this holds the screen
        // just before the last key.
        machine.act([&] { beforeLastKey = machine.pc().video.memory; });
        machine.press(key).idle(KEY_GAP);
    }
    // Stays empty if the system ends before the script gets to the last callback, which is how a
    // missing picture is told from a blank screen.
    std::optional<VideoMemory> shown;
    machine.act([&] { shown = machine.pc().video.memory; });
    machine.run(runStartup);
    if (!shown) throw std::runtime_error("the system ended before the picture of " + scene.name);
    // A scene without keys, such as the sign-on screen, has no earlier snapshot to compare with
    // and is always drawn.
    if (!scene.keys.empty() && sameApartFromClock(*shown, beforeLastKey)) {
        std::cerr << "vexta_screenshots: " << scene.name << ": its last key changes nothing yet, no picture\n";
        return false;
    }
    fs::path file = folder / (scene.name + ".png");
    writePng(drawTextScreen(*shown, font), file);
    // Standard output carries one line per picture, file name and caption with a tab between them;
    // complaints go to standard error and do not mix with it.
    std::cout << file.filename().string() << "\t" << scene.caption << "\n";
    return true;
}

// Returns 2 for a wrong call and 0 otherwise; failures to read the font or to take a picture
// arrive in main as exceptions.
int run(std::vector<std::string> arguments)
{
    fs::path fontFile(DEFAULT_FONT);
    // Accepted only as the first argument and with a value after it. Both are then removed, so
    // that the output folder is at index 0 in either case.
    if (arguments.size() >= 2 && arguments[0] == "--font") {
        fontFile = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.empty()) {
        std::cerr << "usage: vexta_screenshots [--font FILE] OUTPUT-FOLDER [SCENE...]\n";
        return 2;
    }
    fs::path folder = arguments[0];
    fs::create_directories(folder);
    std::vector<std::string> wanted(arguments.begin() + 1, arguments.end());
    ConsoleFont font = ConsoleFont::load(fontFile);
    std::vector<Scene> all = scenes();
    // All names are checked before the first scene runs, so a misspelt one ends the program
    // without any picture made.
    for (const std::string& name : wanted)
        if (std::none_of(all.begin(), all.end(), [&](const Scene& s) { return s.name == name; })) {
            std::cerr << "vexta_screenshots: no scene " << name << "\n";
            return 2;
        }
    // Goes through the scene list, not the arguments: pictures come in list order, and a scene
    // named twice is taken once. A scene that shoot() turns down does not stop the others.
    for (const Scene& scene : all)
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), scene.name) != wanted.end())
            shoot(scene, font, folder);
    return 0;
}

}  // namespace

}  // namespace vexta::screenshots

// Turns any standard exception into a message and exit status 1, distinct from the 2 of a wrong
// call. An exception in one scene ends the whole run, while pictures already written stay in the
// folder.
int main(int argc, char** argv)
{
    try {
        return vexta::screenshots::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "vexta_screenshots: " << error.what() << "\n";
        return 1;
    }
}
