// Plain text straight into the cells gives the screen libvterm gives: the same streams, fed to
// a console that takes the straight way and to one that sends everything through libvterm, in
// the same pieces, leave the same video memory, cells and cursor.
#include "platform/console/fasttext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/bios/bda.h"
#include "platform/boundedwork.h"
#include "platform/console/console.h"
#include "platform/console/emulator.h"
#include "platform/console/outputguard.h"
#include "platform/pc.h"
#include "support/corpora.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

std::span<const uint8_t> bytesOf(std::string_view s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The first difference between the two screens, "" when there is none.
std::string difference(TestMachine& straight, TestMachine& through)
{
    const VideoAdapter& a = straight.pc().video;
    const VideoAdapter& b = through.pc().video;
    for (size_t at = 0; at < a.memory.size(); ++at)
        if (a.memory[at] != b.memory[at])
            return "video byte " + std::to_string(at) + " (row " + std::to_string(at / 160) + ", column " +
                   std::to_string(at % 160 / 2) + ")";
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            if (!(straight.pc().console.screen().programCell(row, column) ==
                  through.pc().console.screen().programCell(row, column)))
                return "program cell " + std::to_string(row) + "," + std::to_string(column);
    if (a.cursor().row != b.cursor().row || a.cursor().column != b.cursor().column) return "cursor";
    return {};
}

// Feeds both in the same pieces, comparing after each; the first difference, "" for none.
std::string fedAlike(std::string_view stream, uint32_t seed)
{
    TestMachine straight;
    TestMachine through;
    through.pc().console.setFastText(false);
    std::mt19937 random(seed);
    for (size_t at = 0; at < stream.size();) {
        size_t piece = std::min<size_t>(stream.size() - at, 1 + random() % 9000);
        straight.pc().console.feed(bytesOf(stream.substr(at, piece)));
        through.pc().console.feed(bytesOf(stream.substr(at, piece)));
        at += piece;
        std::string found = difference(straight, through);
        if (!found.empty()) return found + " after byte " + std::to_string(at);
    }
    return {};
}

// Streams of everything that changes what printing does, between runs of plain text.
std::string generated(uint32_t seed, size_t tokens)
{
    static const std::vector<std::string> CONTROLS = {
        "\r\n",
        "\n",
        "\r",
        "\b",
        "\t",
        "\x1b[K",
        "\x1b[1J",
        "\x1b[2J",
        "\x1b[4h",
        "\x1b[4l",
        "\x1b[?6h",
        "\x1b[?6l",
        "\x1b[?69h\x1b[10;60s",
        "\x1b[?69l",
        "\x1b[5;20r",
        "\x1b[r",
        "\x1b(0",
        "\x1b(B",
        "\x0e",
        "\x0f",
        "\x1b"
        "N",
        "\x1b"
        "O",
        "\x1b)0",
        "\x1b[5b",
        "\xcc\x81",
        "\xe4\xb8\xad",
        "\x1b[31;1m",
        "\x1b[0m",
        "\x1b#6",
        "\x1b#5",
        "\x1b"
        "c",
        "\x1b[?7l",
        "\x1b[?7h",
        "\x1b[!p",
        "\x1b"
        "7",
        "\x1b"
        "8",
        "\x1b"
        "D",
        "\x1b"
        "M",
        "\x1b[3@",
        "\x1b[2P",
        "\x1b[?1049h",
        "\x1b[?1049l",
        "\x1b[20G",
        "\x1b[2;3;4;5;6;7m",
    };
    std::mt19937 random(seed);
    std::string out;
    for (size_t i = 0; i < tokens; ++i) {
        switch (random() % 4) {
        case 0: {
            // A line of double width shuts the straight way for good: most streams go without.
            const std::string& control = CONTROLS[random() % CONTROLS.size()];
            if (control != "\x1b#6" || seed % 4 == 0) out += control;
            break;
        }
        case 1: out += "\x1b[" + std::to_string(random() % 27) + ";" + std::to_string(random() % 82) + "H"; break;
        default: {
            size_t length = random() % 200;
            for (size_t c = 0; c < length; ++c) out.push_back(static_cast<char>(' ' + random() % 95));
        }
        }
    }
    return out;
}

TEST(FastText, GeneratedStreamsGiveLibvtermsScreen)
{
    for (uint32_t seed = 1; seed <= 80; ++seed) EXPECT_EQ(fedAlike(generated(seed, 3000), seed), "") << "seed " << seed;
}

TEST(FastText, TheThreeCorporaGiveLibvtermsScreen)
{
    for (test::Corpus kind : {test::Corpus::PlainAscii, test::Corpus::MixedUtf8, test::Corpus::DenseSgr})
        EXPECT_EQ(fedAlike(test::corpus(kind, 2u << 20), 7), "") << "corpus " << static_cast<int>(kind);
}

TEST(FastText, TheFuzzCorpusGivesLibvtermsScreen)
{
    namespace fs = std::filesystem;
    size_t files = 0;
    for (const char* folder : {"tests/fuzz/corpus/console", "tests/fuzz/regressions"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VEXTA_SOURCE_DIR) / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(fedAlike(bytes, 3), "") << entry.path();
            ++files;
        }
    }
    EXPECT_GT(files, 10u);
}

