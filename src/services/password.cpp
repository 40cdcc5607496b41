#include "services/password.h"

#include <sodium.h>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/text.h"
#include "services/julian.h"
#include "services/passwordform.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int ENTRY_ROW = 23;
constexpr int ENTRY_COLUMN = 37;  // the first typed character; TypedCount 1
constexpr int ENTRY_CELLS = 7;
constexpr int WIPE_COLUMN = 30;
constexpr int WIPE_CELLS = 20;
constexpr TextAttr ENTRY_ATTR = 0x07;
constexpr TextAttr ARROW_ATTR = 0x9D;
constexpr uint8_t TYPED_SHOWN_AS = 'x';

struct EntryPiece {
    int column;
    uint8_t character;
    TextAttr attr;
};
// Arrows pointing at the entry from both sides.
// clang-format off
constexpr EntryPiece ENTRY_ARROWS[] = {{33, 0x10, ARROW_ATTR}, {34, 0x10, ARROW_ATTR},
                                       {46, 0x11, ARROW_ATTR}, {47, 0x11, ARROW_ATTR}};
// clang-format on

constexpr uint8_t TIMER_2_SQUARE_WAVE = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr uint8_t SPEAKER_BITS = 0x03;
constexpr uint32_t DIVISOR_CLOCK = 1193180;

int inputColumn(const Shell& shell) { return ENTRY_COLUMN - 1 + shell.maintenance.TypedCount; }

void showInputMark(Shell& shell)
{
    putCell(shell, ENTRY_ROW, inputColumn(shell), BLINK_BLOCK, TEXT_CURSOR_ATTR);
    placeCursorOn(shell, cellOffset(ENTRY_ROW, inputColumn(shell)));
}

void drawEntry(Shell& shell)
{
    clearPromptRow(shell);
    for (int i = 0; i < ENTRY_CELLS; ++i) putCell(shell, ENTRY_ROW, ENTRY_COLUMN + i, 0, ENTRY_ATTR);
    putCell(shell, ENTRY_ROW, ENTRY_COLUMN, BLINK_BLOCK, TEXT_CURSOR_ATTR);
    placeCursorOn(shell, cellOffset(ENTRY_ROW, ENTRY_COLUMN));
    for (const EntryPiece& arrow : ENTRY_ARROWS) putCell(shell, ENTRY_ROW, arrow.column, arrow.character, arrow.attr);
    showPasswordPrompt(shell);
    drawBottomFrameLine(shell);
}

size_t typedLength(const Shell& shell) { return static_cast<size_t>(shell.maintenance.TypedCount - 1); }

void typeCharacter(Shell& shell, uint8_t character)
{
    if (typedLength(shell) >= PASSWORD_MAX || !passwordCharacter(character)) return;
    ScreenState& s = shell.screen;
    // The typed character itself is never shown.
    putCell(shell, ENTRY_ROW, inputColumn(shell), TYPED_SHOWN_AS, ENTRY_ATTR);
    s.TextScratch[typedLength(shell)] = foldPasswordCharacter(character);
    s.TextScratch[typedLength(shell) + 1] = 0;
    ++shell.maintenance.TypedCount;
    showInputMark(shell);
}

void removeCharacter(Shell& shell)
{
    if (typedLength(shell) == 0) return;
    putCharacterAt(shell, ENTRY_ROW, inputColumn(shell), ' ');
    --shell.maintenance.TypedCount;
    showInputMark(shell);
    shell.screen.TextScratch[typedLength(shell)] = 0;
}

// The typed text is hashed the way the stored password was and the two forms are compared.
bool typedTextMatches(Shell& shell)
{
    std::optional<PasswordForm> typed = encodePassword(shell.screen.TextScratch);
    if (!typed) return false;
    bool same = sameForm(*typed, shell.settings.block.PasswordRecord.password);
    sodium_memzero(typed->data(), typed->size());
    return same;
}

void sayWrong(Shell& shell)
{
    playTone(shell, WRONG_TONE_1_HZ, WRONG_TONE_UNITS);
    playTone(shell, WRONG_TONE_2_HZ, WRONG_TONE_UNITS);
}

void readAnswer(Shell& shell)
{
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        forgetKeyJustRead(shell);
        switch (key.scan) {
        case scan::ESC: return;
        case scan::ENTER:
            if (typedLength(shell) == 0) return;
            if (typedTextMatches(shell))
                shell.flags.PasswordAccepted = 1;
            else
                sayWrong(shell);
            return;
        case scan::BACKSPACE: removeCharacter(shell); break;
        default: typeCharacter(shell, key.character); break;
        }
    }
}

void finishEntry(Shell& shell)
{
    sodium_memzero(shell.screen.TextScratch.data(), shell.screen.TextScratch.size());
    static constexpr char ZEROS[WIPE_CELLS] = {};
    writeTextAt(shell, ENTRY_ROW, WIPE_COLUMN, FixedText(ZEROS, WIPE_CELLS));
    clearPromptRow(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
    shell.maintenance.TypedCount = 0;
}

// The typed text must not outlive the question, whichever way the question ends.
class TypedTextWiper {
public:
    explicit TypedTextWiper(Shell& shell) : shell_(shell) {}
    ~TypedTextWiper() { sodium_memzero(shell_.screen.TextScratch.data(), shell_.screen.TextScratch.size()); }
    TypedTextWiper(const TypedTextWiper&) = delete;
    TypedTextWiper& operator=(const TypedTextWiper&) = delete;

private:
    Shell& shell_;
};

}  // namespace

void askPassword(Shell& shell)
{
    CursorKeeper keepCursor(shell);
    CursorParker parker(shell);
    shell.flags.PasswordAccepted = 0;
    TypedTextWiper wiper(shell);
    drawEntry(shell);
    shell.maintenance.TypedCount = 1;
    readAnswer(shell);
    finishEntry(shell);
}

bool passwordGivenOnMainScreen(Shell& shell)
{
    askPassword(shell);
    if (shell.flags.PasswordAccepted == 1) return true;
    showSelectionLegend(shell);
    return false;
}

void playTone(Shell& shell, unsigned hertz, uint16_t units)
{
    PortBus& ports = shell.pc.ports;
    ports.out(port::SYSTEM_CONTROL, static_cast<uint8_t>(ports.in(port::SYSTEM_CONTROL) | SPEAKER_BITS));
    ports.out(port::TIMER_CONTROL, TIMER_2_SQUARE_WAVE);
    auto divisor = static_cast<uint16_t>(DIVISOR_CLOCK / (hertz == 0 ? 1 : hertz));
    ports.out(port::TIMER_2, static_cast<uint8_t>(divisor));
    ports.out(port::TIMER_2, static_cast<uint8_t>(divisor >> 8));
    shell.pc.delay(units);
    ports.out(port::SYSTEM_CONTROL, static_cast<uint8_t>(ports.in(port::SYSTEM_CONTROL) & ~SPEAKER_BITS));
}

void forgetKeyJustRead(Shell& shell)
{
    BiosDataArea& bda = shell.pc.bda;
    uint16_t head = bda.word(bda::KEYBOARD_HEAD);
    uint16_t read = head == bda::KEYBOARD_RING ? bda::KEYBOARD_RING_END - 2 : head - 2;
    shell.pc.disableInterrupts();
    bda.setWord(read, 0);
    shell.pc.enableInterrupts();
}

}  // namespace vexta
