/*
 * Runs RealHost and the Pc on top of it against pseudo-terminals, with the test playing the
 * terminal: it types bytes into the master end and reads what the host sends back. The first call
 * of keyReady or delay takes the terminal, and finish gives it back, so most tests follow that
 * order and read the output between the steps to tell start from end. Programs in the console run
 * on a second thread while the test's thread feeds and drains the terminal. The last tests start
 * the demo program as a child and judge it by its output, its end and the terminal mode it leaves.
 */
#include "platform/host/realhost.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/bios/bda.h"
#include "platform/command/interpreter.h"
#include "platform/host/programs/environment.h"
#include "platform/pc.h"
#include "platform/textmode/codepage.h"
#include "programs/demopattern.h"
#include "support/pty.h"
#include "support/scopedenv.h"
#include "support/terminalmodel.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::Pty;
using test::ScopedEnv;

// Compares the four flag words and the control characters; line speeds are left out.
bool sameMode(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Works on either end of the pair: on Linux the master reports the settings of the slave.
termios modeOf(int fd)
{
    termios mode{};
    tcgetattr(fd, &mode);
    return mode;
}

// Tests that compare with these strings need the xterm-256color entry on the machine that runs
// them.
TerminalCaps xtermCaps() { return *loadTerminalCaps("xterm-256color"); }

// The variables are set before a test's body runs, so a RealHost made there finds a colour xterm
// whatever terminal the tests were started from.
struct RealHostOnPty : testing::Test {
    ScopedEnv term{"TERM", "xterm-256color"};
    ScopedEnv colour{"NO_COLOR", nullptr};
    Pty pty;
};

TEST_F(RealHostOnPty, TypedBytesArriveAsBiosKeystrokes)
{
    RealHost host(pty.slave(), pty.slave());
    ASSERT_TRUE(host.hasDisplay());
    Pc pc(host);
    EXPECT_FALSE(pc.keyReady());  // takes the terminal: raw mode from here on
    // In order: q, cursor up, F1, Ctrl-C, é in UTF-8 and F10. The high byte of a keystroke is the
    // scan code and the low byte the CP437 character, so é arrives as 0x82 with no scan code.
    pty.type("q\x1b[A\x1bOP\x03\xc3\xa9\x1b[21~");
    for (int expected : {0x1071, 0x4800, 0x3B00, 0x2E03, 0x0082, 0x4400}) EXPECT_EQ(pc.readKey(), expected);
    pty.type("\x1b");
    EXPECT_EQ(pc.readKey(), 0x011B);  // a lone ESC, once nothing followed it
    host.finish(0);
}

// Keys typed unseen would act unseen; Ctrl-C, which carries the scan code of C, drops what was
// typed before it instead of running command C.
TEST(RealHostOnSmallPty, KeysWaitUntilTheScreenCanBeShown)
{
    ScopedEnv term{"TERM", "xterm-256color"};
    // 70 columns by 20 rows, too small for the screen.
    Pty pty(70, 20);
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    EXPECT_FALSE(pc.keyReady());
    // The literal is split because a hex escape takes every hex digit after it: "\x03cd" would be
    // one escape, not Ctrl-C, c and d.
    pty.type(
        "x\x03"
        "cd");
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(5ms);
        ASSERT_FALSE(pc.keyReady()) << "a key acted while the screen was not shown";
    }
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    // The kernel signals a new size only to the foreground process group of that terminal, so the
    // test raises SIGWINCH for its own process.
    ioctl(pty.master(), TIOCSWINSZ, &size);
    ::raise(SIGWINCH);
    // The x is gone and Ctrl-C itself is not delivered: the first key is c (0x2E63), then d
    // (0x2064).
    EXPECT_EQ(pc.readKey(), 0x2E63);
    EXPECT_EQ(pc.readKey(), 0x2064);
    EXPECT_FALSE(pc.keyReady());
    host.finish(0);
}

// A program in the console reads the terminal's bytes as the terminal sent them.
struct RawRead {
    std::string typed;
    std::string hex;  // what od makes of what the program read
};

