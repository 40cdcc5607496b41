// Plain text straight into the cells gives the screen libvterm gives: the same streams, fed to
// a console that takes the straight way and to one that sends everything through libvterm, in
// the same pieces, leave the same video memory, cells and cursor.
#include "platform/console/fasttext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/console/console.h"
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
        {"\x1b(0\x1b(B", true},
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
