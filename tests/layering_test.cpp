#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {
namespace {

namespace fs = std::filesystem;

// The layers of src/: the model is the PC and DOS that the system runs on (platform/); the
// system is everything above platform/pc.h; the host (platform/host/) carries the model's
// services to the operating system. The system and the host each stand on the model alone, only
// the host includes the operating system's headers, and only the program's wiring (main.cpp)
// sees every layer.
enum class Layer { Model, System, Host, Program };

Layer layerOf(std::string_view path)
{
    if (path == "main.cpp") return Layer::Program;
    if (path.starts_with("platform/host/")) return Layer::Host;
    if (path.starts_with("platform/")) return Layer::Model;
    return Layer::System;
}

// Libraries that are not the operating system's, where the model and the system use them.
constexpr std::string_view LIBRARY_HEADERS[] = {"<sodium.h>", "<vterm.h>"};

// The C++ standard library's names have no ".h" and no folder; every other header in angle
// brackets is the operating system's or a host library's.
bool standardOrLibrary(std::string_view header)
{
    if (std::ranges::find(LIBRARY_HEADERS, header) != std::end(LIBRARY_HEADERS)) return true;
    return header.find('/') == std::string_view::npos && !header.ends_with(".h>");
}

// Whether a file of the layer may include the header (quotes or angle brackets kept).
bool allowedIn(Layer layer, std::string_view header)
{
    if (layer == Layer::Program) return true;
    if (header.starts_with('<')) return layer == Layer::Host || standardOrLibrary(header);
    Layer included = layerOf(header.substr(1, header.size() - 2));
    return included == Layer::Model || included == layer;
}

// The header named by an include line, quotes or angle brackets kept; empty for other lines.
std::string includedHeader(std::string_view line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') return "";
    line.remove_prefix(at + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) return "";
    line.remove_prefix(std::string_view("include").size());
    size_t open = line.find_first_of("<\"");
    if (open == std::string_view::npos) return "";
    char closing = line[open] == '<' ? '>' : '"';
    size_t close = line.find(closing, open + 1);
    return close == std::string_view::npos ? "" : std::string(line.substr(open, close - open + 1));
}

// The floors of the system, from the bottom up: the screen's routines and the dialog kit; the
// services that dialogs share (the process, the main screen, the Julian date, the settings); the
// dialogs, side by side, none leaning on another; the menu bar that opens them; start-up and the
// main loop on top. A file includes its own folder, the floors below it and, on any floor but
// the dialogs', the other folders of its own floor. Every file may include shell.h, the context,
// which holds the state of each floor and so includes state headers and the screen floor only.
enum class Floor { Screen, Services, Dialogs, MenuBar, Startup };

struct FolderFloor {
    std::string_view folder;
    Floor floor;
};

// clang-format off
constexpr FolderFloor SYSTEM_FLOORS[] = {
    {"screen", Floor::Screen},           {"services", Floor::Services},    {"settings", Floor::Services},
    {"keyboard", Floor::Dialogs},        {"launcher", Floor::Dialogs},     {"maintenance", Floor::Dialogs},
    {"printer", Floor::Dialogs},         {"screensettings", Floor::Dialogs}, {"sysconfig", Floor::Dialogs},
    {"tools", Floor::Dialogs},           {"menubar", Floor::MenuBar},      {"mouse", Floor::Startup},
    {"startup", Floor::Startup},
};
// clang-format on

constexpr std::string_view CONTEXT = "shell.h";

std::string_view folderOf(std::string_view path)
{
    size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::optional<Floor> floorOf(std::string_view folder)
{
    for (const FolderFloor& placed : SYSTEM_FLOORS)
        if (placed.folder == folder) return placed.floor;
    return std::nullopt;
}

std::string floorName(std::string_view folder)
{
    constexpr std::string_view NAMES[] = {"screen", "services", "dialogs", "menu bar", "start-up"};
    std::optional<Floor> floor = floorOf(folder);
    return std::string(folder) + " (" + std::string(floor ? NAMES[static_cast<int>(*floor)] : "context") + ")";
}

bool isStateHeader(std::string_view path) { return path.ends_with("/state.h"); }

// Whether a system file may include a system header by the floors; both are paths below src/.
bool allowedByFloors(std::string_view file, std::string_view header)
{
    if (header == CONTEXT) return true;
    std::optional<Floor> included = floorOf(folderOf(header));
    if (file == CONTEXT) return isStateHeader(header) || included == Floor::Screen;
    std::optional<Floor> including = floorOf(folderOf(file));
    if (!including || !included) return false;
    if (folderOf(file) == folderOf(header)) return true;
    if (*included == *including) return *including != Floor::Dialogs;
    return *included < *including;
}

TEST(Layering, IncludeLinesAreReadAsTheCompilerReadsThem)
{
    struct Case {
        std::string_view line;
        std::string header;
    } cases[] = {
        {"#include <unistd.h>", "<unistd.h>"},
        {"  #  include \"platform/host/fd.h\"  // owned", "\"platform/host/fd.h\""},
        {"#include<array>", "<array>"},
        {"// #include <unistd.h> is not an include", ""},
        {"#define INCLUDE <unistd.h>", ""},
        {"#include <broken", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(includedHeader(c.line), c.header) << c.line;
}

TEST(Layering, EachLayerIncludesItsOwnAndTheModelOnly)
{
    struct Case {
        std::string_view file;
        std::string_view header;
        bool allowed;
    } cases[] = {
        {"startup/mainloop.cpp", "<array>", true},
        {"startup/mainloop.cpp", "<cstdint>", true},
        {"maintenance/password.cpp", "<sodium.h>", true},
        {"startup/mainloop.cpp", "\"platform/pc.h\"", true},
        {"startup/mainloop.cpp", "\"platform/host.h\"", true},
        {"tools/walker.cpp", "\"screen/fields.h\"", true},
        {"startup/mainloop.cpp", "<unistd.h>", false},
        {"startup/mainloop.cpp", "<sys/stat.h>", false},
        {"startup/mainloop.cpp", "<string.h>", false},
        {"startup/mainloop.cpp", "\"platform/host/fd.h\"", false},
        {"printer/printfile.cpp", "\"platform/host/printer/filesink.h\"", false},
        {"platform/console/console.cpp", "<vterm.h>", true},
        {"platform/dos/find.cpp", "\"platform/dos/names.h\"", true},
        {"platform/console/console.cpp", "<termios.h>", false},
        {"platform/dos/find.cpp", "<linux/openat2.h>", false},
        {"platform/dos/find.cpp", "\"platform/host/fd.h\"", false},
        {"platform/dos/dos.cpp", "\"startup/signon.h\"", false},
        {"platform/host/realhost.cpp", "<unistd.h>", true},
        {"platform/host/realhost.cpp", "\"platform/bios/video.h\"", true},
        {"platform/host/realhost.cpp", "\"startup/signon.h\"", false},
        {"main.cpp", "\"platform/host/realhost.h\"", true},
        {"main.cpp", "<unistd.h>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allowedIn(layerOf(c.file), c.header), c.allowed) << c.file << " including " << c.header;
}

// No include climbs: no model or system file reaches the host or the operating system, and
// neither the model nor the host leans on the system.
TEST(Layering, NoFileIncludesAcrossTheLayers)
{
    const fs::path src = fs::path(VEXTA_SOURCE_DIR) / "src";
    std::vector<std::string> offences;
    size_t filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        ++filesRead;
        Layer layer = layerOf(relative);
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::string header = includedHeader(line);
            if (!header.empty() && !allowedIn(layer, header))
                offences.push_back(relative + ":" + std::to_string(number) + ": " + header);
        }
    }
    EXPECT_GT(filesRead, 100u);  // the tree was found
    std::string listed;
    for (const std::string& offence : offences) listed += "\n  " + offence;
    EXPECT_TRUE(offences.empty()) << "includes across the layers:" << listed;
}

TEST(Layering, EachFloorIncludesItsOwnAndTheFloorsBelow)
{
    struct Case {
        std::string_view file;
        std::string_view header;
        bool allowed;
    } cases[] = {
        {"tools/filelist.cpp", "tools/walker.h", true},
        {"tools/filelist.cpp", "screen/video.h", true},
        {"tools/filelist.cpp", "services/mainscreen.h", true},
        {"tools/filelist.cpp", "shell.h", true},
        {"tools/filelist.cpp", "maintenance/password.h", false},
        {"tools/filelist.cpp", "menubar/pulldowns.h", false},
        {"services/process.cpp", "settings/savesettings.h", true},
        {"settings/savesettings.cpp", "services/process.h", true},
        {"services/mainscreen.cpp", "sysconfig/configfiles.h", false},
        {"screen/keyinput.cpp", "screensettings/saver.h", false},
        {"screen/keyinput.cpp", "services/process.h", false},
        {"menubar/pulldowns.cpp", "tools/toolsmenu.h", true},
        {"menubar/pulldowns.cpp", "startup/startup.h", false},
        {"startup/mainloop.cpp", "menubar/menubar.h", true},
        {"startup/startup.cpp", "mouse/clicks.h", true},
        {"mouse/clicks.cpp", "menubar/pulldowns.h", true},
        {"shell.h", "menubar/state.h", true},
        {"shell.h", "screen/video.h", true},
        {"shell.h", "menubar/menubar.h", false},
        {"newfolder/thing.cpp", "screen/video.h", false},
        {"tools/filelist.cpp", "newfolder/thing.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allowedByFloors(c.file, c.header), c.allowed) << c.file << " including " << c.header;
}

// Every include of a system file by the floors, and the links between folders listed with their
// floors: the listing (scripts/includes.sh prints it) shows how the floors lean on each other.
TEST(Layering, NoSystemFileIncludesAboveItsFloor)
{
    const fs::path src = fs::path(VEXTA_SOURCE_DIR) / "src";
    std::vector<std::string> offences;
    std::map<std::string, int> links;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        if (layerOf(relative) != Layer::System) continue;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::string header = includedHeader(line);
            if (!header.starts_with('"')) continue;
            std::string_view path = std::string_view(header).substr(1, header.size() - 2);
            if (layerOf(path) != Layer::System) continue;
            if (!allowedByFloors(relative, path))
                offences.push_back(relative + ":" + std::to_string(number) + ": " + header);
            std::string from = floorName(relative == CONTEXT ? CONTEXT : folderOf(relative));
            std::string to = floorName(path == CONTEXT ? CONTEXT : folderOf(path));
            if (from != to) ++links[from + " -> " + to];
        }
    }
    EXPECT_GT(links.size(), 10u);  // the tree was found
    for (const auto& [link, count] : links) std::cout << "  " << link << "  " << count << "\n";
    std::string listed;
    for (const std::string& offence : offences) listed += "\n  " + offence;
    EXPECT_TRUE(offences.empty()) << "includes that climb a floor:" << listed;
}

TEST(Layering, EverySystemFolderStandsOnAFloor)
{
    const fs::path src = fs::path(VEXTA_SOURCE_DIR) / "src";
    for (const fs::directory_entry& entry : fs::directory_iterator(src)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "platform") continue;
        EXPECT_TRUE(floorOf(name).has_value()) << name << " has no floor";
    }
}

}  // namespace
}  // namespace vexta
