// Programs run from slot A, driven with the same keys as the same programs in a tmux pane of
// their own: after every step the console shows what the pane shows. Keys reach them in the
// modes they asked for (application cursor keys, bracketed paste), and their cells keep the
// colours, renditions and wide characters they drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/casename.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::ProgramCopy;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

// One step: the arguments of tmux's send-keys, or a text pasted as the terminal pastes it.
struct Step {
    const char* keys;
    const char* paste = nullptr;
};

struct ProgramCase {
    const char* name;
    const char* program;  // skipped when not installed
    const char* command;  // a shell script run from slot A, and in the pane of its own
    std::vector<Step> steps;
    const char* quitKeys;
    bool attributes = true;     // compared cell for cell with their attributes, not only text
    std::vector<int> skipRows;  // rows whose figures change from one moment to the next
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

// The pane as tmux holds it: every row's characters, with the renditions tmux gives them.
std::vector<std::string> cells(const Tmux& tmux, bool attributes, const std::vector<int>& skipRows)
{
    std::string text = tmux.tmux(attributes ? "capture-pane -p -e -N" : "capture-pane -p -N");
    std::vector<std::string> rows;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    rows.resize(25);
    // Blanks never written and blanks written in the plain rendition look alike.
    for (std::string& row : rows)
        while (!row.empty() && row.back() == ' ') row.pop_back();
    for (int row : skipRows) rows[static_cast<size_t>(row)].clear();
    return rows;
}

void step(const Tmux& tmux, const Step& s)
{
    if (s.paste) {
        tmux.tmux(std::string("set-buffer -b pasted '") + s.paste + "'");
        tmux.tmux("paste-buffer -p -b pasted");
    } else {
        tmux.tmux(std::string("send-keys ") + s.keys);
    }
}

class ProgramInTmux : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramInTmux, ShowsAfterEveryStepWhatItShowsInAPaneOfItsOwn)
{
    const ProgramCase& c = GetParam();
    if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    if (test::commandOutput(std::string("command -v ") + c.program).empty())
        GTEST_SKIP() << c.program << " is not installed";
    ProgramCopy copy;
    // Each run in a folder of its own: editors lock the files they open.
    std::filesystem::path ownFolder = copy.drive() / "OWN";
    for (const std::filesystem::path& folder : {copy.work(), ownFolder}) {
        std::filesystem::create_directories(folder / "home");
        std::ofstream text(folder / "text.txt");
        for (int line = 1; line <= 80; ++line) text << "line " << line << " of the text\n";
        std::ofstream(folder / "hello.c") << "#include <stdio.h>\n\n/* greets */\nint main(void)\n{\n"
                                             "    printf(\"hello %d\\n\", 42);\n    return 0;\n}\n";
        std::ofstream(folder / "run.sh") << c.command << "\n";
    }
    copy.setCommand(0, "sh run.sh");
    auto environment = [&](const std::filesystem::path& folder) {
        std::vector<std::string> variables = copy.environment();
        variables.insert(variables.end(),
                         {"LANG=C.UTF-8", "NCURSES_NO_UTF8_ACS=1", "PS1=$ ", "HOME=" + (folder / "home").string()});
        return variables;
    };
    Tmux own({"env", "TERM=xterm", "/bin/sh", "run.sh"}, environment(ownFolder), ownFolder);
    Tmux vexta({copy.program().string()}, environment(copy.work()), copy.work());
    ASSERT_TRUE(test::settlesOn(vexta, test::MAIN_SCREEN, STARTUP_SPAN)) << " (not the main screen)";
    vexta.tmux("send-keys a");

    auto sameAs = [&](const std::string& when) {
        std::vector<std::string> expected;
        std::vector<std::string> shown;
        bool same = vexta.eventually(
            [&] {
                expected = cells(own, c.attributes, c.skipRows);
                shown = cells(vexta, c.attributes, c.skipRows);
                bool drawn = std::any_of(expected.begin(), expected.end(), [](const std::string& row) {
                    return row.find_first_not_of(' ') != std::string::npos;
                });
                return drawn && expected == shown;
            },
            STEP_SPAN);
        for (size_t row = 0; row < expected.size() && !same; ++row)
            EXPECT_EQ(shown[row], expected[row]) << when << ", row " << row;
        return same;
    };
    ASSERT_TRUE(sameAs("at the start"));
    for (const Step& s : c.steps) {
        step(own, s);
        step(vexta, s);
        ASSERT_TRUE(sameAs(std::string("after ") + (s.paste ? "the paste" : s.keys)));
    }

    vexta.tmux(std::string("send-keys ") + c.quitKeys);
    EXPECT_TRUE(vexta.eventually([&] { return vexta.rowText(24, 21, 34) == U" Press any Key to Return to vEXTA."; },
                                 STEP_SPAN))
        << "no return prompt; the screen:\n"
        << testing::PrintToString(cells(vexta, false, {}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramInTmux,
    testing::Values(
        ProgramCase{"application cursor keys", "od", "printf '\\033[?1h\\033=ready\\n'; od -c",
                    {{"Down"}, {"Enter"}, {"C-d"}}, "", false, {24}},
        ProgramCase{"less", "less", "less text.txt", {{"Down"}, {"Down"}, {"NPage"}, {"Up"}}, "q", false, {}},
        ProgramCase{"dialog menu", "dialog", "dialog --menu Pick 12 40 4 1 one 2 two 3 three 4 four",
                    {{"Down"}, {"Down"}}, "Enter", false, {}},
        ProgramCase{"whiptail menu", "whiptail", "whiptail --menu Pick 12 40 4 1 one 2 two 3 three 4 four",
                    {{"Down"}, {"Up"}, {"Tab"}}, "Enter", false, {}},
        ProgramCase{"nano", "nano", "nano -R text.txt", {{"Down"}, {"Down"}, {"Right"}, {"Up"}, {"Left"}}, "C-x", false, {}},
        ProgramCase{"vim", "vim", "vim -u NONE -i NONE -N -n hello.c",
                    {{"Down"}, {"Down"}, {"Right"}, {"':syntax on' Enter"}, {"Up"}}, "':q!' Enter", false, {}},
        ProgramCase{"bash paste", "bash", "bash --norc",
                    {{nullptr, "echo one\necho two"}, {"Enter"}}, "'exit' Enter", false, {}}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
