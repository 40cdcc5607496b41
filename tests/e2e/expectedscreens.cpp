/*
 * Builds the expected screens as images of characters and attributes, and compares them with what
 * a tmux pane shows. Each screen starts from a filled image, and later writes cover earlier ones,
 * so the drawing order matters; a pull-down is laid over a finished main screen. Because the main
 * screen carries a running clock, the comparison rebuilds the image for several recent seconds and
 * accepts a match with one of them. The waiting form repeats that comparison until it succeeds or
 * the span runs out.
 */
#include "e2e/expectedscreens.h"

#include <array>
#include <optional>

#include "platform/strings/joined.h"
#include "services/signon.h"
#include "support/tmux.h"

namespace vexta::test {

namespace {

constexpr uint8_t WORK_ATTR = 0x17;
constexpr uint8_t FRAME_ATTR = 0x16;
constexpr uint8_t HIGHLIGHT_ATTR = 0x1F;
constexpr uint8_t BAR_ATTR = 0x70;
// BAR_ATTR with its two hex digits swapped, so an open title and the first item show as the bar
// reversed.
constexpr uint8_t OPEN_ATTR = 0x07;

constexpr Area SIGN_ON_TITLE{7, 24, 1, 32, 0x4F};
constexpr Area SIGN_ON_BODY{8, 24, 2, 32, 0x3F};
// The title and body cover rows 7 to 9, columns 24 to 55. The shadow is the row below, shifted one
// column right, and the two columns to the right from row 8 down.
constexpr std::array<Area, 3> SIGN_ON_SHADOW{{{10, 25, 1, 32, 0x08}, {8, 56, 2, 1, 0x08}, {8, 57, 3, 1, 0x08}}};

// Indexed by tm_wday, which counts from Sunday as 0.
constexpr std::array<std::string_view, 7> DAYS = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// clang-format off
constexpr std::array<std::string_view, 12> MONTHS = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
// clang-format on

void frame(Image& image)
{
    write(image, 1, 1, "\xD5", FRAME_ATTR);
    write(image, 1, 78, "\xB8", FRAME_ATTR);
    write(image, 22, 1, "\xC0", FRAME_ATTR);
    write(image, 22, 78, "\xD9", FRAME_ATTR);
    for (int column = 2; column <= 77; ++column) {
        image[1][column] = {0xCD, FRAME_ATTR};
        image[22][column] = {0xC4, FRAME_ATTR};
    }
    for (int row = 2; row <= 21; ++row) {
        image[row][1] = {0xB3, FRAME_ATTR};
        image[row][78] = {0xB3, FRAME_ATTR};
    }
}

// Eleven rows, 5 to 15: A to K on the left and L to V on the right. Only the first row of each
// column has a description; the others show dots.
void letterColumns(Image& image)
{
    const std::string_view commandDescription = "Command Description......";
    const std::string_view dots = ".........................";
    for (int i = 0; i < 11; ++i) {
        int row = 5 + i;
        image[row][6] = {static_cast<uint8_t>('A' + i), HIGHLIGHT_ATTR};
        write(image, row, 8, "-");
        write(image, row, 10, i == 0 ? commandDescription : dots);
        image[row][43] = {static_cast<uint8_t>('L' + i), HIGHLIGHT_ATTR};
        write(image, row, 45, "-");
        write(image, row, 47, i == 0 ? commandDescription : dots);
    }
}

void dateAndClock(Image& image, const std::tm& now)
{
    std::string date = joined({" ", DAYS[now.tm_wday], "  ", MONTHS[now.tm_mon], " ", std::to_string(now.tm_mday), ", ",
                               std::to_string(1900 + now.tm_year), " "});
    write(image, 22, 5, date, WORK_ATTR);
    write(image, 22, 5 + static_cast<int>(date.size()), std::string(7, '\xC4'), FRAME_ATTR);

    // Twelve-hour clock: hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
    auto two = [](int value) {
        return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    };
    // An hour below 10 gets no padding, so the text is 12 or 13 characters long: 13:05:09 gives "
    // 1:05:09 pm ", and 00:05:09 gives " 12:05:09 am ".
    std::string clock = std::string(hour >= 10 ? " 1" : " ") + std::string(1, static_cast<char>('0' + hour % 10)) +
                        ":" + two(now.tm_min) + ":" + two(now.tm_sec) + (now.tm_hour < 12 ? " am " : " pm ");
    // Aligned right, so that the last blank stays in column 74 whichever length the hour gives:
    // the text starts at column 63 or 62.
    write(image, 22, 75 - static_cast<int>(clock.size()), clock, WORK_ATTR);
}

// Columns are inclusive. titleFirst and titleLast take in one blank on each side of the title's
// text in BAR_TITLES. boxBottom must be the number of items plus 2, and each item must fill the
// width between the borders, boxRight - boxLeft - 1.
struct PullDownLayout {
    int titleFirst, titleLast;
    int boxBottom, boxLeft, boxRight;
    char digit;
    std::array<std::string_view, 4> items;
};

// clang-format off
constexpr std::array<PullDownLayout, 7> PULL_DOWNS = {{
    {4, 8, 3, 3, 21, '2', {" DOS Prompt   F3 "}},
    {10, 22, 6, 9, 31, '3',
     {" Personalize Header  ", " Add Command         ", " Command Description ", " PassWord Protect    "}},
    {24, 31, 5, 23, 44, '4', {" Change Cursor Size ", " DOS Screen Colors  ", " Screen Saver       "}},
    {33, 42, 5, 32, 50, '5', {" Keyboard Speed  ", " Assign <F4> Key ", " Reset  <F4> Key "}},
    {44, 52, 3, 43, 59, '6', {" Print Options "}},
    {54, 60, 3, 53, 66, '7', {" Tools Menu "}},
    {68, 73, 3, 61, 74, '8', {" Quit vEXTA "}},
}};
// clang-format on

struct BarTitle {
    int column;
    std::string_view text;
};
// clang-format off
constexpr std::array<BarTitle, 7> BAR_TITLES = {{
    {5, "DOS"}, {11, "Maintenance"}, {25, "Screen"}, {34, "Keyboard"}, {45, "Printer"}, {55, "Tools"}, {69, "Exit"},
}};
// clang-format on

void bar(Image& image)
{
    setAttr(image, 0, 0, 80, BAR_ATTR);
    for (const BarTitle& title : BAR_TITLES) {
        write(image, 0, title.column, title.text);
        // Must follow setAttr, which gives the whole row one attribute.
        image[0][title.column].attr = 0x74;
    }
}

void box(Image& image, const PullDownLayout& menu)
{
    constexpr int top = 1;
    int width = menu.boxRight - menu.boxLeft + 1;
    const std::string line(static_cast<size_t>(width - 2), '\xC4');
    write(image, top, menu.boxLeft, joined({"\xDA", line, "\xBF"}), BAR_ATTR);
    write(image, menu.boxBottom, menu.boxLeft, joined({"\xC0", line, "\xD9"}), BAR_ATTR);
    for (int row = top + 1; row < menu.boxBottom; ++row) {
        // Row 2 takes item 0. The loop stops above boxBottom, so the empty entries of a shorter
        // menu are not read.
        std::string_view item = menu.items[static_cast<size_t>(row - top - 1)];
        write(image, row, menu.boxLeft, "\xB3", BAR_ATTR);
        write(image, row, menu.boxLeft + 1, item, row == top + 1 ? OPEN_ATTR : BAR_ATTR);
        write(image, row, menu.boxRight, "\xB3", BAR_ATTR);
    }
}

// Turns the glyph tmux reports into the byte an image holds. A glyph that is no phase of the mark
// gives nullopt, so the caller leaves the expected cell as it was and the comparison still sees
// the stray character.
std::optional<uint8_t> markCharacter(char32_t glyph)
{
    switch (glyph) {
    case U'/': return '/';
    case U'\\': return '\\';
    case U'|': return '|';
    case U'\u2500': return 0xC4;
    case U' ': return ' ';
    default: return std::nullopt;
    }
}

}  // namespace

Image signOnScreen(bool colour)
{
    Image image = filledImage({0xB0, 0x70});
    paint(image, SIGN_ON_TITLE);
    write(image, 7, 33, " vEXTA v2.07 ");
    paint(image, SIGN_ON_BODY);
    if (colour)
        for (const Area& shadow : SIGN_ON_SHADOW) paint(image, shadow);
    // Thirty characters at most, from column 25 to 54, which leaves one column of the body free on
    // either side.
    write(image, 9, 25, signOnLine().substr(13, 30));
    return image;
}

Image mainScreen(const std::tm& now, std::string_view directory)
{
    Image image = filledImage({' ', WORK_ATTR});
    frame(image);
    write(image, 1, 33, " vEXTA v2.07 ", 0x4F);
    // Replaces a piece of the left border, so it has to come after frame().
    image[2][1] = {'1', 0x70};
    write(image, 3, 15, " <<<<<  Exclusively Designed Example Header  >>>>>");
    letterColumns(image);
    write(image, 16, 6, "Z - Switch Sys");
    write(image, 16, 41, "F10", HIGHLIGHT_ATTR);
    write(image, 16, 45, "- Menu");
    write(image, 20, 9, "Directory ");
    // Colours the full 49 columns, 20 to 68, however short the directory is.
    setAttr(image, 20, 20, 49, 0x1E);
    write(image, 20, 20, directory);
    dateAndClock(image, now);
    write(image, 24, 18, "    Press Hi-Lited Key to make Selection   ");
    return image;
}

Image withPullDown(Image image, PullDown menu, bool printerReady)
{
    const PullDownLayout& layout = PULL_DOWNS[static_cast<size_t>(menu)];
    bar(image);
    // Comes after bar(), so that the open title's first letter loses its own colour as well.
    setAttr(image, 0, layout.titleFirst, layout.titleLast - layout.titleFirst + 1, OPEN_ATTR);
    box(image, layout);
    // Takes the place of the '1' that mainScreen() put there: '2' for the first menu up to '8' for
    // the last.
    image[2][1] = {static_cast<uint8_t>(layout.digit), 0x70};
    write(image, 24, 0, std::string(80, ' '));
    if (menu == PullDown::Print && !printerReady)
        write(image, 24, 18, "           Printer not Ready               ", 0x5E);
    return image;
}

std::string differenceFromLiveScreen(const Tmux& tmux, const ScreenAt& screenAt, bool markTurns)
{
    auto screen = tmux.capture();
    std::optional<uint8_t> mark = markCharacter(screen->cell(0, 78).glyph);
    // Read after the capture, so the clock in the pane should not be ahead of it and searching
    // backwards is enough.
    std::time_t now = std::time(nullptr);
    std::string first;
    // Fifteen candidates, from now back to now - 14. Each is converted to local time afresh, so
    // the date changes too when the span crosses midnight.
    for (std::time_t moment = now; moment > now - 15; --moment) {
        std::tm local{};
        localtime_r(&moment, &local);
        Image image = screenAt(local);
        // Only the character is taken from the pane; the attribute stays the expected one.
        if (markTurns && mark) image[0][78].character = *mark;
        std::string difference = firstDifference(*screen, image);
        if (difference.empty()) return "";
        // The first candidate is the present second, so its difference is the one reported; those
        // of older seconds would mostly be about the clock.
        if (first.empty()) first = difference;
    }
    return first;
}

testing::AssertionResult settlesOn(const Tmux& tmux, const ScreenAt& screenAt, std::chrono::milliseconds span,
                                   bool markTurns)
{
    // Overwritten at every attempt, so a failure reports the difference found by the last one.
    std::string difference;
    auto shown = [&] {
        difference = differenceFromLiveScreen(tmux, screenAt, markTurns);
        return difference.empty();
    };
    if (tmux.eventually(shown, span)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference;
}

// The lambda is needed because a ScreenAt passes only the time, and a default argument is not part
// of a function's type; here the call fills in the default directory. The extern declaration in
// the header gives this const external linkage, without which other sources could not link to it.
const ScreenAt MAIN_SCREEN = [](const std::tm& now) { return mainScreen(now); };

}  // namespace vexta::test