// Gives the form readByProgram returns: a space and two lowercase digits for each byte. The
// unsigned char keeps 0xC3 from being widened to a negative number, and the buffer holds the
// space, two digits and the final zero.
std::string hexOf(std::string_view bytes)
{
    std::string out;
    char two[4];
    for (unsigned char c : bytes) std::snprintf(two, sizeof two, " %02x", c), out += two;
    return out;
}

// Types bytes while a program in the console reads exactly count of them, and returns them in hex.
// The program writes to a file, so its result does not mix with what the terminal shows. With
// fewer bytes than count, od would go on waiting and the join would not return.
std::string readByProgram(Pty& pty, Pc& pc, std::string_view typed, size_t count, const std::string& before = {})
{
    char folder[] = "/tmp/vexta-raw-XXXXXX";
    std::string out = std::string(::mkdtemp(folder)) + "/od.txt";
    // READY comes after stty, so nothing is typed while the program's terminal could still echo or
    // translate it. The -v makes od write repeated lines in full instead of a single star.
    std::string command = "stty raw -echo; printf READY; od -An -tx1 -v -N " + std::to_string(count) + " > " + out;
    // run lasts until the program ends, so it needs a thread of its own while this one plays the
    // terminal.
    std::thread program([&] {
        // Goes through the console before the program starts, so an escape sequence given here is
        // already in force when the keys arrive.
        if (!before.empty()) pc.console.show(std::span(reinterpret_cast<const uint8_t*>(before.data()), before.size()));
        pc.console.run(pc, {{"/bin/sh", "-c", command}, "/tmp", consoleEnvironment()});
    });
    pty.readUntil([](const std::string& got) { return got.find("READY") != std::string::npos; });
    pty.type(typed);
    // Goes on reading while it joins, so output to the terminal cannot fill the pseudo-terminal
    // and block the thread.
    pty.readWhile([&] { program.join(); });
    std::ifstream in(out);
    // od breaks its output into lines; reading it word by word joins them into the single-spaced
    // form of hexOf.
    std::string hex, word;
    while (in >> word) hex += " " + word;
    std::filesystem::remove_all(folder);
    return hex;
}

TEST_F(RealHostOnPty, AProgramReadsEveryByteAsTyped)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    std::string every;
    // Covers the bytes a terminal could act on, such as 0x00, 0x03 and 0x1B. The counter is an int
    // because a char could not reach 256.
    for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
    EXPECT_EQ(readByProgram(pty, pc, every, every.size()), hexOf(every));
    // Keys an xterm sends, Esc with a key straight after it as a quick typist gives them.
    const std::string keys =
        "\x1b[A\x1b[1;5C\x1bOP\x1b[15;2~\x1b.\x1b"
        "1\x1b"
        "A\x1b:wq\r\xc5\x82\xe2\x82\xac";
    EXPECT_EQ(readByProgram(pty, pc, keys, keys.size()), hexOf(keys));
    host.finish(0);
}

TEST_F(RealHostOnPty, AKeyTheDriverReassignedArrivesAsItsCommand)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    // The sequence gives the key with the extended code 62, F4, the text dir and a carriage
    // return. ESC O S is F4, so a, F4 and b become the six bytes a, d, i, r, CR, b.
    EXPECT_EQ(readByProgram(pty, pc,
                            "a\x1bOS"
                            "b",
                            6, "\x1b[0;62;\"dir\";13p"),
              hexOf("adir\rb"));
    host.finish(0);
}

TEST_F(RealHostOnPty, PasteLosesNothing)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    std::string paste;
    // Far more than the 15 keystrokes a BIOS keyboard buffer holds. The letters repeat after 26,
    // so a lost key shifts all later ones and the first mismatch names its place.
    for (int i = 0; i < 300; ++i) paste += static_cast<char>('a' + i % 26);
    pty.type(paste);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(pc.readKey() & 0xFF, 'a' + i % 26) << i;
    host.finish(0);
}

