// Programs run from slot A, driven with the same keys as the same programs in a tmux pane of
// their own: after every step the console shows what the pane shows. Keys reach them in the
// modes they asked for (application cursor keys, bracketed paste), and their cells keep the
// colours, renditions and wide characters they drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "platform/strings/joined.h"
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
    bool attributes = true;              // compared cell for cell with their attributes, not only text
    std::vector<int> skipRows;           // rows whose figures change from one moment to the next
    const char* onlyRowsWith = nullptr;  // compare only the rows holding this text, and the last
    int rows = 25;                       // both panes'
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

// The renditions of one cell, as tmux's capture says them.
struct Rendition {
    std::string fg, bg;
    std::string underline;
    bool bold = false, dim = false, italic = false, blink = false, reverse = false, hidden = false, strike = false;
    bool operator==(const Rendition&) const = default;
};

std::string describe(const Rendition& r)
{
    std::string text = joined({"fg=", r.fg, " bg=", r.bg, " ul=", r.underline});
    for (auto [on, name] : {std::pair{r.bold, "bold"},
                            {r.dim, "dim"},
                            {r.italic, "italic"},
                            {r.blink, "blink"},
                            {r.reverse, "reverse"},
                            {r.hidden, "hidden"},
                            {r.strike, "strike"}})
        if (on) text += std::string(" ") + name;
    return text;
}

// One SGR's parameters applied; colours are kept as written (5;208, 2;10;200;30, 31).
void applySgr(Rendition& r, const std::string& parameters)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t end = parameters.find(';', start);
        words.push_back(parameters.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        int n = w.empty() ? 0 : std::atoi(w.c_str());
        // A colour as its words after 38 or 48: 5;index, 2;red;green;blue, or its colon form.
        auto colour = [&]() {
            std::string value(w.size() > 2 ? std::string_view(w).substr(2) : std::string_view());
            size_t extra = i + 1 < words.size() ? (words[i + 1] == "5" ? 2 : words[i + 1] == "2" ? 4 : 0) : 0;
            for (size_t j = 1; j <= extra && i + j < words.size(); ++j) {
                if (!value.empty()) value.push_back(';');
                value.append(words[i + j]);
            }
            i += extra;
            return value;
        };
        if (n == 0)
            r = Rendition{};
        else if (n == 1)
            r.bold = true;
        else if (n == 2)
            r.dim = true;
        else if (n == 3)
            r.italic = true;
        else if (n == 4)
            r.underline = w.size() > 1 ? w.substr(2) : "1";
        else if (n == 5)
            r.blink = true;
        else if (n == 7)
            r.reverse = true;
        else if (n == 8)
            r.hidden = true;
        else if (n == 9)
            r.strike = true;
        else if (n == 22)
            r.bold = r.dim = false;
        else if (n == 23)
            r.italic = false;
        else if (n == 24)
            r.underline.clear();
        else if (n == 25)
            r.blink = false;
        else if (n == 27)
            r.reverse = false;
        else if (n == 28)
            r.hidden = false;
        else if (n == 29)
            r.strike = false;
        else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
            r.fg = w;
        else if (n == 38)
            r.fg = colour();
        else if (n == 39)
            r.fg.clear();
        else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107))
            r.bg = w;
        else if (n == 48)
            r.bg = colour();
        else if (n == 49)
            r.bg.clear();
    }
}

