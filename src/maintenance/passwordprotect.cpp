#include "maintenance/passwordprotect.h"

#include <sodium.h>

#include <optional>

#include "maintenance/entryfield.h"
#include "maintenance/entrykeys.h"
#include "platform/bios/scancodes.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "services/mainscreen.h"
#include "services/password.h"
#include "settings/savesettings.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr PlacedText TITLE = {1, 31, " PassWord Protect "};

constexpr TextAttr WARNING_ATTR = 0x47;
struct BoxLine {
    int row;
    uint8_t left;
    uint8_t middle;
    uint8_t right;
};
constexpr int BOX_LEFT = 26;
constexpr int BOX_RIGHT = 53;
constexpr BoxLine WARNING_FRAME[] = {
    {5, glyph::DOUBLE_TOP_LEFT, glyph::DOUBLE_HORIZONTAL, glyph::DOUBLE_TOP_RIGHT},
    {6, glyph::DOUBLE_VERTICAL, 0, glyph::DOUBLE_VERTICAL},
    {7, glyph::DOUBLE_VERTICAL, 0, glyph::DOUBLE_VERTICAL},
    {8, glyph::DOUBLE_VERTICAL, 0, glyph::DOUBLE_VERTICAL},
    {9, glyph::DOUBLE_VERTICAL, 0, glyph::DOUBLE_VERTICAL},
    {10, glyph::DOUBLE_BOTTOM_LEFT, glyph::DOUBLE_HORIZONTAL, glyph::DOUBLE_BOTTOM_RIGHT},
};
constexpr PlacedText WARNING_TEXTS[] = {{6, 27, "      !! WARNING !!       "},
                                        {7, 27, "   Password Protection    "},
                                        {8, 27, " Prevent Changes to vEXTA "}};
struct AttrRun {
    int row;
    int column;
    int count;
    TextAttr attr;
};
// The runs join without a gap and fill the inside of the box: 27 to 33, 34 to 44 and 45 to 52.
constexpr AttrRun ENTRY_ROW_COLOURS[] = {{9, 27, 7, WARNING_ATTR}, {9, 34, 11, TYPED_ATTR}, {9, 45, 8, WARNING_ATTR}};
constexpr int ENTRY_ROW = 9;
// Six characters from here end in column 41, still within the field coloured from 34 to 44.
constexpr int ENTRY_COLUMN = 36;  // the first typed character
constexpr uint8_t TYPED_SHOWN_AS = 'x';

constexpr PlacedText ACKNOWLEDGE = {12, 15, "Acknowledge Password For:  (Y/N)"};
constexpr TextAttr QUESTION_MARK_ATTR = 0x97;

// The index in this table is the stage number. Each text already ends in N at answerColumn: "DOS
// Prompt    N" starts in column 30 and its N is 14 cells on, in 44.
constexpr ProtectQuestion QUESTIONS[] = {
    {13, 30, "DOS Prompt    N", 44, 46, &PasswordRecord::protectDosPrompt},
    {14, 30, "Switch Sys    N", 44, 46, &PasswordRecord::protectSwitchSys},
    {15, 29, "Command \"A\"    N", 44, 46, &PasswordRecord::protectCommandA},
    {16, 29, "Command \"B\"    N", 44, 46, &PasswordRecord::protectCommandB},
    {17, 29, "Command \"C\"    N", 44, 46, &PasswordRecord::protectCommandC},
    {18, 30, "Quit vEXTA    N", 44, 46, &PasswordRecord::protectQuit},
    {20, 57, "Make Bat    N", 69, 71, &PasswordRecord::makeBat},
};
// The flag is null, so this question must go to askSavePassword; askProtectFlag would go through
// the null member pointer.
constexpr ProtectQuestion SAVE_QUESTION = {21, 52, "Save Password (Y/N)", 0, 71, nullptr};
constexpr int QUESTION_COUNT = sizeof(QUESTIONS) / sizeof(QUESTIONS[0]);

// Where the screen goes next: the entry, a question (0 to 7; 7 is "Save Password") or away.
constexpr int AT_ENTRY = -1;
// With seven flag questions this is 8, one past the save question, so it cannot be taken for a
// question.
constexpr int LEAVING = QUESTION_COUNT + 1;

void paintAttributes(Shell& shell, const AttrRun& run)
{
    onCell(shell, run.row, run.column, [&run](Shell& s) { paintAttrs(s, run.count, run.attr); });
}

