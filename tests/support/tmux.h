#ifndef VEXTA_TESTS_SUPPORT_TMUX_H
#define VEXTA_TESTS_SUPPORT_TMUX_H

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/terminalmodel.h"

namespace vexta::test {

// The PC colour number (blue-green-red from bit 0) to the terminal's colour index.
inline constexpr int ANSI[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Standard output of a shell command.
std::string commandOutput(const std::string& command);
bool tmuxInstalled();
// The send-keys arguments for a press and release of the left button on a cell of the pane
// (row and column from 0), as the terminal reports them in SGR mouse mode.
std::string clickAt(int row, int column);

// The pane a test runs in: its rows (80 columns always) and the TERM tmux gives inside it.
struct PaneShape {
    int rows = 25;
    std::string term = "tmux-256color";
};

// A tmux server of its own, with one pane of 80 x 25 (or the shape given) running a program. The pane stays when
// the program ends, so that its screen and exit status can be read. NO_COLOR is removed from
// the program's environment unless given in `environment` ("NAME=value" words). The program
// starts in `directory`, or where the tests run when it is empty.
class Tmux {
public:
    explicit Tmux(const std::vector<std::string>& command, const std::vector<std::string>& environment = {},
                  const std::filesystem::path& directory = {}, const PaneShape& shape = {});
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    std::string tmux(const std::string& arguments) const;
    std::string format(const std::string& variable) const;

    // The pane, text and attributes, played into a terminal model.
    std::unique_ptr<TerminalModel> capture() const;
    std::u32string rowText(int row, int column, int count) const;
    // Every line of the pane's history and screen as plain text, trailing blanks and empty
    // lines at the end dropped; with escapes, the attributes tmux would send for them.
    std::vector<std::string> lines(bool withEscapes = false) const;

    // The program has ended and tmux has recorded how.
    bool ended() const;

    // Waits until the condition holds; false when it never did within the span.
    template <typename Condition>
    bool eventually(Condition condition, std::chrono::milliseconds span = std::chrono::seconds(5)) const
    {
        auto end = std::chrono::steady_clock::now() + span;
        do {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return condition();
    }

private:
    static inline int counter_ = 0;
    std::string socket_;
    std::string config_;
    int rows_ = 25;
};

}  // namespace vexta::test

#endif