TEST_F(RealHostOnPty, InsertTogglesTheInsertBit)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    // The Insert key: each press both arrives as a keystroke and flips the bit.
    pty.type("\x1b[2~");
    EXPECT_EQ(pc.readKey(), 0x5200);
    EXPECT_TRUE(pc.bda.byte(bda::SHIFT_STATE) & bda::INSERT);
    pty.type("\x1b[2~");
    EXPECT_EQ(pc.readKey(), 0x5200);
    EXPECT_FALSE(pc.bda.byte(bda::SHIFT_STATE) & bda::INSERT);
    host.finish(0);
}

TEST_F(RealHostOnPty, WaitingRendersVideoMemory)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    test::drawDemoPattern(pc.video);
    pc.video.setCursorPosition(0, {7, 9});
    test::TerminalModel model(25, 80);
    // The model starts blank and gets everything sent during the delay, so each cell compared
    // below was drawn from video memory.
    model.write(pty.readWhile([&] { pc.delay(1); }));
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(model.cell(row, column).glyph, unicodeFromCp437(pc.video.character(row, column)))
                << row << "," << column;
    EXPECT_EQ(model.cursorRow(), 7);
    EXPECT_EQ(model.cursorColumn(), 9);

    // One more cell: only it is sent.
    test::putCell(pc.video, 3, 3, 'Z', 0x4F);
    std::string update = pty.readWhile([&] { pc.delay(1); });
    EXPECT_NE(update.find('Z'), std::string::npos);
    // Room for a cursor move, an attribute and one character; sending all 2000 cells again could
    // not fit.
    EXPECT_LT(update.size(), 40u);
    host.finish(0);
}

