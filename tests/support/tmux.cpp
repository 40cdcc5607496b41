/*
 * Drives a separate tmux server for a test by running the tmux client through the shell. The
 * constructor writes a configuration file and starts a detached session. Later requests go through
 * Tmux::tmux, which names the same socket and hands back what the client printed. Screen reads
 * build on that text, either replayed into a TerminalModel or split into plain lines. Arguments
 * are pasted into a shell line as they are, so whoever builds them does the quoting.
 */
#include "support/tmux.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vexta::test {

namespace {

// Inside single quotes the shell takes everything literally except a quote, so each quote closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellWord(const std::string& word)
{
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// A newline ends a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string clickAt(int row, int column)
{
    // SGR reports put the column first and count from 1, so row 2, column 5 becomes "6;3".
    std::string cell = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    std::string bytes = "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
    std::string hex;
    for (unsigned char c : bytes) {
        // Room for two hex digits, the space and the terminating zero.
        char two[4];
        std::snprintf(two, sizeof two, "%02x ", c);
        hex += two;
    }
    return "send-keys -H " + hex;
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that cannot be opened looks the same to the caller as a command that printed nothing.
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

bool tmuxInstalled() { return !commandOutput("command -v tmux").empty(); }

// The process id keeps test programs running side by side apart, and the counter keeps apart the
// servers of one program. config_ is built from socket_, so socket_ has to stay declared before
// it.
Tmux::Tmux(const std::vector<std::string>& command, const std::vector<std::string>& environment,
           const std::filesystem::path& directory, const PaneShape& shape)
    : socket_("vexta-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)),
      config_((std::filesystem::temp_directory_path() / (socket_ + ".conf")).string()),
      rows_(shape.rows)
{
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // tmux starts and reads it.
    std::ofstream(config_) << "set -g default-terminal " << shape.term
                           << "\nset -g status off\n"
                              "set -g remain-on-exit on\nset -sg escape-time 0\n"
                              // No notice on a dead pane: it would scroll the program's last lines.
                              "set -gq remain-on-exit-format ''\n";
    // NO_COLOR is dropped first, so a NO_COLOR=value among the variables after it still takes
    // effect.
    std::string line = "env -u NO_COLOR";
    for (const std::string& variable : environment) line.append(" ").append(shellWord(variable));
    for (const std::string& word : command) line.append(" ").append(shellWord(word));
    std::string start = directory.empty() ? "" : "-c " + shellWord(directory.string()) + " ";
    // The line is quoted a second time here: the shell behind popen strips this layer, and the
    // shell tmux starts in the pane strips the one around each word.
    tmux("new-session -d -x 80 -y " + std::to_string(rows_) + " " + start + shellWord(line));
}

Tmux::~Tmux()
{
    tmux("kill-server");
    std::filesystem::remove(config_);
}

std::string Tmux::tmux(const std::string& arguments) const
{
    // Error messages are discarded, so a request that fails reads as empty output.
    return commandOutput("tmux -L " + socket_ + " -f " + config_ + " " + arguments + " 2>/dev/null");
}

std::string Tmux::format(const std::string& variable) const
{
    std::string value = tmux("display-message -p '#{" + variable + "}'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

std::unique_ptr<TerminalModel> Tmux::capture() const
{
    auto model = std::make_unique<TerminalModel>(rows_, 80);
    // -N keeps trailing blanks, which carry the background of their cells.
    std::vector<std::string> rows = splitLines(tmux("capture-pane -p -e -N"));
    // Rows beyond the model's height are ignored. Each one is placed by its own cursor move,
    // because the captured lines carry no positions.
    for (size_t row = 0; row < rows.size() && row < static_cast<size_t>(rows_); ++row) {
        model->write("\x1b[" + std::to_string(row + 1) + "H");
        model->write(rows[row]);
    }
    return model;
}

std::u32string Tmux::rowText(int row, int column, int count) const
{
    // One capture serves all the cells, so the text comes from a single moment of the screen.
    auto model = capture();
    std::u32string text;
    for (int i = 0; i < count; ++i) text += model->cell(row, column + i).glyph;
    return text;
}

std::vector<std::string> Tmux::lines(bool withEscapes) const
{
    std::vector<std::string> out = splitLines(tmux(withEscapes ? "capture-pane -p -e -S -" : "capture-pane -p -S -"));
    for (std::string& line : out)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

bool Tmux::ended() const
{
    // tmux records the exit status a moment after it marks the pane dead.
    auto statusKnown = [&] { return !(format("pane_dead_status") + format("pane_dead_signal")).empty(); };
    // Each format call asks the server anew, so the status may still be blank just after the pane
    // is marked dead.
    if (format("pane_dead") != "1") return false;
    if (statusKnown()) return true;
    // A tmux built with libutempter misses the SIGCHLD of a program that ends while the pane is
    // still being set up, and never reaps it; another SIGCHLD to this server makes it look again.
    int server = std::atoi(format("pid").c_str());
    // atoi gives 0 when the server did not answer, and kill with 0 would signal the test's own
    // process group.
    if (server > 1) ::kill(server, SIGCHLD);
    // The answer is still no on this call; a caller that polls, as eventually does, sees the
    // status once tmux has recorded it.
    return false;
}

}  // namespace vexta::test
