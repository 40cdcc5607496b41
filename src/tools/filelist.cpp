#include "tools/filelist.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "screen/text.h"
#include "services/julian.h"
#include "shell.h"
#include "tools/promptarea.h"
#include "tools/toolsmenu.h"
#include "tools/walker.h"

namespace vexta {

namespace {

// The pattern entry of File Find.
constexpr int FIND_LABEL_ROW = 14;
constexpr int FIND_LABEL_COLUMN = 21;
constexpr FixedText FIND_LABEL = "File Find";
constexpr int FIELD_ROW = 15;
constexpr int FIELD_COLUMN = 19;
constexpr int FIELD_CELLS = 13;
constexpr int UNDERLINE_ROW = 16;
constexpr size_t PATTERN_MAX = 12;
constexpr uint8_t FIRST_PATTERN_CHARACTER = 0x21;
constexpr uint8_t LAST_PATTERN_CHARACTER = 0x7E;
// A pattern names files in the directory being searched: what would make it name a path is
// refused, or the lines would show files under the wrong directory.
constexpr std::string_view PATH_CHARACTERS = "\\/:";

// The list.
constexpr uint8_t FILE_MASK = 0x06;  // normal, read-only, archive, hidden and system files
constexpr TextAttr STRIPE_ATTR = 0x70;
constexpr int STRIPE_COLUMN = 2;
constexpr int STRIPE_CELLS = 76;
constexpr size_t LONG_LINE = 68;       // from this length on the line starts further in ...
constexpr size_t LONG_LINE_SKIP = 10;  // ... without its first characters
constexpr int LONG_LINE_COLUMN = 6;
// 73 - 6 = 67 characters. A line below LONG_LINE has at most 67 as well and, starting at column 4,
// ends by column 70, so neither kind runs into the letters.
constexpr size_t LINE_ROOM = FLAG_COLUMN - LONG_LINE_COLUMN;  // what fits before the letters
constexpr FixedText ALL_FILES = "*.*";
constexpr FixedText ANY_EXTENSION = ".*";

struct FlagLetter {
    uint8_t attribute;
    char letter;
};
// In columns 73 to 76.
constexpr std::array<FlagLetter, 4> FLAG_LETTERS = {{{0x20, 'A'}, {0x02, 'H'}, {0x01, 'R'}, {0x04, 'S'}}};

// Prompts and messages.
constexpr int PROMPT_ROW = 24;
constexpr int PAGE_PROMPT_COLUMN = 18;
constexpr FixedText PAGE_PROMPT = "    Press Space Bar To Continue Search     ";
constexpr int END_MESSAGE_COLUMN = 33;
constexpr FixedText END_MESSAGE = "END OF SEARCH";
constexpr int END_COUNT_COLUMN = 49;
constexpr FixedText COUNT_SUFFIX = " FILE(S)";
constexpr int NOT_FOUND_ROW = 10;
constexpr FixedText NOT_FOUND = " Not Found";

FileListState& listOf(Shell& shell) { return shell.tools.list; }
std::span<uint8_t> patternOf(Shell& shell) { return shell.screen.FileNameText; }
bool listsFiles(const FileListState& list) { return list.mode != FileListMode::Directories; }

// --- Start and end -------------------------------------------------------------------------

void startList(Shell& shell, FileListMode mode)
{
    FileListState& list = listOf(shell);
    DirectoryWalker& walker = shell.tools.walker;
    walker.callerSpecMode = 0;  // the lists always walk the whole drive
    resetWalker(shell);
    list.mode = mode;
    list.userAborted = 0;
    // Runs one ahead of the lines shown: showCount takes the one off again, and endOfList reads 1
    // as nothing found.
    list.listCount = 1;
    list.stripeNext = 1;
    list.typedCount = 0;
    list.flagColumnOffset = cellOffset(FIRST_LIST_ROW, FLAG_COLUMN);
    // Must be saved before the first search, which points the DTA at FindRecord; finishList sets
    // it back.
    list.savedDtaAddress = shell.pc.dos.dta();
    // Drive 0 is A, so 2 gives 'C'.
    walker.driveLetter = static_cast<uint8_t>('A' + shell.pc.dos.currentDrive());
    // File Find keeps the work area until a pattern is confirmed, so cancelling the entry leaves
    // it as it was.
    if (mode != FileListMode::FileFind) clearWorkArea(shell);
    clearPromptArea(shell);
    clearPromptRow(shell);
}

// Also runs after a cancelled pattern entry, when nothing was listed. Clearing the pattern matters
// for the next File Find: typeCharacter writes no zero after the text and startList resets only
// typedCount.
void finishList(Shell& shell)
{
    FileListState& list = listOf(shell);
    list.userAborted = 0;
    drawToolsItems(shell);
    drawBottomFrameLine(shell);
    showSelectionLegend(shell);
    clearBuffer(patternOf(shell));
    clearText(list.lineText);
    clearText(shell.tools.walker.searchSpec);
    shell.pc.dos.setDta(list.savedDtaAddress);
    shell.flags.DateShownDay = DATE_REDRAW;
    shell.tools.walker.driveLetter = 'A';
}

// --- File Find: the pattern ----------------------------------------------------------------

void showFieldCursor(Shell& shell)
{
    putCell(shell, FIELD_ROW, FIELD_COLUMN + listOf(shell).typedCount, TEXT_CURSOR, TEXT_CURSOR_ATTR);
    placeCursorOn(shell, cellOffset(FIELD_ROW, FIELD_COLUMN + listOf(shell).typedCount));
}

void drawPatternField(Shell& shell)
{
    showCancelLegend(shell);
    showConfirmLegend(shell);
    writeTextAt(shell, FIND_LABEL_ROW, FIND_LABEL_COLUMN, FIND_LABEL);
    for (int i = 0; i < FIELD_CELLS; ++i) putCell(shell, FIELD_ROW, FIELD_COLUMN + i, 0, FIELD_ATTR);
    showFieldCursor(shell);
    for (int i = 0; i < FIELD_CELLS; ++i) putCharacterAt(shell, UNDERLINE_ROW, FIELD_COLUMN + i, glyph::HORIZONTAL);
}

// The range leaves out the space and control codes, and with them keys that deliver character 0.
bool patternCharacter(uint8_t c)
{
    return c >= FIRST_PATTERN_CHARACTER && c <= LAST_PATTERN_CHARACTER &&
           PATH_CHARACTERS.find(static_cast<char>(c)) == std::string_view::npos;
}

void typeCharacter(Shell& shell, uint8_t c)
{
    FileListState& list = listOf(shell);
    // A full field or a refused character leaves text, count and cursor untouched.
    if (list.typedCount >= PATTERN_MAX || !patternCharacter(c)) return;
    putCell(shell, FIELD_ROW, FIELD_COLUMN + list.typedCount, c, FIELD_ATTR);
    patternOf(shell)[list.typedCount++] = c;
    showFieldCursor(shell);
}

void removeCharacter(Shell& shell)
{
    FileListState& list = listOf(shell);
    if (list.typedCount == 0) return;
    putCharacterAt(shell, FIELD_ROW, FIELD_COLUMN + list.typedCount, ' ');
    patternOf(shell)[--list.typedCount] = 0;
    showFieldCursor(shell);
}

// True when a pattern was typed and confirmed; otherwise the prompt area is cleared.
bool enterPattern(Shell& shell)
{
    CursorParker parker(shell);
    drawPatternField(shell);
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        switch (key.scan) {
        case scan::ENTER:
            if (listOf(shell).typedCount > 0) return true;
            clearPromptArea(shell);
            return false;
        case scan::ESC: clearPromptArea(shell); return false;
        case scan::BACKSPACE: removeCharacter(shell); break;
        default: typeCharacter(shell, key.character); break;
        }
    }
}

// --- List lines ----------------------------------------------------------------------------

// "C:\" and the path of the directory the walker reached, with a "\" after it for what is
// listed inside; false when it does not fit whole.
bool directoryText(Shell& shell, std::span<uint8_t> text, bool forEntries)
{
    const char drive[] = {static_cast<char>(shell.tools.walker.driveLetter), ':', '\\'};
    clearText(text);
    if (!appendWhole(text, std::string_view(drive, sizeof drive)) || !appendWalkPath(shell, text)) return false;
    // At the root the text is just the three characters "C:\" and already ends in a backslash; a
    // second one is added only below it, as in "C:\DOS\".
    return !forEntries || textLength(text) == sizeof drive || appendWhole(text, "\\");
}

// A line too long for its row is shown by its end, so that its name stays visible. Host names
// show by their glyphs, one cell a character.
void writeListText(Shell& shell, int row, FixedText hostText)
{
    // Plain ASCII is its own glyphs: most lines need no converted copy.
    bool ascii = std::all_of(hostText.begin(), hostText.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    const std::string shown = ascii ? std::string() : cp437FromUtf8(hostText);
    FixedText text = ascii ? hostText : FixedText(shown);
    if (text.size() < LONG_LINE) {
        writeTextAt(shell, row, LIST_COLUMN, text);
        return;
    }
    text.remove_prefix(LONG_LINE_SKIP);
    if (text.size() > LINE_ROOM) text.remove_prefix(text.size() - LINE_ROOM);
    writeTextAt(shell, row, LONG_LINE_COLUMN, text);
}

void putFlagLetters(Shell& shell, uint8_t attributes)
{
    CellCursor& cursor = shell.video.CellCursor;
    for (size_t i = 0; i < FLAG_LETTERS.size(); ++i) {
        if (!(attributes & FLAG_LETTERS[i].attribute)) continue;
        // A cell takes two bytes, hence 2 * i. Each letter has a fixed column: attributes 0x21
        // give "A" in 73 and "R" in 75, with 74 left alone.
        cursor = {static_cast<VideoOffset>(listOf(shell).flagColumnOffset + 2 * i),
                  static_cast<uint8_t>(FLAG_LETTERS[i].letter)};
        putChar(shell);
    }
}

void pagePrompt(Shell& shell)
{
    FileListState& list = listOf(shell);
    // Keys pressed while the search ran must not answer the prompt.
    emptyKeyboardBuffer(shell);
    clearWait(shell);
    writeTextAt(shell, PROMPT_ROW, PAGE_PROMPT_COLUMN, PAGE_PROMPT);
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        if (key.scan == scan::ESC) {
            list.userAborted = 1;
            break;
        }
        if (key.scan == scan::SPACE) {
            // Only Space clears the page here; after Esc, endOfList does it.
            clearWorkArea(shell);
            break;
        }
    }
    clearPromptRow(shell);
    showWait(shell);
    // Row, letter offset and stripe start over together, so each page begins with a striped row
    // and its letters stay beside their names.
    list.listRow = FIRST_LIST_ROW;
    list.flagColumnOffset = cellOffset(FIRST_LIST_ROW, FLAG_COLUMN);
    list.stripeNext = 1;
}

// Shows the line in lineText; false once the user ended the list at a page prompt.
bool showLine(Shell& shell, uint8_t attributes)
{
    FileListState& list = listOf(shell);
    bool striped = listsFiles(list) && list.stripeNext;
    {
        AttrKeeper keepAttr(shell);
        if (striped) {
            shell.video.CurrentAttr = STRIPE_ATTR;
            fillBox(shell, list.listRow, STRIPE_COLUMN, 1, STRIPE_CELLS, STRIPE_ATTR, ' ');
        }
        writeListText(shell, list.listRow, textOf(list.lineText));
    }
    if (listsFiles(list)) {
        list.stripeNext = striped ? 0 : 1;
        putFlagLetters(shell, attributes);
    }
    clearText(list.lineText);
    ++list.listCount;
    ++list.listRow;
    list.flagColumnOffset = static_cast<VideoOffset>(list.flagColumnOffset + ROW_BYTES);
    if (list.listRow == FIRST_LIST_ROW + LIST_ROWS) pagePrompt(shell);
    return list.userAborted == 0;
}

// Lists the directory reached; false once the user ended the list.
bool listDirectory(Shell& shell)
{
    FileListState& list = listOf(shell);
    if (!directoryText(shell, list.lineText, false)) {
        clearText(list.lineText);
        return true;
    }
    return showLine(shell, 0);
}

// Lists a file of the directory searched, after that directory's text; a line that does not fit
// whole is passed over.
bool listFile(Shell& shell, FixedText directory, FixedText fileName, uint8_t attributes)
{
    FileListState& list = listOf(shell);
    clearText(list.lineText);
    if (!appendWhole(list.lineText, directory) || !appendWhole(list.lineText, fileName)) {
        clearText(list.lineText);
        return true;
    }
    return showLine(shell, attributes);
}

// --- Searching -----------------------------------------------------------------------------

// READ* searches READ*.*; a pattern without "*" and without "." names files without extension.
bool adjustsPattern(const FileListState& list, FixedText pattern)
{
    return list.mode == FileListMode::FileFind && pattern.find('.') == FixedText::npos &&
           pattern.find('*') != FixedText::npos;
}

// The search specification, and how much of it is the directory's text that the lines begin
// with; nothing when it does not fit.
std::optional<size_t> buildSearchSpec(Shell& shell, FixedText pattern)
{
    WalkText& spec = shell.tools.walker.searchSpec;
    if (!directoryText(shell, spec, true)) return std::nullopt;
    size_t directoryLength = textLength(spec);
    if (!appendWhole(spec, pattern)) return std::nullopt;
    if (adjustsPattern(listOf(shell), pattern) && !appendWhole(spec, ANY_EXTENSION)) return std::nullopt;
    return directoryLength;
}

bool listed(const FileListState& list, uint16_t todayPackedDate)
{
    std::string_view name = foundName(list.FindRecord);
    if (name == "." || name == "..") return false;
    return list.mode != FileListMode::FileToday || foundDate(list.FindRecord) == todayPackedDate;
}

// Lists the matching files of the directory reached (the root before the first step); false
// once the user ended the list.
bool searchDirectory(Shell& shell)
{
    FileListState& list = listOf(shell);
    FixedText pattern = textOf(patternOf(shell));
    // "." and ".." as a pattern would name a directory, never a file.
    if (pattern == "." || pattern == "..") return true;
    std::optional<size_t> directoryLength = buildSearchSpec(shell, pattern);
    if (!directoryLength) return true;
    // Every line of the directory begins so: its text is built once, not line by line.
    WalkText directory{};
    FixedText spec = textOf(shell.tools.walker.searchSpec);
    appendWhole(directory, spec.substr(0, *directoryLength));
    Dos& dos = shell.pc.dos;
    dos.setDta(list.FindRecord);
    for (DosResult found = dos.findFirst(spec, FILE_MASK); found.ok();
         dos.setDta(list.FindRecord), found = dos.findNext()) {
        if (!listed(list, shell.tools.todayPackedDate)) continue;
        if (!listFile(shell, textOf(directory), foundName(list.FindRecord), foundAttributes(list.FindRecord)))
            return false;
    }
    return true;
}

// Puts a fixed pattern where a typed one would be, so searchDirectory reads the same buffer in
// every mode.
void setPattern(Shell& shell, FixedText pattern)
{
    clearBuffer(patternOf(shell));
    copyBytes(bytesOf(pattern), patternOf(shell), pattern.size());
}

// Needs no page check, as it only moves from row 4 to row 5. The first page then has room for 16
// more directories.
void listRoot(Shell& shell)
{
    FileListState& list = listOf(shell);
    const char root[] = {static_cast<char>(shell.tools.walker.driveLetter), ':', '\\'};
    writeTextAt(shell, FIRST_LIST_ROW, LIST_COLUMN, FixedText(root, sizeof root));
    ++list.listCount;
    ++list.listRow;
}

// The root, then every directory the walker reaches, until the end or the user's Esc.
void listDrive(Shell& shell)
{
    FileListState& list = listOf(shell);
    list.listRow = FIRST_LIST_ROW;
    showWait(shell);
    if (listsFiles(list)) {
        if (!searchDirectory(shell)) return;
    } else {
        listRoot(shell);
    }
    while (walkNextDirectory(shell)) {
        bool goOn = listsFiles(list) ? searchDirectory(shell) : listDirectory(shell);
        if (!goOn) return;
    }
}

void showCount(Shell& shell)
{
    FileListState& list = listOf(shell);
    // After 42 lines listCount is 43 and the text is "42 FILE(S)".
    formatNumber(list.listCount - 1, 10, 1, list.lineText);
    appendWhole(list.lineText, COUNT_SUFFIX);
    writeTextAt(shell, PROMPT_ROW, END_COUNT_COLUMN, textOf(list.lineText));
    clearText(list.lineText);
}

void showNotFound(Shell& shell)
{
    FileListState& list = listOf(shell);
    clearText(list.lineText);
    appendWhole(list.lineText, textOf(patternOf(shell)));
    appendWhole(list.lineText, NOT_FOUND);
    FixedText message = textOf(list.lineText);
    // "READ.ME Not Found" has 17 characters, so on 80 columns it starts at column 31.
    writeTextAt(shell, NOT_FOUND_ROW, (SCREEN_COLUMNS - static_cast<int>(message.size())) / 2, message);
    clearText(list.lineText);
}

void endOfList(Shell& shell)
{
    FileListState& list = listOf(shell);
    clearWait(shell);
    // Nothing listed also means no page prompt and no Esc, so this message stays up beside the end
    // message until Esc is pressed.
    if (list.listCount == 1) showNotFound(shell);
    // After Esc at a page prompt the end message, the count and the second wait for Esc are left
    // out.
    if (!list.userAborted) {
        clearPromptRow(shell);
        writeTextAt(shell, PROMPT_ROW, END_MESSAGE_COLUMN, END_MESSAGE);
        showCount(shell);
        clearWait(shell);
        while (waitKey(shell, showJulianDate).scan != scan::ESC) {}
    }
    clearWorkArea(shell);
}

}  // namespace

void runFileList(Shell& shell, FileListMode mode)
{
    startList(shell, mode);
    if (mode == FileListMode::FileFind) {
        if (!enterPattern(shell)) return finishList(shell);
        clearWorkArea(shell);
        drawBottomFrameLine(shell);
    } else {
        setPattern(shell, ALL_FILES);
    }
    listDrive(shell);
    endOfList(shell);
    finishList(shell);
}

}  // namespace vexta