TEST_F(RealHostOnPty, GivesTheTerminalBackExactlyAsItWas)
{
    // Taken before the host exists, so the comparison at the end covers whatever the host changes.
    termios before = modeOf(pty.slave());
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    // With ISIG off, Ctrl-C is read as the byte 0x03 instead of raising SIGINT.
    EXPECT_FALSE(modeOf(pty.slave()).c_lflag & (ICANON | ECHO | ISIG));
    // Read before finish, so the strings of the start and of the end are looked for separately.
    std::string shown = pty.readFor(100ms);
    EXPECT_NE(shown.find(xtermCaps().enterAlternate), std::string::npos);
    EXPECT_EQ(host.finish(3), 3);
    EXPECT_TRUE(sameMode(modeOf(pty.slave()), before));
    std::string restored = pty.readFor(100ms);
    EXPECT_NE(restored.find(xtermCaps().leaveAlternate), std::string::npos);
    EXPECT_NE(restored.find(xtermCaps().showCursor), std::string::npos);
    // xterm's Alt setting, saved and set at the start, restored at the end.
    EXPECT_NE(shown.find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
    EXPECT_NE(restored.find("\x1b[?1036r"), std::string::npos);
}

// Only the xterm family is asked for ESC before Alt keys; other terminals never see the mode.
TEST(RealHostTerminals, OnlyAnXtermIsAskedToSendEscWithAlt)
{
    struct Case {
        const char* term;
        bool asked;
    };
    for (const Case& c : {Case{"xterm", true}, Case{"xterm-256color", true}, Case{"screen", false},
                          Case{"tmux-256color", false}, Case{"linux", false}}) {
        ScopedEnv term{"TERM", c.term};
        Pty pty;
        // Holds the output of the start and of the end, as the mode is set in the one and restored
        // in the other.
        std::string said;
        {
            RealHost host(pty.slave(), pty.slave());
            Pc pc(host);
            pc.keyReady();
            said = pty.readFor(100ms);
            host.finish(0);
            said += pty.readFor(100ms);
        }
        EXPECT_EQ(said.find("\x1b[?1036h") != std::string::npos, c.asked) << c.term;
        EXPECT_EQ(said.find("\x1b[?1036r") != std::string::npos, c.asked) << c.term;
    }
}

// A TERM the terminfo database lacks is drawn as an xterm, and said so on standard error; the
// meta byte is Alt outside a UTF-8 locale.
TEST(RealHostTerminals, AnUnknownTermIsDrivenAsAnXterm)
{
    ScopedEnv term{"TERM", "no-such-terminal-anywhere"};
    ScopedEnv locale{"LC_ALL", "C"};
    Pty pty;
    RealHost host(pty.slave(), pty.slave());
    ASSERT_TRUE(host.hasDisplay());
    Pc pc(host);
    // The character byte of the top left cell, written before the first keyReady so that the first
    // drawing has to show it.
    pc.video.memory[0] = 'Q';
    pc.keyReady();
    std::string shown = pty.readFor(200ms);
    EXPECT_NE(shown.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(shown.find('Q'), std::string::npos);
    // 0xED is m (0x6D) with the top bit set, so it arrives as Alt-M: scan code 0x32 and no
    // character.
    pty.type("\xed");
    EXPECT_EQ(pc.readKey(), 0x3200);
    host.finish(0);
}

TEST_F(RealHostOnPty, OutputWaitsUntilTheScreenIsGivenBack)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    // Empties the terminal of the start's output, so the reads below hold only what comes later.
    pty.readFor(100ms);
    const std::string text = "written while the screen was ours\r\n";
    host.output(1, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(pty.readFor(100ms).find("written"), std::string::npos);
    host.finish(0);
    std::string after = pty.readFor(100ms);
    size_t leave = after.find(xtermCaps().leaveAlternate);
    ASSERT_NE(leave, std::string::npos);
    // Text sent before the switch would land on the alternate screen and vanish with it.
    EXPECT_GT(after.find("written"), leave);
}

// A terminal that answers the kitty query is asked for every key with its events; the shift
// state then follows the modifier keys themselves, and the request is popped at the end.
TEST_F(RealHostOnPty, KittyTerminalGivesTheLiveShiftState)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    // ESC [ c asks for the device attributes, which terminals without the kitty protocol answer
    // too, so a reply comes either way.
    EXPECT_NE(pty.readFor(100ms).find("\x1b[?u\x1b[c"), std::string::npos);
    pty.type("\x1b[?0u\x1b[?62;22c");
    pc.delay(20);
    // 31 is 1 + 2 + 4 + 8 + 16, all five flags of the kitty protocol.
    EXPECT_NE(pty.readFor(100ms).find("\x1b[>31u"), std::string::npos);
    pty.type("\x1b[57443;3u");  // left Alt down
    pc.delay(20, true);
    EXPECT_TRUE(pc.keyboard.liveShiftState());
    EXPECT_EQ(pc.bda.byte(bda::SHIFT_STATE) & bda::MODIFIERS, bda::ALT);
    // The press of a modifier changes the shift state but gives no keystroke.
    EXPECT_FALSE(pc.keyReady());
    // The number after the semicolon is 1 plus the modifiers, so 3 means Alt (2) and 1 means none;
    // ":3" marks a release. Only the press of m gives a keystroke.
    pty.type("\x1b[109;3u\x1b[109;3:3u\x1b[57443;1:3u");  // m with Alt, then both let go
    EXPECT_EQ(pc.readKey(), 0x3200);
    pc.delay(20);
    EXPECT_EQ(pc.bda.byte(bda::SHIFT_STATE) & bda::MODIFIERS, 0);
    host.finish(0);
    std::string end = pty.readFor(100ms);
    size_t pop = end.find("\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    // Kitty keeps separate keyboard modes for the main and the alternate screen, so the pop must
    // come before the switch back.
    EXPECT_LT(pop, end.find(xtermCaps().leaveAlternate));
}

// While a program reads the terminal, the kitty request is popped, so the program gets the keys
// in the terminal's plain form; it is pushed again when the system has the keys back.
TEST_F(RealHostOnPty, KittyReportingIsOffWhileAProgramRuns)
{
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();
    pty.readFor(100ms);
    // The answer to the query turns the reporting on, which the rest of the test needs.
    pty.type("\x1b[?0u\x1b[?62;22c");
    pc.delay(20);
    ASSERT_NE(pty.readFor(100ms).find("\x1b[>31u"), std::string::npos);

    std::thread program([&] {
        // head waits for one byte, so the program stays alive until the x is typed and the output
        // up to READY shows only the hand-over to it.
        pc.console.run(pc, {{"/bin/sh", "-c", "stty raw -echo; printf READY; head -c 1 >/dev/null"},
                            "/tmp",
                            consoleEnvironment()});
    });
    std::string during = pty.readUntil([](const std::string& got) { return got.find("READY") != std::string::npos; });
    EXPECT_NE(during.find("\x1b[<u"), std::string::npos) << "kitty reporting is on for the program";
    EXPECT_EQ(during.find("\x1b[>31u"), std::string::npos);
    pty.type("x");
    std::string after = pty.readWhile([&] { program.join(); });
    EXPECT_NE(after.find("\x1b[>31u"), std::string::npos) << "kitty reporting is not back after the program";
    host.finish(0);
}

TEST(RealHostChoices, ColourUnlessNoColorOrAColourlessTerminal)
{
    struct Case {
        const char* term;
        const char* noColor;
        bool colour;
    };
    // NO_COLOR turns colour off on a terminal that has it, and vt100 has none to begin with. The
    // same choice must show in the video mode the machine starts in.
    for (const Case& c : {Case{"xterm-256color", nullptr, true}, Case{"xterm-256color", "1", false},
                          Case{"vt100", nullptr, false}, Case{"linux", nullptr, true}}) {
        ScopedEnv term("TERM", c.term);
        ScopedEnv noColor("NO_COLOR", c.noColor);
        Pty pty;
        RealHost host(pty.slave(), pty.slave());
        Pc pc(host);
        EXPECT_EQ(host.choices().colour, c.colour) << c.term;
        EXPECT_EQ(pc.video.mode(), c.colour ? MODE_COLOUR_TEXT : MODE_MONOCHROME) << c.term;
    }
}

// The real program on a pseudo-terminal, ended each way it can end.
TEST(TerminalDemo, EveryWayOutGivesTheTerminalBack)
{
    struct Case {
        const char* name;
        int signal;  // sent to the program; 0: the quit key
        // A signal must still be the cause of death after the terminal is given back, so the
        // parent sees "signal 15" and not an exit status.
        std::string ending;
    };
    const Case cases[] = {
        {"quit key", 0, "exit 0"},         {"SIGTERM", SIGTERM, "signal 15"},
        {"SIGHUP", SIGHUP, "signal 1"},    {"SIGINT from elsewhere", SIGINT, "signal 2"},
        {"a crash", SIGSEGV, "signal 11"},
    };
    TerminalCaps caps = xtermCaps();
    for (const Case& c : cases) {
        Pty pty;
        // Read through the master, before the child can change the mode.
        termios before = modeOf(pty.master());
        pid_t child = pty.spawn({VEXTA_TERMINAL_DEMO}, "xterm-256color");
        // Waits for the kitty query, so the key or signal comes after the program has begun to set
        // up its screen.
        std::string shown =
            pty.readUntil([&](const std::string& got) { return got.find("\x1b[?u") != std::string::npos; });
        ASSERT_NE(shown.find(caps.enterAlternate), std::string::npos) << c.name;
        EXPECT_FALSE(modeOf(pty.master()).c_lflag & ICANON) << c.name;
        if (c.signal)
            kill(child, c.signal);
        else
            pty.type("\x1b[21~");
        std::string end =
            pty.readUntil([&](const std::string& got) { return got.find(caps.leaveAlternate) != std::string::npos; });
        // Waits for the child's end before the mode is compared, so nothing can change it
        // afterwards.
        EXPECT_EQ(test::waitForEnd(child), c.ending) << c.name;
        EXPECT_NE(end.find(caps.leaveAlternate), std::string::npos) << c.name;
        EXPECT_NE(end.find("\x1b[?1036r"), std::string::npos) << c.name;
        // The user's own cursor shape, not the steady block of the terminfo entry's Se.
        EXPECT_NE(end.find("\x1b[0 q"), std::string::npos) << c.name;
        EXPECT_EQ(end.find("\x1b[2 q"), std::string::npos) << c.name;
        EXPECT_TRUE(sameMode(modeOf(pty.master()), before)) << c.name;
    }
}

// Setting the size through the master makes the kernel send SIGWINCH to the terminal's foreground
// process group, so the demo hears of it without a signal from the test.
void resizeTo(Pty& pty, int columns, int rows)
{
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(pty.master(), TIOCSWINSZ, &size);
}

// The demo on a terminal made too small for it, once its notice shows.
pid_t demoShowingTheNotice(Pty& pty)
{
    pid_t child = pty.spawn({VEXTA_TERMINAL_DEMO}, "xterm-256color");
    pty.readUntil([](const std::string& got) { return got.find("\x1b[?u") != std::string::npos; });
    // Reads away the first drawing, so the notice found below answers the resize.
    pty.readFor(100ms);
    resizeTo(pty, 70, 20);
    std::string notice =
        pty.readUntil([](const std::string& got) { return got.find("at least 80 x 24") != std::string::npos; });
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_NE(notice.find("vexta needs a terminal of at least 80 x 24"), std::string::npos);
    return child;
}

// Too small a terminal shows a notice; growing it again repaints the whole screen.
TEST(TerminalDemo, ResizeShowsTheNoticeThenRepaints)
{
    Pty pty;
    pid_t child = demoShowingTheNotice(pty);
    resizeTo(pty, 80, 25);
    // A fresh model that never saw the earlier output: a cell left out of the repaint would stay
    // blank and fail the comparison.
    test::TerminalModel model(25, 80);
    model.write(pty.readUntil([](const std::string& got) { return got.find("\x1b[2J") != std::string::npos; }));
    model.write(pty.readFor(200ms));
    for (int row = 0; row < test::PATTERN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(model.cell(row, column).glyph, unicodeFromCp437(test::patternCharacter(row, column)))
                << row << "," << column;
    pty.type("\x1b[21~");
    EXPECT_EQ(test::waitForEnd(child), "exit 0");
}

// While the keys wait for a larger terminal, a hang-up or a SIGTERM still ends the run.
TEST(TerminalDemo, WhileTooSmallAHangUpOrSigtermStillEndsTheRun)
{
    struct Case {
        const char* name;
        // The two ways need different things: a signal goes to the child's number, a hang-up comes
        // from closing the master.
        std::function<void(Pty&, pid_t)> end;
        std::string ending;
    };
    const Case cases[] = {
        {"SIGTERM", [](Pty&, pid_t child) { kill(child, SIGTERM); }, "signal 15"},
        {"hang-up", [](Pty& pty, pid_t) { pty.closeMaster(); }, "signal 1"},
    };
    for (const Case& c : cases) {
        Pty pty;
        pid_t child = demoShowingTheNotice(pty);
        // Leaves a key waiting unread when the end comes.
        pty.type("x");
        c.end(pty, child);
        EXPECT_EQ(test::waitForEnd(child), c.ending) << c.name;
    }
}

TEST(TerminalDemo, HangupEndsTheRun)
{
    Pty pty;
    pid_t child = pty.spawn({VEXTA_TERMINAL_DEMO}, "xterm-256color");
    pty.readUntil([](const std::string& got) { return got.find("\x1b[?u") != std::string::npos; });
    // With the master closed, the kernel hangs up the terminal and the demo gets SIGHUP.
    pty.closeMaster();
    EXPECT_EQ(test::waitForEnd(child), "signal 1");
}

TEST(TerminalDemo, WithoutATerminalSaysSoAndFails)
{
    // A pipe takes the place of the terminal, so none of the child's three standard descriptors is
    // one.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        execl(VEXTA_TERMINAL_DEMO, VEXTA_TERMINAL_DEMO, nullptr);
        // Reached only if execl fails; 127 then fails the check for "exit 1". _exit skips the exit
        // handlers and buffers copied from the test process.
        _exit(127);
    }
    // While the parent held this end open, the read loop would never see the end of the output.
    close(out[1]);
    std::string said;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    EXPECT_EQ(test::waitForEnd(child), "exit 1");
    // Standard output and standard error share the pipe, so the exact match also shows that
    // nothing else was written.
    EXPECT_EQ(said,
              "vexta: the screen needs a terminal: standard input and output are not one, or TERM names none known\n");
}

}  // namespace
}  // namespace vexta
