// Bytes sent for a change of one line: what the renderer sends to an xterm for it, against what
// tmux sends its client (an xterm too) when a program in a tmux pane makes the same change.
// Usage: bench_bytes_per_line [--show]   (--show prints both byte streams)
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bios/bda.h"
#include "platform/bios/video.h"
#include "platform/host/renderer.h"
#include "ptychild.h"
#include "rows.h"

namespace {

using namespace vexta;
using namespace std::chrono_literals;

// An upper bound on the sum of our bytes over the sum of tmux's: 80 bytes against 100 just meets
// it. A single change is held to a looser bound of 1.0 at the end of main.
constexpr double GOAL_RATIO = 0.8;  // of tmux's bytes for the same changes, all together

void put(VideoAdapter& video, int row, int column, uint8_t character, uint8_t attribute)
{
    // A cell is two bytes, the character at the even offset and its attribute after it. With 80
    // columns, row 8, column 4 has its character at (8 * 80 + 4) * 2 = 1288 and its attribute at
    // 1289. Row and column must lie on the screen.
    video.memory[(row * SCREEN_COLUMNS + column) * 2] = character;
    video.memory[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
}

// Writes only the cells of the words, so callers paint the background first. Words that run past
// the last column go on in the next row, since the offset simply counts up.
void text(VideoAdapter& video, int row, int column, const std::string& words, uint8_t attribute)
{
    for (size_t i = 0; i < words.size(); ++i)
        put(video, row, column + static_cast<int>(i), static_cast<uint8_t>(words[i]), attribute);
}

// A screen like the shell's main screen: menu bar, framed work area with commands, legend.
void drawMainScreen(VideoAdapter& video)
{
    for (int column = 0; column < SCREEN_COLUMNS; ++column) put(video, 0, column, ' ', 0x70);
    text(video, 0, 1, "DOS  Maintenance  Screen  Keyboard  Print  Tools  Exit", 0x70);
    text(video, 0, 70, "10:30:01", 0x70);
    for (int row = 1; row < 22; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            bool edge = column == 0 || column == 79;
            bool line = row == 2 || row == 21;
            // Corners must be tested first, as they are both edge and line: row 2, column 0 gives
            // 0xCE, row 5, column 0 gives 0xBA, row 2, column 40 gives 0xCD, and the inside is
            // blank.
            put(video, row, column, edge && line ? 0xCE : edge ? 0xBA : line ? 0xCD : ' ', edge || line ? 0x16 : 0x17);
        }
    text(video, 1, 30, " Main Menu Screen ", 0x4F);
    // Two columns of eleven commands in rows 5 to 15: A to K on the left, L to V on the right,
    // numbered 0 to 21.
    for (int i = 0; i < 11; ++i) {
        put(video, 5 + i, 4, static_cast<uint8_t>('A' + i), 0x1F);
        text(video, 5 + i, 6, "- Command description " + std::to_string(i), 0x17);
        put(video, 5 + i, 41, static_cast<uint8_t>('L' + i), 0x1F);
        text(video, 5 + i, 43, "- Command description " + std::to_string(11 + i), 0x17);
    }
    for (int row = 22; row < 25; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) put(video, row, column, ' ', 0x07);
    text(video, 23, 20, "Select a Command Letter, or F10 for the Menu", 0x07);
    video.setCursorPosition(0, {25, 0});
}

struct Scenario {
    const char* name;
    std::function<void(VideoAdapter&)> change;
};

// Each change is applied to a fresh copy of the main screen, so none builds on another and their
// order does not matter. All of them stay within one row.
const Scenario SCENARIOS[] = {
    {"clock second (1 cell)", [](VideoAdapter& v) { put(v, 0, 77, '2', 0x70); }},
    {"command text replaced (30 cells)", [](VideoAdapter& v) { text(v, 8, 8, "Edit the weekly report file..", 0x17); }},
    {"selection bar drawn (36 cells, attributes only)",
     [](VideoAdapter& v) {
         // Writes only the odd offsets, so the characters under the bar stay as they were.
         for (int column = 4; column < 40; ++column) v.memory[(8 * SCREEN_COLUMNS + column) * 2 + 1] = 0x70;
     }},
    {"prompt row message (80 cells)",
     [](VideoAdapter& v) {
         for (int column = 0; column < SCREEN_COLUMNS; ++column) put(v, 24, column, ' ', 0x07);
         text(v, 24, 22, " Press any Key to Return to vEXTA.. ", 0x70);
     }},
    {"mixed colours line (78 cells)",
     [](VideoAdapter& v) {
         for (int column = 1; column < 79; ++column)
             put(v, 12, column, static_cast<uint8_t>('a' + column % 26), column / 6 % 2 ? 0x1E : 0x17);
     }},
};

// tmux with one pane of 80 x 25 whose program copies a FIFO to its terminal, and a client
// attached on a pseudo-terminal of the same size.
class TmuxPane {
public:
    TmuxPane()
    {
        // The process id in the directory and socket names keeps runs side by side apart, and the
        // socket gives this run a tmux server of its own.
        std::string dir = "/tmp/vexta-bench-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        fifo_ = dir + "/pane";
        config_ = dir + "/tmux.conf";
        socket_ = "vexta-bench-" + std::to_string(getpid());
        mkfifo(fifo_.c_str(), 0600);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // tmux reads it. Without a status line, the pane gets all 25 rows.
        std::ofstream(config_) << "set -g status off\nset -sg escape-time 0\n";
        // Raw mode keeps the pane's terminal from altering the bytes that cat copies, such as line
        // ends.
        tmux("new-session -d -x 80 -y 25 \"stty raw -echo; exec cat " + fifo_ + "\"");
        // Opening a FIFO for writing waits until a reader has it open, so this must follow the
        // start of cat and also waits for it.
        pane_ = open(fifo_.c_str(), O_WRONLY);
        client_ = std::make_unique<vexta::bench::PtyChild>(
            std::vector<std::string>{"tmux", "-L", socket_, "-f", config_, "attach"}, "xterm-256color");
        // Takes the client's first drawing off the terminal, so that it is not counted in the
        // first relay.
        client_->readUntilQuiet(500ms);
    }
    ~TmuxPane()
    {
        // Closing the write end gives cat its end of file. The server may then end by itself,
        // which is why kill-server is allowed to fail.
        close(pane_);
        client_.reset();
        tmux("kill-server", false);
        unlink(fifo_.c_str());
        unlink(config_.c_str());
        // The directory must be empty by now, so the FIFO and the configuration go first. Its name
        // is the FIFO's path up to the last slash.
        rmdir(fifo_.substr(0, fifo_.rfind('/')).c_str());
    }

    // What the client receives after the pane's program writes these bytes.
    std::string relay(const std::string& bytes)
    {
        if (::write(pane_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
        return client_->readUntilQuiet(300ms).bytes;
    }

private:
    void tmux(const std::string& arguments, bool mustWork = true)
    {
        std::string command = "tmux -L " + socket_ + " -f " + config_ + " " + arguments + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 && mustWork) std::fprintf(stderr, "tmux failed: %s\n", arguments.c_str());
    }

    std::string fifo_, config_, socket_;
    int pane_ = -1;
    std::unique_ptr<vexta::bench::PtyChild> client_;
};

// The bytes as text, escapes and other controls shown as \xNN.
std::string escaped(const std::string& bytes)
{
    std::string text;
    // Unsigned, so that a byte such as 0xE2 prints as two digits instead of being sign-extended.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    bool show = argc > 1 && std::strcmp(argv[1], "--show") == 0;
    auto caps = loadTerminalCaps("xterm-256color");
    if (!caps) {
        std::fprintf(stderr, "no terminfo entry for xterm-256color\n");
        return 1;
    }
    BiosDataArea bda;
    VideoAdapter base(bda, true, true);
    drawMainScreen(base);
    Renderer renderer(*caps);
    renderer.resize(80, 25);
    TmuxPane tmux;
    // Puts the full main screen in the pane, so that the updates that follow start from the same
    // picture on both sides.
    tmux.relay(renderer.begin() + renderer.update(base));

    std::printf("%-50s %8s %8s %7s\n", "change of one line", "vexta", "tmux", "ratio");
    size_t ours = 0, theirs = 0;
    double worst = 0;
    for (const Scenario& scenario : SCENARIOS) {
        VideoAdapter changed = base;
        scenario.change(changed);
        std::string update = renderer.update(changed);
        // tmux is fed the renderer's own update, so both figures are for the same change on the
        // same screen.
        std::string relayed = tmux.relay(update);
        // Brings renderer and pane back together before the next change; these bytes count for
        // neither side.
        tmux.relay(renderer.update(base));  // back to the main screen
        double ratio = relayed.empty() ? 0 : static_cast<double>(update.size()) / static_cast<double>(relayed.size());
        worst = std::max(worst, ratio);
        ours += update.size();
        theirs += relayed.size();
        std::printf("%-50s %8zu %8zu %6.2fx\n", scenario.name, update.size(), relayed.size(), ratio);
        if (show) std::printf("  vexta: %s\n  tmux:  %s\n", escaped(update).c_str(), escaped(relayed).c_str());
    }
    std::printf("%-50s %8zu %8zu %6.2fx (goal: <= %.2fx)\n", "all", ours, theirs,
                static_cast<double>(ours) / static_cast<double>(theirs), GOAL_RATIO);
    bool met = vexta::bench::printRow("bytes for one-line changes", static_cast<double>(ours), "tmux",
                                      theirs ? std::optional(static_cast<double>(theirs)) : std::nullopt,
                                      vexta::bench::Goal::atMost(GOAL_RATIO));
    // Success needs both the total within the goal and no single change dearer than tmux's, so a
    // good total cannot hide one bad change.
    return met && worst <= 1.0 ? 0 : 2;
}
