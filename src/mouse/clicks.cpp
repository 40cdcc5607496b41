#include "mouse/clicks.h"

#include <optional>
#include <string>
#include <string_view>

#include "menubar/pulldowns.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/glyphs.h"
#include "shell.h"

namespace vexta {

namespace {

// The screen digit on the left frame line: 1 on the main screen, 2 to 8 for the pull-downs.
constexpr int DIGIT_ROW = 2;
constexpr int DIGIT_COLUMN = 1;

// The main screen's two columns of commands: the letter, "-" and the description.
struct CommandColumn {
    // Letter of the column's first row; each row below takes the next one.
    char firstLetter;
    int firstColumn;
    int lastColumn;
};
// Both rows are included: 11 rows, so the columns hold A to K and L to V.
constexpr int FIRST_COMMAND_ROW = 5;
constexpr int LAST_COMMAND_ROW = 15;
constexpr CommandColumn COMMAND_COLUMNS[] = {{'A', 6, 34}, {'L', 43, 71}};

// The legends of row 16 and the keys they name.
struct Legend {
    int row;
    int firstColumn;
    // The last cell of the text, itself included: 6 + 14 - 1 = 19 for the first legend.
    int lastColumn;
    std::string_view text;  // what stands at the first column
    Keystroke key;
};

const Legend MAIN_SCREEN_LEGENDS[] = {
    {16, 6, 19, "Z - Switch Sys", typedCharacter('z')},
    {16, 41, 50, "F10 - Menu", functionKey(10)},
};

// Key names shown highlighted in dialogs and legends.
struct KeyName {
    std::string_view text;
    Keystroke key;
};

// A name has to equal the whole highlighted run, so the longer Enter arrow is not taken for the
// Backspace one, and each spelling of Tab needs its own entry.
const KeyName KEY_NAMES[] = {
    {"Esc", namedKey(scan::ESC)},
    {"Tab", namedKey(scan::TAB)},
    {"TAB", namedKey(scan::TAB)},
    {"\x11\xC4\xC4\xD9", namedKey(scan::ENTER)},
    {"\x11\xC4\xC4", namedKey(scan::BACKSPACE)},
    {"F10", functionKey(10)},
    {"F2", functionKey(2)},
    {"F3", functionKey(3)},
};

// Arrows stand for their cursor keys wherever they are highlighted.
const KeyName ARROWS[] = {
    {"\x18", namedKey(scan::UP)},
    {"\x19", namedKey(scan::DOWN)},
    {"\x1B", namedKey(scan::LEFT)},
    {"\x1A", namedKey(scan::RIGHT)},
};

const VideoAdapter& screen(const Shell& shell) { return shell.pc.video; }

std::string textAt(const Shell& shell, int row, int column, size_t length)
{
    std::string text;
    for (int at = column; at < SCREEN_COLUMNS && text.size() < length; ++at)
        text.push_back(static_cast<char>(screen(shell).character(row, at)));
    return text;
}


bool cellIs(const Shell& shell, int row, int column, uint8_t character, uint8_t attribute)
{
    return screen(shell).character(row, column) == character && screen(shell).attribute(row, column) == attribute;
}

// The pull-down whose digit is shown and whose box stands whole on the screen: a dialog of its
// item covers the box.
const PullDownMenu* openPullDown(const Shell& shell)
{
    uint8_t digit = screen(shell).character(DIGIT_ROW, DIGIT_COLUMN);
    if (digit < '2' || digit > '8') return nullptr;
    const PullDownMenu& menu = PULL_DOWNS[static_cast<size_t>(digit - '2')];
    bool whole = cellIs(shell, BOX_TOP, menu.boxLeft, glyph::TOP_LEFT, BOX_ATTR) &&
                 cellIs(shell, BOX_TOP, menu.boxRight, glyph::TOP_RIGHT, BOX_ATTR) &&
                 cellIs(shell, menu.boxBottom, menu.boxLeft, glyph::BOTTOM_LEFT, BOX_ATTR) &&
                 cellIs(shell, menu.boxBottom, menu.boxRight, glyph::BOTTOM_RIGHT, BOX_ATTR);
    return whole ? &menu : nullptr;
}

bool onMainScreen(const Shell& shell)
{
    // The digit alone is not enough: the legend has to be in view too, or the click is read as one
    // on highlighted text.
    return screen(shell).character(DIGIT_ROW, DIGIT_COLUMN) == '1' && textAt(shell, 16, 41, 3) == "F10";
}

std::vector<Keystroke> repeated(Keystroke key, int times)
{
    return std::vector<Keystroke>(static_cast<size_t>(times), key);
}

std::vector<Keystroke> pullDownClick(const Shell& shell, const PullDownMenu& menu, int row, int column)
{
    if (row == 0) {
        for (size_t target = 0; target < PULL_DOWNS.size(); ++target) {
            const PullDownMenu& title = PULL_DOWNS[target];
            if (column < title.openTitleFirst || column > title.openTitleLast) continue;
            // The bar goes round: the shorter way there.
            int count = static_cast<int>(PULL_DOWNS.size());
            int steps = (static_cast<int>(target) - static_cast<int>(menu.id) + count) % count;
            return steps <= count / 2 ? repeated(namedKey(scan::RIGHT), steps)
                                      : repeated(namedKey(scan::LEFT), count - steps);
        }
        return {};
    }
    bool insideBox = row >= BOX_TOP && row <= menu.boxBottom && column >= menu.boxLeft && column <= menu.boxRight;
    if (!insideBox) return {namedKey(scan::ESC)};
    int item = row - FIRST_ITEM_ROW + 1;
    if (column == menu.boxLeft || column == menu.boxRight || item < 1 || item > menu.itemCount) return {};
    int current = menu.movesSelection ? shell.menuBar.MenuSelection : 1;
    std::vector<Keystroke> keys =
        item >= current ? repeated(namedKey(scan::DOWN), item - current) : repeated(namedKey(scan::UP), current - item);
    keys.push_back(namedKey(scan::ENTER));
    return keys;
}

// A command gives its letter in lower case: row 7, column 50 is two rows down the L column, so 'l'
// + 2 = 'n'. Columns 35 to 42 between the two give nothing. A legend counts only while its text is
// on the screen.
std::optional<Keystroke> mainScreenKey(const Shell& shell, int row, int column)
{
    if (row >= FIRST_COMMAND_ROW && row <= LAST_COMMAND_ROW)
        for (const CommandColumn& commands : COMMAND_COLUMNS)
            if (column >= commands.firstColumn && column <= commands.lastColumn)
                return typedCharacter(static_cast<uint8_t>(commands.firstLetter - 'A' + 'a' + row - FIRST_COMMAND_ROW));
    for (const Legend& legend : MAIN_SCREEN_LEGENDS)
        if (row == legend.row && column >= legend.firstColumn && column <= legend.lastColumn &&
            textAt(shell, legend.row, legend.firstColumn, legend.text.size()) == legend.text)
            return legend.key;
    return std::nullopt;
}

// The run of cells around the click in the clicked cell's attribute, when the cells on both
// sides of it have another: a highlighted key letter or key name.
std::optional<std::string> highlightedRun(const Shell& shell, int row, int column)
{
    uint8_t attribute = screen(shell).attribute(row, column);
    int first = column;
    int last = column;
    while (first > 0 && screen(shell).attribute(row, first - 1) == attribute) --first;
    while (last < SCREEN_COLUMNS - 1 && screen(shell).attribute(row, last + 1) == attribute) ++last;
    // A run that reaches either edge of the screen has no neighbour there and is taken for
    // background; this also turns away a row that has one attribute throughout.
    bool standsOut = first > 0 && last < SCREEN_COLUMNS - 1;
    if (!standsOut) return std::nullopt;
    return textAt(shell, row, first, static_cast<size_t>(last - first + 1));
}

std::optional<Keystroke> highlightedKey(const Shell& shell, int row, int column)
{
    auto run = highlightedRun(shell, row, column);
    if (!run) return std::nullopt;
    auto clicked = static_cast<char>(screen(shell).character(row, column));
    for (const KeyName& arrow : ARROWS)
        if (arrow.text[0] == clicked) return arrow.key;
    for (const KeyName& name : KEY_NAMES)
        if (*run == name.text) return name.key;
    bool letterOrDigit =
        (clicked >= 'A' && clicked <= 'Z') || (clicked >= 'a' && clicked <= 'z') || (clicked >= '0' && clicked <= '9');
    if (run->size() == 1 && letterOrDigit) return typedCharacter(static_cast<uint8_t>(clicked));
    return std::nullopt;
}

}  // namespace

std::vector<Keystroke> keysForClick(const Shell& shell, int row, int column)
{
    // Has to come first: the code below reads cells at this position without checking it again.
    if (!onScreen(row, column)) return {};
    if (const PullDownMenu* menu = openPullDown(shell)) return pullDownClick(shell, *menu, row, column);
    if (onMainScreen(shell)) {
        auto key = mainScreenKey(shell, row, column);
        return key ? std::vector<Keystroke>{*key} : std::vector<Keystroke>{};
    }
    auto key = highlightedKey(shell, row, column);
    return key ? std::vector<Keystroke>{*key} : std::vector<Keystroke>{};
}

void typeClick(Shell& shell, int row, int column)
{
    // The list is complete before the first key is typed, so all its keys come from the same state
    // of the screen.
    for (const Keystroke& key : keysForClick(shell, row, column)) shell.pc.keyboard.type(key);
}

}  // namespace vexta