// The pane as tmux holds it: each row's characters, each with its rendition when asked for.
// tmux's capture leaves out the blanks after a row's last character, whatever their
// background, and so do these rows.
std::vector<std::string> cells(const Tmux& tmux, bool attributes, const std::vector<int>& skipRows,
                               const char* onlyRowsWith = nullptr)
{
    std::string text = tmux.tmux("capture-pane -p -e -N");
    std::vector<std::string> rows;
    Rendition rendition;
    std::vector<std::pair<std::string, Rendition>> row;
    auto endRow = [&] {
        while (!row.empty() && row.back().first == " ") row.pop_back();
        std::string line;
        Rendition shown;
        for (const auto& [glyph, r] : row) {
            if (attributes && !(r == shown)) line += joined({"{", describe(r), "}"});
            shown = r;
            line += glyph;
        }
        rows.push_back(line);
        row.clear();
    };
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '\n') {
            endRow();
            ++at;
        } else if (text.compare(at, 2, "\x1b[") == 0) {
            size_t final =
                text.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", at + 2);
            if (final == std::string::npos) break;
            if (text[final] == 'm') applySgr(rendition, text.substr(at + 2, final - at - 2));
            at = final + 1;
        } else {
            size_t length = 1;
            auto lead = static_cast<unsigned char>(text[at]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            row.emplace_back(text.substr(at, length), rendition);
            at += length;
        }
    }
    if (!row.empty()) endRow();
    rows.resize(25);
    for (int skipped : skipRows) rows[static_cast<size_t>(skipped)].clear();
    for (size_t kept = 0; onlyRowsWith && kept + 1 < rows.size(); ++kept)
        if (rows[kept].find(onlyRowsWith) == std::string::npos) rows[kept].clear();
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
        std::filesystem::create_directories(folder / "home" / ".config" / "mc");
        // mc's free space would change between the two runs while other work writes to the disk.
        std::ofstream(folder / "home" / ".config" / "mc" / "ini") << "[Layout]\nfree_space=false\n";
        std::ofstream text(folder / "text.txt");
        for (int line = 1; line <= 80; ++line) text << "line " << line << " of the text\n";
        std::ofstream(folder / "hello.c") << "#include <stdio.h>\n\n/* greets */\nint main(void)\n{\n"
                                             "    printf(\"hello %d\\n\", 42);\n    return 0;\n}\n";
        std::ofstream(folder / "run.sh") << c.command << "\n";
    }
    // A folder both runs show, at the one path: file managers print where they are.
    std::filesystem::create_directories(copy.drive() / "SHOW");
    std::ofstream(copy.drive() / "SHOW" / "alpha.txt") << "alpha\n";
    std::ofstream(copy.drive() / "SHOW" / "beta.txt") << "the second file\n";
    std::ofstream(copy.drive() / "SHOW" / "gamma.txt") << "gamma\n";
    copy.setCommand(0, "sh run.sh");
    auto environment = [&](const std::filesystem::path& folder) {
        std::vector<std::string> variables = copy.environment();
        variables.insert(variables.end(), {"LANG=C.UTF-8", "NCURSES_NO_UTF8_ACS=1", "COLORTERM=truecolor", "PS1=$ ",
                                           "HOME=" + (folder / "home").string()});
        return variables;
    };
    test::PaneShape shape{c.rows, "tmux-256color"};
    Tmux own({"env", "TERM=xterm", "/bin/sh", "run.sh"}, environment(ownFolder), ownFolder, shape);
    Tmux vexta({copy.program().string()}, environment(copy.work()), copy.work(), shape);
    const int lastLine = c.rows - 1;
    if (c.rows == 25)
        ASSERT_TRUE(test::settlesOn(vexta, test::MAIN_SCREEN, STARTUP_SPAN)) << " (not the main screen)";
    else
        ASSERT_TRUE(vexta.eventually(
            [&] { return vexta.rowText(lastLine, 22, 36) == U"Press Hi-Lited Key to make Selection"; }, STARTUP_SPAN))
            << " (not the main screen)";
    vexta.tmux("send-keys a");

    auto sameAs = [&](const std::string& when) {
        std::vector<std::string> expected;
        std::vector<std::string> shown;
        bool same = vexta.eventually(
            [&] {
                expected = cells(own, c.attributes, c.skipRows, c.onlyRowsWith);
                shown = cells(vexta, c.attributes, c.skipRows, c.onlyRowsWith);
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
    EXPECT_TRUE(vexta.eventually(
        [&] { return vexta.rowText(lastLine, 21, 34) == U" Press any Key to Return to vEXTA."; }, STEP_SPAN))
        << "no return prompt; the screen:\n"
        << testing::PrintToString(cells(vexta, false, {}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramInTmux,
    testing::Values(
        ProgramCase{"application cursor keys", "od", "printf '\\033[?1h\\033=ready\\n'; od -c",
                    {{"Down"}, {"Enter"}, {"C-d"}}, "", true, {24}, nullptr},
        ProgramCase{"colour line", "printf",
                    "printf '\\033[38;5;208mORANGE \\033[38;2;10;200;30mTRUE \\033[1;4;3mBUI \\342\\224\\200\\344\\270\\255\\303\\251\\033[0m\\n'",
                    {}, "", true, {24}, nullptr},
        ProgramCase{"less", "less", "less text.txt", {{"Down"}, {"Down"}, {"NPage"}, {"Up"}}, "q", true, {}, nullptr},
        ProgramCase{"less at 80 x 24", "less", "less text.txt", {{"Down"}, {"Down"}, {"NPage"}, {"Up"}}, "q", true, {}, nullptr, 24},
        ProgramCase{"vim at 80 x 24", "vim", "vim -u NONE -i NONE -N -n --cmd 'set t_RV=' hello.c",
                    {{"Down"}, {"':syntax on' Enter"}}, "':q!' Enter", true, {}, nullptr, 24},
        ProgramCase{"dialog menu", "dialog", "dialog --menu Pick 12 40 4 1 one 2 two 3 three 4 four",
                    {{"Down"}, {"Down"}}, "Enter", true, {}, nullptr},
        ProgramCase{"whiptail menu", "whiptail", "whiptail --menu Pick 12 40 4 1 one 2 two 3 three 4 four",
                    {{"Down"}, {"Up"}, {"Tab"}}, "Enter", true, {}, nullptr},
        ProgramCase{"nano", "nano", "nano -R text.txt", {{"Down"}, {"Down"}, {"Right"}, {"Up"}, {"Left"}}, "C-x", true, {}, nullptr},
        ProgramCase{"vim", "vim", "vim -u NONE -i NONE -N -n --cmd 'set t_RV=' hello.c",
                    {{"Down"}, {"Down"}, {"Right"}, {"':syntax on' Enter"}, {"Up"}}, "':q!' Enter", true, {}, nullptr},
        ProgramCase{"mc", "mc", "mc -u ../SHOW ../SHOW", {{"Down"}, {"Down"}, {"F3"}, {"F10"}}, "F10", true, {}, nullptr},
        ProgramCase{"htop", "htop", "htop", {}, "q", true, {}, "PID USER"},
        ProgramCase{"bash paste", "bash", "bash --norc",
                    {{nullptr, "echo one\necho two"}, {"Enter"}}, "'exit' Enter", true, {}, nullptr}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