// The emulator behind the output guard, as the console has it, without the console around it:
// what it sends back is seen too.
class Unwatched : public BoundedWork {
public:
    void start(const std::function<void()>& work) override { work(); }
    Outcome finish() override { return Outcome::Finished; }
    bool overrun() const override { return false; }
};

struct Terminal {
    explicit Terminal(bool straight)
    {
        emulator.setFastText(straight);
        screen.setFromProgram(true);
    }
    BiosDataArea bda;
    VideoAdapter video{bda, true, true};
    ConsoleScreen screen{video};
    Unwatched watch;
    Emulator emulator{screen, watch};
    OutputGuard guard;
    std::string replies;
    void write(std::string_view bytes)
    {
        emulator.write(guard.filter(bytesOf(bytes)));
        replies += emulator.takeOutput();
    }
};

// libvterm's own cursor and pen, as it reports them to the program: DSR and DECRQSS of SGR.
constexpr std::string_view ASK_CURSOR_AND_PEN = "\x1b[6n\x1bP$qm\x1b\\";

std::string difference(const Terminal& straight, const Terminal& through)
{
    for (size_t at = 0; at < straight.video.memory.size(); ++at)
        if (straight.video.memory[at] != through.video.memory[at])
            return "video byte " + std::to_string(at) + " (row " + std::to_string(at / 160) + ", column " +
                   std::to_string(at % 160 / 2) + ")";
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            if (!(straight.screen.programCell(row, column) == through.screen.programCell(row, column)))
                return "program cell " + std::to_string(row) + "," + std::to_string(column);
    if (straight.video.cursor().row != through.video.cursor().row ||
        straight.video.cursor().column != through.video.cursor().column)
        return "cursor";
    if (straight.replies != through.replies)
        return "replies " + testing::PrintToString(straight.replies) + " against " +
               testing::PrintToString(through.replies);
    return {};
}

// Fed in the same pieces, comparing after each and, at the end, libvterm's own
// cursor and pen; the first difference, "" for none.
std::string writtenAlike(std::string_view stream, uint32_t seed)
{
    Terminal straight(true);
    Terminal through(false);
    std::mt19937 random(seed);
    for (size_t at = 0; at < stream.size();) {
        size_t piece = std::min<size_t>(stream.size() - at, 1 + random() % 600);
        straight.write(stream.substr(at, piece));
        through.write(stream.substr(at, piece));
        at += piece;
        std::string found = difference(straight, through);
        if (!found.empty()) return found + " after byte " + std::to_string(at);
    }
    straight.write(ASK_CURSOR_AND_PEN);
    through.write(ASK_CURSOR_AND_PEN);
    return difference(straight, through);
}