// Only the password and passwordOn are cleared. The protect flags keep their values, so
// drawQuestions shows the earlier answers again.
void removeProtection(Shell& shell)
{
    PasswordRecord& record = shell.settings.block.PasswordRecord;
    if (record.passwordOn != 1) return;
    showWait(shell);
    record.password.fill(0);
    record.passwordOn = 0;
    savePasswordRecord(shell);
    clearWait(shell);
}

void showAnswer(Shell& shell, const ProtectQuestion& question, uint8_t answer)
{
    const char text[] = {static_cast<char>(answer)};
    writeTextAt(shell, question.row, question.answerColumn, FixedText(text, 1));
}

// The texts bring their own N, so only flags equal to 1 need an answer written over it.
void drawQuestions(Shell& shell)
{
    writePlaced(shell, ACKNOWLEDGE);
    const PasswordRecord& record = shell.settings.block.PasswordRecord;
    for (const ProtectQuestion& question : QUESTIONS) {
        writeTextAt(shell, question.row, question.column, question.text);
        if (record.*question.flag == 1) showAnswer(shell, question, 'Y');
    }
    writeTextAt(shell, SAVE_QUESTION.row, SAVE_QUESTION.column, SAVE_QUESTION.text);
}

void drawProtectScreen(Shell& shell)
{
    clearWorkArea(shell);
    drawTopFrameLine(shell);
    writePlacedInAttr(shell, TITLE, DIALOG_TITLE_ATTR);
    drawPasswordWarning(shell);
    drawQuestions(shell);
    drawBottomFrameLine(shell);
    showPasswordPrompt(shell);
}

// The entry gives way to the questions: the prompt row and the entry's mark go.
void leaveEntry(Shell& shell)
{
    // InputCell, TypedCount and the typed text are kept, so backToEntry can go on where the entry
    // stopped.
    clearPromptRow(shell);
    shell.video.CellCursor = {shell.maintenance.InputCell, 0};
    putChar(shell);
}

// The Backspace legend is right without a test: the questions are reached only with at least one
// character typed.
void backToEntry(Shell& shell)
{
    showInputMark(shell, PASSWORD_ENTRY);
    showBackspaceLegend(shell);
}

int enterNewPassword(Shell& shell, TypedPassword& typed)
{
    for (;;) {
        BiosKey key = readDialogKey(shell);
        forgetKeyJustRead(shell);
        if (endsDialog(shell, key.scan)) return LEAVING;
        switch (key.scan) {
        case scan::ENTER:
        case scan::DOWN:
        case scan::TAB:
            if (shell.maintenance.TypedCount == 0) break;
            leaveEntry(shell);
            return 0;
        case scan::BACKSPACE:
            shell.maintenance.BackspaceKey = 1;
            typePasswordChar(shell, typed, 0);
            break;
        default:
            if (passwordCharacter(key.character)) typePasswordChar(shell, typed, foldPasswordCharacter(key.character));
            break;
        }
    }
}

// Up at question 3 gives 2; at question 0 there is none before it, so it falls through to the
// entry.
int nextStage(Shell& shell, int question, QuestionEnd end)
{
    switch (end) {
    case QuestionEnd::Next: return question + 1;
    case QuestionEnd::Previous:
        if (question > 0) return question - 1;
        [[fallthrough]];
    case QuestionEnd::Entry: backToEntry(shell); return AT_ENTRY;
    case QuestionEnd::Leave: return LEAVING;
    }
    return LEAVING;
}

int askQuestion(Shell& shell, const TypedPassword& typed, int question)
{
    const ProtectQuestion& asked = question < QUESTION_COUNT ? QUESTIONS[question] : SAVE_QUESTION;
    putCell(shell, asked.row, asked.markColumn, TEXT_CURSOR, QUESTION_MARK_ATTR);
    placeCursorOn(shell, cellOffset(asked.row, asked.markColumn));
    QuestionEnd end = question < QUESTION_COUNT ? askProtectFlag(shell, asked) : askSavePassword(shell, typed);
    putCharacterAt(shell, asked.row, asked.markColumn, 0);
    return nextStage(shell, question, end);
}

// The stored form of the whole typed text goes into the record, and the record into the file.
void savePassword(Shell& shell, const TypedPassword& typed)
{
    showWait(shell);
    fillCharacters(shell, SAVE_QUESTION.row, SAVE_QUESTION.column, static_cast<int>(SAVE_QUESTION.text.size()), 0);
    PasswordRecord& record = shell.settings.block.PasswordRecord;
    std::optional<PasswordForm> form = encodePassword(typed.text);
    // Without its form there is no password to ask for: protection stays off.
    if (form) {
        record.password = *form;
        // The record has its own copy by now, so the local one is wiped. The answers are in the
        // same record and go to the file with this save.
        sodium_memzero(form->data(), form->size());
        record.passwordOn = 1;
        savePasswordRecord(shell);
    }
    clearWait(shell);
}

}  // namespace

