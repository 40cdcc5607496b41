#include "platform/host/cellpainter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/console/console.h"
#include "platform/host/renderer.h"
#include "platform/pc.h"
#include "support/terminalmodel.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TerminalModel;
using test::TestMachine;

constexpr CellColour indexed(uint8_t index) { return {CellColour::Kind::Indexed, index, 0, 0}; }
constexpr CellColour rgb(uint8_t r, uint8_t g, uint8_t b) { return {CellColour::Kind::Rgb, r, g, b}; }

const CellCaps DIRECT{.colours = 256, .directColour = true, .bold = true};
const CellCaps COLOURS_256{.colours = 256, .bold = true};
const CellCaps COLOURS_16{.colours = 16, .bold = true};
const CellCaps COLOURS_8{.colours = 8, .bold = true};

// Colours come down as tmux brings them down: direct, the nearest of 256, of 16, of 8.
TEST(CellColours, InTheTerminalsOwnTerms)
{
    struct Case {
        CellColour colour;
        bool foreground;
        const CellCaps* caps;
        const char* expected;
    };
    const Case cases[] = {
        {CellColour{}, true, &DIRECT, ""},
        {indexed(1), true, &COLOURS_8, "31"},
        {indexed(12), false, &COLOURS_16, "104"},
        {indexed(12), true, &COLOURS_8, "34;1"},  // bright as bold
        {indexed(12), false, &COLOURS_8, "44"},
        {indexed(208), true, &COLOURS_256, "38;5;208"},
        {indexed(208), true, &COLOURS_16, "33"},  // (255, 135, 0) is nearest yellow
        {rgb(10, 200, 30), true, &DIRECT, "38;2;10;200;30"},
        {rgb(10, 200, 30), false, &COLOURS_256, "48;5;40"},
        {rgb(0x5f, 0x87, 0xaf), true, &COLOURS_256, "38;5;67"},  // exactly on the cube
        {rgb(128, 128, 130), true, &COLOURS_256, "38;5;244"},    // the grey ramp is nearer
        {rgb(250, 10, 10), true, &COLOURS_16, "91"},
    };
    for (const Case& c : cases) EXPECT_EQ(colourParameters(c.colour, c.foreground, *c.caps), c.expected) << c.expected;
}

TEST(CellColours, RenditionsTheTerminalLacksAreLeftOut)
{
    CellPen pen{.fg = indexed(2), .bg = {}, .underline = 3, .bold = true, .dim = true, .italic = true, .strike = true};
    CellCaps all{.colours = 8,
                 .bold = true,
                 .dim = true,
                 .italic = true,
                 .underline = true,
                 .styledUnderline = true,
                 .strike = true};
    EXPECT_EQ(penSequence(pen, all), "\x1b[0;1;2;3;4:3;9;32m");
    CellCaps few{.colours = 8, .underline = true};
    EXPECT_EQ(penSequence(pen, few), "\x1b[0;4;32m");
}

TerminalCaps directCaps()
{
    std::optional<TerminalCaps> caps = loadTerminalCaps("xterm-256color");
    if (!caps) throw std::runtime_error("no terminfo entry for xterm-256color");
    caps->cells.directColour = true;
    caps->utf8 = true;
    return *caps;
}

std::span<const uint8_t> bytesOf(const std::string& s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The renderer draws a program's cells as the program drew them, and what the system wrote over
// since from video memory.
TEST(ProgramCellsDrawn, AsTheProgramDrewThemUntilWrittenOver)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    pc.console.feed(bytesOf("\x1b[38;5;208mOR\x1b[38;2;10;200;30mT\x1b[0m\xe4\xb8\xad!"));
    Renderer renderer(directCaps());
    renderer.programCells(&pc.console.screen());
    TerminalModel model(25, 80);
    std::string frame = renderer.update(pc.video);
    model.write(frame);
    EXPECT_NE(frame.find("\x1b[0;38;5;208mOR"), std::string::npos);
    EXPECT_NE(frame.find("\x1b[0;38;2;10;200;30mT"), std::string::npos);
    EXPECT_EQ(model.cell(0, 3).glyph, U'中');
    EXPECT_EQ(model.cell(0, 5).glyph, U'!');
    EXPECT_EQ(model.cell(0, 5).fg, -1);  // the terminal's own colours, not light grey

    pc.video.memory[0] = 'X';  // the system writes over the first cell
    std::string next = renderer.update(pc.video);
    model.write(next);
    EXPECT_EQ(model.cell(0, 0).glyph, U'X');
    EXPECT_EQ(model.cell(0, 0).fg, 3);               // the projection: 208 as the PC's brown
    EXPECT_EQ(next.find("208"), std::string::npos);  // only that cell was sent
    EXPECT_EQ(renderer.update(pc.video), "");
}

// The monochrome adapter, as NO_COLOR chooses it, draws every cell from video memory.
TEST(ProgramCellsDrawn, NotOnTheMonochromeAdapter)
{
    TestMachine machine(HostChoices{.colour = false});
    Pc& pc = machine.pc();
    pc.console.feed(bytesOf("\x1b[38;5;208mOR\xe4\xb8\xad"));
    Renderer renderer(directCaps());
    renderer.programCells(&pc.console.screen());
    std::string frame = renderer.update(pc.video);
    EXPECT_EQ(frame.find("208"), std::string::npos);
    EXPECT_EQ(frame.find("\xe4\xb8\xad"), std::string::npos);
}

}  // namespace
}  // namespace vexta