// Streams of what real output is made of, for the straight way and around it: SGR in every form
// it takes and in forms it leaves to libvterm, characters of each width class and beyond, marks
// and repeats after text, saved cursors, erases, replies, the scroll region and new line mode.
std::string mixed(uint32_t seed, size_t tokens)
{
    // clang-format off
    static const std::vector<std::string> PENS = {
        "\x1b[0m", "\x1b[m", "\x1b[;1m", "\x1b[1;3;4;5;7;9m", "\x1b[21m", "\x1b[22;23;24;25;27;29m",
        "\x1b[39;49m", "\x1b[1m", "\x1b[22m", "\x1b[4:3m", "\x1b[38:5:100m", "\x1b[11m", "\x1b[10m",
        "\x1b[2m", "\x1b[8m", "\x1b[53m", "\x1b[0031m", "\x1b[38;5;300m", "\x1b[38;5m", "\x1b[38;2;1;2m",
        "\x1b[48;5m", "\x1b[?1m", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31m", "\x1b[31;4;1;0;32m",
    };
    static const std::vector<std::string> CHARACTERS = {
        "\xc3\xa9", "\xc3\x9f", "\xc2\xa0", "\xc5\x93", "\xce\xa9", "\xd0\x96", "\xe2\x80\x94",
        "\xe2\x80\xa6", "\xe2\x94\x80", "\xe2\x94\x82", "\xe2\x96\x88", "\xe4\xb8\xad", "\xe6\x96\x87",
        "\xe9\xbf\xbf", "\xcc\x81", "\xe2\x83\x97", "\xd2\x83", "\xf0\x9f\x98\x80", "\xed\x95\x9c",
        "\xef\xbc\xa1", "\xe2\x80\x8b", "\xe3\x80\x80", "\xe2\x98\x83", "\xcd\xb8",
    };
    static const std::vector<std::string> OTHERS = {
        "\r\n", "\r\n", "\r\n", "\n", "\r", "\x0b", "\x0c", "\b", "\t",
        "\x1b[5b", "\x1b[b", "\x1b" "7", "\x1b" "8", "\x1b[s", "\x1b[u",
        "\x1b[K", "\x1b[1K", "\x1b[2K", "\x1b[J", "\x1b[1J", "\x1b[3X", "\x1b[2@", "\x1b[P",
        "\x1bP$qm\x1b\\", "\x1b[6n",
        "\x1b[5;20r", "\x1b[r", "\x1b[;10r", "\x1b[20;5r", "\x1b[3r", "\x1b[?5r", "\x1b[2;25r",
        "\x1b[20h", "\x1b[20l", "\x1b[4;20h", "\x1b[20;4h", "\x1b[4l",
        "\x1b" "D", "\x1b" "E", "\x1b" "M", "\x1b[S", "\x1b[2T", "\x1b[L", "\x1b[M",
        "\x1b[?6h", "\x1b[?6l", "\x1b[?7l", "\x1b[?7h", "\x1b(0", "\x1b(B", "\x1b[?1049h", "\x1b[?1049l",
        "\x1b" "c",
    };
    // clang-format on
    std::mt19937 random(seed);
    auto number = [&](unsigned below) { return std::to_string(random() % below); };
    std::string out;
    for (size_t i = 0; i < tokens; ++i) {
        switch (random() % 9) {
        case 0: out += PENS[random() % PENS.size()]; break;
        case 1: {
            static const char* const BASES[] = {"3", "4", "9", "10"};
            out += std::string("\x1b[") + BASES[random() % 4] + number(8) + "m";
            break;
        }
        case 2:
            out += "\x1b[" + std::string(random() % 2 ? "38" : "48") +
                   (random() % 2 ? ";5;" + number(256) : ";2;" + number(256) + ";" + number(256) + ";" + number(256)) +
                   "m";
            break;
        case 3: out += CHARACTERS[random() % CHARACTERS.size()]; break;
        case 4: out += OTHERS[random() % OTHERS.size()]; break;
        case 5: out += "\x1b[" + number(27) + ";" + number(82) + "H"; break;
        default: {
            size_t length = random() % (random() % 8 == 0 ? 160 : 12);
            for (size_t c = 0; c < length; ++c) out.push_back(static_cast<char>(' ' + random() % 95));
        }
        }
    }
    return out;
}

TEST(FastText, MixedStreamsGiveLibvtermsScreenCursorPenAndReplies)
{
    for (uint32_t seed = 1; seed <= 100; ++seed)
        EXPECT_EQ(writtenAlike(mixed(seed, 8000), seed), "") << "seed " << seed;
}

std::string textAt(const VideoAdapter& video, int row, int column, int length)
{
    std::string text;
    for (int c = column; c < column + length; ++c) text.push_back(static_cast<char>(video.character(row, c)));
    return text;
}

// A program on a terminal of 24 rows: the straight way keeps to them as libvterm does, before,
// while and after the rows change.
TEST(FastText, MixedStreamsOnFewerRowsGiveLibvtermsScreenCursorAndPen)
{
    for (uint32_t seed = 201; seed <= 230; ++seed) {
        std::string stream = mixed(seed, 6000);
        size_t third = stream.size() / 3;
        while (third < stream.size() && stream[third] != ' ') ++third;  // between two tokens' text
        Terminal straight(true);
        Terminal through(false);
        auto both = [&](std::string_view bytes) {
            straight.write(bytes);
            through.write(bytes);
        };
        auto rows = [&](int count) {
            straight.emulator.setRows(count);
            through.emulator.setRows(count);
        };
        both(std::string_view(stream).substr(0, third));
        rows(24);
        both(std::string_view(stream).substr(third, third));
        EXPECT_EQ(difference(straight, through), "") << "seed " << seed << ", on 24 rows";
        rows(25);
        both(std::string_view(stream).substr(2 * third));
        both(ASK_CURSOR_AND_PEN);
        EXPECT_EQ(difference(straight, through), "") << "seed " << seed << ", on 25 rows again";
    }
}

// Fewer rows: the cursor's line and those above it in the scroll region go up as a terminal's do
// when it shrinks, the region ends at the last row left, the last row is no longer reached, and
// all of them are again once the rows are back.
TEST(FastText, FewerRowsKeepTheCursorsLineAndLeaveTheLastRowAlone)
{
    for (bool straightWay : {true, false}) {
        Terminal terminal(straightWay);
        terminal.write("\x1b[2;25r\x1b[1;1HTOP\x1b[25;1HLAST");
        terminal.emulator.setRows(24);
        EXPECT_EQ(textAt(terminal.video, 23, 0, 4), "LAST") << straightWay;
        EXPECT_EQ(textAt(terminal.video, 0, 0, 3), "TOP") << straightWay;
        EXPECT_EQ(terminal.video.cursor().row, 23) << straightWay;
        terminal.write("\r\n\r\nNEXT\x1b[30;70HEND\x1b[1;24r\x1b[24;1H\nLF");
        EXPECT_EQ(textAt(terminal.video, 0, 0, 3), "   ") << straightWay;
        EXPECT_EQ(textAt(terminal.video, 20, 0, 4), "LAST") << straightWay;
        EXPECT_EQ(textAt(terminal.video, 22, 69, 3), "END") << straightWay;
        EXPECT_EQ(textAt(terminal.video, 23, 0, 2), "LF") << straightWay;
        EXPECT_EQ(textAt(terminal.video, 24, 0, 80), std::string(80, ' ')) << straightWay;
        terminal.emulator.setRows(25);
        terminal.write("\x1b[r\x1b[30;1HBOTTOM");
        EXPECT_EQ(textAt(terminal.video, 24, 0, 6), "BOTTOM") << straightWay;
    }
}

TEST(FastText, MixedStreamsThroughTheGuardGiveLibvtermsScreen)
{
    for (uint32_t seed = 101; seed <= 130; ++seed) EXPECT_EQ(fedAlike(mixed(seed, 4000), seed), "") << "seed " << seed;
}

TEST(FastText, TheCorporaAsAPtyGivesThemGiveLibvtermsScreenCursorAndPen)
{
    for (test::Corpus kind : {test::Corpus::PlainAscii, test::Corpus::MixedUtf8, test::Corpus::DenseSgr}) {
        std::string lines;
        for (char c : test::corpus(kind, 1u << 20)) {
            if (c == '\n') lines += '\r';
            lines += c;
        }
        EXPECT_EQ(writtenAlike(lines, 11), "") << "corpus " << static_cast<int>(kind);
    }
}

// What the straight way leaves libvterm to do after text it printed itself: marks combine with
// its last glyph, in the pen of their time, REP repeats it, DECRC brings back its cursor and pen,
// an erase takes the pen's background.
TEST(FastText, LibvtermCarriesOnFromTheStraightWay)
{
    struct Case {
        const char* name;
        const char* stream;
        int row;
        int column;
        std::u32string chars;
        CellColour fg;
    };
    constexpr CellColour RED{CellColour::Kind::Indexed, 1, 0, 0};
    constexpr CellColour DEFAULT{};
    const Case cases[] = {
        {"mark", "abc\xcc\x81", 0, 2, U"c\u0301", DEFAULT},
        {"mark in a later pen", "abc\x1b[31m\xcc\x81", 0, 2, U"c\u0301", RED},
        {"mark after a wide glyph", "a\xe4\xb8\xad\xcc\x81", 0, 1, U"\u4e2d\u0301", DEFAULT},
        {"mark after a move", "abc\r\xcc\x81", 0, 0, U"\u0301", DEFAULT},
        {"repeat", "ab\x1b[3b", 0, 4, U"b", DEFAULT},
        {"no repeat of a wide glyph", "\xe6\x96\x87\x1b[b", 0, 2, U" ", DEFAULT},
        {"restored cursor and pen",
         "\x1b[31mab\x1b"
         "7\x1b[32m\r\ncd\x1b"
         "8e",
         0, 2, U"e", RED},
        {"erase in the pen's background", "ab\x1b[41m\x1b[K", 0, 5, U" ", DEFAULT},
        {"line feed in the scroll region", "\x1b[2;3r\x1b[3;1Hx\ny\n", 1, 1, U"y", DEFAULT},
        {"line feed below the scroll region", "\x1b[2;3r\x1b[25;1Hx\n", 24, 0, U"x", DEFAULT},
        {"new line mode", "\x1b[20hab\ncd", 1, 1, U"d", DEFAULT},
    };
    for (const Case& c : cases) {
        Terminal straight(true);
        Terminal through(false);
        for (Terminal* terminal : {&straight, &through}) {
            terminal->write(c.stream);
            terminal->write(ASK_CURSOR_AND_PEN);
        }
        EXPECT_EQ(difference(straight, through), "") << c.name;
        const ProgramCell& cell = straight.screen.programCell(c.row, c.column);
        std::u32string chars;
        for (char32_t k : cell.chars)
            if (k != 0) chars += k;
        EXPECT_EQ(chars, c.chars) << c.name;
        EXPECT_EQ(cell.pen.fg, c.fg) << c.name;
    }
    Terminal erased(true);
    erased.write("ab\x1b[41m\x1b[K");
    EXPECT_EQ(erased.screen.programCell(0, 5).pen.bg, (CellColour{CellColour::Kind::Indexed, 1, 0, 0}));
}

// Each rendition and colour the straight way takes, and some it leaves to libvterm, between
// text: the cells are libvterm's, and libvterm's own pen afterwards is the one the SGR gives.
TEST(FastText, EachPenAttributeIsLibvtermsAfterwards)
{
    struct Case {
        const char* parameters;
        const char* pen;  // as libvterm reports it
    };
    const Case cases[] = {
        {"1", "1"},
        {"3", "3"},
        {"4", "4"},
        {"5", "5"},
        {"7", "7"},
        {"9", "9"},
        {"21", "21"},
        {"1;22", ""},
        {"3;23", ""},
        {"4;24", ""},
        {"5;25", ""},
        {"7;27", ""},
        {"9;29", ""},
        {"31", "31"},
        {"37;41", "37;41"},
        {"92;103", "92;103"},
        {"31;39", ""},
        {"41;49", ""},
        {"38;5;3", "33"},
        {"38;5;208", "38:5:208"},
        {"48;5;17", "48:5:17"},
        {"38;2;10;200;30", "38:2:10:200:30"},
        {"48;2;1;2;3", "48:2:1:2:3"},
        {"1;31;0", ""},
        {"", ""},
        {";1", "1"},
        {"1;4:3", "1;4:3"},
        {"11", ""},  // a program's font is none of libvterm's
        {"53;1", "1"},
        {"38;5;300;1", "1;38:5:44"},  // libvterm keeps the index's last eight bits
    };
    for (const Case& c : cases) {
        std::string stream = std::string("ab\x1b[") + c.parameters + "mcd\r\nef";
        Terminal straight(true);
        Terminal through(false);
        for (Terminal* terminal : {&straight, &through}) {
            terminal->write(stream);
            terminal->write("\x1bP$qm\x1b\\");
        }
        EXPECT_EQ(difference(straight, through), "") << c.parameters;
        EXPECT_EQ(straight.replies, std::string("\x1bP1$r") + c.pen + "m\x1b\\") << c.parameters;
    }
}

// Where each unit of guarded bytes ends, walked from the start: a CSI to its final, a string to
// its terminator, an escape sequence past its intermediates, a UTF-8 character, or a byte.
std::vector<size_t> unitEnds(std::string_view bytes)
{
    std::vector<size_t> ends;
    for (size_t at = 0; at < bytes.size();) {
        auto lead = static_cast<unsigned char>(bytes[at]);
        size_t end = at + 1;
        if (lead >= 0xC0) {
            end = at + (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2);
        } else if (lead == 0x1B && bytes[at + 1] == '[') {
            end = at + 2;
            while (bytes[end] < 0x40 || bytes[end] > 0x7E) ++end;
            ++end;
        } else if (lead == 0x1B && (bytes[at + 1] == ']' || bytes[at + 1] == 'P')) {
            end = bytes.find("\x1b\\", at + 2) + 2;
        } else if (lead == 0x1B) {
            end = at + 1;
            while (bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
            ++end;
        }
        at = end;
        ends.push_back(at);
    }
    return ends;
}

// A slice of guarded bytes ends where a unit ends, as late as the limit allows; a first unit
// longer than the limit is taken whole. Titles and status requests hold text of every kind.
TEST(FastText, SlicesEndBetweenWholeUnits)
{
    // clang-format off
    static const std::vector<std::string> UNITS = {
        "ab", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\r\n", "\x1b[31;1m", "\x1b[?1049h", "\x1b" "7",
        "\x1b(0", "\x1b]0;a title \xc3\xa9 [x] ; \\ 7\x07", "\x1b]2;" + std::string(900, 'm') + "\x1b\\",
        "\x1bP$qm\x1b\\", "\x1b[38;2;1;2;3m", "\t",
    };
    // clang-format on
    std::mt19937 random(5);
    std::string written;
    for (int i = 0; i < 3000; ++i) written += UNITS[random() % UNITS.size()];
    OutputGuard guard;
    std::string guarded = guard.filter(bytesOf(written));
    std::vector<size_t> ends = unitEnds(guarded);
    ASSERT_EQ(ends.back(), guarded.size());
    std::vector<size_t> starts = {0};
    starts.insert(starts.end(), ends.begin(), ends.end() - 1);
    for (size_t i = 0; i < starts.size(); i += 1 + random() % 29) {
        size_t start = starts[i];
        for (size_t limit : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}, size_t{700}, size_t{4096}}) {
            size_t expected = guarded.size() - start;
            if (expected > limit) {
                auto beyond = std::upper_bound(ends.begin(), ends.end(), start + limit);
                bool oneFits = beyond != ends.begin() && *std::prev(beyond) > start;
                expected = (oneFits ? *std::prev(beyond) : *beyond) - start;
            }
            EXPECT_EQ(wholeUnits(std::string_view(guarded).substr(start), limit), expected)
                << "from " << start << ", limit " << limit;
        }
    }
}

// What closes the straight way, and what opens it again.
TEST(FastText, OpensOnlyWhilePrintingIsPlain)
{
    struct Case {
        const char* before;
        bool open;
    };
    const Case cases[] = {
        {"", true},
        {"\x1b[4h", false},
        {"\x1b[4h\x1b[4l", true},
        {"\x1b[?6h", false},
        {"\x1b[?1;6h", false},
        {"\x1b[?69h", false},
        {"\x1b(0", false},
        {"\x1b(0\x1b(B", false},  // a designated G0 decodes otherwise, ASCII too
        {"\x1b(B", false},
        {"\x1b(B\x1b"
         "c",
         true},
        {"\x0e", false},
        {"\x0e\x0f", true},
        {"\x1b#6", false},
        {"\x1b#6\x1b"
         "c",
         false},                    // the line stays as wide through a reset
        {"\x1b[4h\x1b[!p", false},  // libvterm's soft reset keeps some of what shuts it
        {"\x1b[31m\x1b]0;title\x1b\\", true},
    };
    for (const Case& c : cases) {
        FastText fast;
        std::string stream = std::string(c.before) + "plain text";
        size_t through = fast.passed(stream);
        EXPECT_EQ(through < stream.size(), c.open) << testing::PrintToString(std::string(c.before));
    }
    FastText shifted;
    EXPECT_EQ(shifted.passed("\x1b"
                             "Nxplain text"),
              3u);  // the single shift takes one character
}

}  // namespace
}  // namespace vexta