// sodium_memzero is used because a plain fill of an object about to die may be optimised away.
TypedPassword::~TypedPassword() { sodium_memzero(text.data(), text.size()); }

void drawPasswordWarning(Shell& shell)
{
    for (const BoxLine& line : WARNING_FRAME) {
        fillBox(shell, line.row, BOX_LEFT, 1, 1, WARNING_ATTR, line.left);
        if (line.middle != 0)
            fillBox(shell, line.row, BOX_LEFT + 1, 1, BOX_RIGHT - BOX_LEFT - 1, WARNING_ATTR, line.middle);
        fillBox(shell, line.row, BOX_RIGHT, 1, 1, WARNING_ATTR, line.right);
    }
    for (const PlacedText& text : WARNING_TEXTS) writePlacedInAttr(shell, text, WARNING_ATTR);
    for (const AttrRun& run : ENTRY_ROW_COLOURS) paintAttributes(shell, run);
    putCell(shell, ENTRY_ROW, ENTRY_COLUMN, TEXT_CURSOR, INPUT_MARK_ATTR);
    placeCursorOn(shell, cellOffset(ENTRY_ROW, ENTRY_COLUMN));
}

void typePasswordChar(Shell& shell, TypedPassword& typed, uint8_t character)
{
    MaintenanceState& m = shell.maintenance;
    if (m.BackspaceKey == 1) {
        m.BackspaceKey = 0;
        if (m.TypedCount == 0) return;
        eraseAtInput(shell, PASSWORD_ENTRY);
        // The index is read after eraseAtInput, which is relied on to lower TypedCount: with three
        // characters, text[2] becomes 0.
        typed.text[m.TypedCount] = 0;
        if (m.TypedCount == 0) showPasswordPrompt(shell);
        return;
    }
    if (m.TypedCount == 0) showBackspaceLegend(shell);
    // Keeps the terminator in bounds: at count 5 the zero goes to text[6], the last element.
    if (m.TypedCount >= PASSWORD_MAX) return;
    typed.text[m.TypedCount] = character;
    typed.text[m.TypedCount + 1] = 0;
    typeAtInput(shell, TYPED_SHOWN_AS, PASSWORD_ENTRY);
}

QuestionEnd askProtectFlag(Shell& shell, const ProtectQuestion& question)
{
    uint8_t& flag = shell.settings.block.PasswordRecord.*question.flag;
    for (;;) {
        uint8_t key = readDialogKey(shell).scan;
        if (endsDialog(shell, key)) return QuestionEnd::Leave;
        switch (key) {
        case scan::Y:
            showAnswer(shell, question, 'Y');
            flag = 1;
            break;
        case scan::N:
            showAnswer(shell, question, 'N');
            flag = 0;
            break;
        case scan::ENTER:
        case scan::TAB:
        case scan::DOWN: return QuestionEnd::Next;
        case scan::UP: return QuestionEnd::Previous;
        default: break;
        }
    }
}

QuestionEnd askSavePassword(Shell& shell, const TypedPassword& typed)
{
    for (;;) {
        uint8_t key = readDialogKey(shell).scan;
        if (endsDialog(shell, key)) return QuestionEnd::Leave;
        switch (key) {
        case scan::Y: savePassword(shell, typed); return QuestionEnd::Leave;
        case scan::N: return QuestionEnd::Leave;
        case scan::TAB: return QuestionEnd::Entry;
        case scan::UP: return QuestionEnd::Previous;
        default: break;
        }
    }
}

void runPasswordProtect(Shell& shell)
{
    TypedPassword typed;
    removeProtection(shell);
    drawProtectScreen(shell);
    // Both must be set before the first key: typing and erasing work from them, and other dialogs
    // share them.
    shell.maintenance.TypedCount = 0;
    shell.maintenance.InputCell = cellOffset(ENTRY_ROW, ENTRY_COLUMN);
    int stage = AT_ENTRY;
    while (stage != LEAVING)
        stage = stage == AT_ENTRY ? enterNewPassword(shell, typed) : askQuestion(shell, typed, stage);
    redrawMainScreen(shell);
    clearPromptRow(shell);
    shell.maintenance.TypedCount = 0;
}

}  // namespace vexta
