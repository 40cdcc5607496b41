#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {
namespace {

namespace fs = std::filesystem;

// The layers of src/: the model is the PC and DOS that the system runs on; the system is
// everything above platform/pc.h; the host carries the model's services out to the operating
// system. The system and the host each stand on the model alone, only the host may include the
// operating system's headers, and only the program's wiring (main.cpp) sees all of them.
enum class Layer { Host, Model, System, Program };

constexpr std::string_view HOST_FOLDER = "platform/host/";
constexpr std::string_view MODEL_FOLDER = "platform/";

// Headers of libraries that are not the operating system's, allowed where they are used today.
constexpr std::array<std::string_view, 2> LIBRARY_HEADERS = {"vterm.h", "sodium.h"};

fs::path sourceRoot() { return fs::path(VEXTA_SOURCE_DIR) / "src"; }

Layer layerOf(std::string_view relative)
{
    if (relative == "main.cpp") return Layer::Program;
    if (relative.starts_with(HOST_FOLDER)) return Layer::Host;
    if (relative.starts_with(MODEL_FOLDER)) return Layer::Model;
    return Layer::System;
}

struct Include {
    std::string name;
    bool angled = false;
};

std::optional<Include> includeOf(std::string_view line)
{
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || !line.substr(start).starts_with("#include")) return std::nullopt;
    size_t open = line.find_first_of("<\"", start);
    if (open == std::string_view::npos) return std::nullopt;
    char close = line[open] == '<' ? '>' : '"';
    size_t end = line.find(close, open + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return Include{std::string(line.substr(open + 1, end - open - 1)), close == '>'};
}

// What a file of the given layer must not include, or nothing when it may.
std::optional<std::string> breach(Layer layer, const Include& include)
{
    if (layer == Layer::Program) return std::nullopt;
    if (include.angled) {
        if (layer == Layer::Host) return std::nullopt;
        // Standard C++ headers carry no ".h"; every other header is a library's or the system's.
        bool header = include.name.ends_with(".h");
        bool library = std::ranges::find(LIBRARY_HEADERS, include.name) != LIBRARY_HEADERS.end();
        if (header && !library) return "an operating system header";
        return std::nullopt;
    }
    Layer included = layerOf(include.name);
    if (included == Layer::Host && layer != Layer::Host) return "a host header";
    if (included == Layer::System && layer != Layer::System) return "a system header";
    return std::nullopt;
}

std::vector<std::string> breaches()
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot())) {
        if (!entry.is_regular_file()) continue;
        std::string relative = entry.path().lexically_relative(sourceRoot()).generic_string();
        Layer layer = layerOf(relative);
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::optional<Include> include = includeOf(line);
            if (!include) continue;
            if (std::optional<std::string> why = breach(layer, *include))
                found.push_back(relative + ":" + std::to_string(number) + " includes " + include->name + ", " + *why);
        }
    }
    std::ranges::sort(found);
    return found;
}

TEST(Layers, IncludesPointDownward)
{
    std::vector<std::string> found = breaches();
    std::string listed;
    for (const std::string& one : found) listed += "\n  " + one;
    EXPECT_TRUE(found.empty()) << "Includes across the layers:" << listed;
}

TEST(Layers, TheRulesTellTheLayersApart)
{
    struct Case {
        std::string_view file;
        Include include;
        bool allowed;
    };
    const Case cases[] = {
        {"startup/mainloop.cpp", {"unistd.h", true}, false},
        {"platform/console.cpp", {"sys/wait.h", true}, false},
        {"platform/dos/find.cpp", {"platform/host/fd.h", false}, false},
        {"platform/dos/dos.cpp", {"startup/signon.h", false}, false},
        {"platform/host/pty.cpp", {"unistd.h", true}, true},
        {"platform/host/realhost.cpp", {"startup/signon.h", false}, false},
        {"platform/host/realhost.cpp", {"platform/video.h", false}, true},
        {"main.cpp", {"platform/host/realhost.h", false}, true},
        {"startup/mainloop.cpp", {"platform/pc.h", false}, true},
        {"maintenance/password.cpp", {"sodium.h", true}, true},
        {"platform/console.cpp", {"vterm.h", true}, true},
        {"screen/text.cpp", {"string_view", true}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!breach(layerOf(c.file), c.include).has_value(), c.allowed) << c.file << " including " << c.include.name;
}

}  // namespace
}  // namespace vexta
