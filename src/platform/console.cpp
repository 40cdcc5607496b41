#include "platform/console.h"

#include <poll.h>
#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/codepage.h"
#include "platform/colourorder.h"
#include "platform/host/mousereport.h"
#include "platform/pc.h"
#include "platform/scancodes.h"
#include "platform/host/watchdog.h"

namespace vexta {

namespace {

// The console's plain white on black, which leaves the user's terminal in its own colours.
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;

// A PC attribute as the terminal's select graphic rendition.
std::string sgrFor(uint8_t attribute)
{
    std::string out = "\x1b[0";
    if (attribute & 0x08) out += ";1";
    if (attribute & 0x80) out += ";5";
    out += ";3" + std::to_string(ansiFromDosColour(attribute & 0x07));
    out += ";4" + std::to_string(ansiFromDosColour(attribute >> 4 & 0x07));
    return out + "m";
}

struct Rgb {
    int r, g, b;
};

// The sixteen colours of the xterm palette, in ANSI order.
constexpr std::array<Rgb, 16> ANSI_PALETTE{{
    {0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0}, {0, 0, 238}, {205, 0, 205}, {0, 205, 205},
    {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {92, 92, 255},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

int nearestAnsi(Rgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& p = ANSI_PALETTE[static_cast<size_t>(i)];
        long d = long(c.r - p.r) * (c.r - p.r) + long(c.g - p.g) * (c.g - p.g) + long(c.b - p.b) * (c.b - p.b);
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// The 256-colour cube and grey ramp of xterm, reduced to the sixteen colours.
Rgb rgbOfIndex(int index)
{
    if (index >= 232) {
        int level = 8 + (index - 232) * 10;
        return {level, level, level};
    }
    int cube = index - 16;
    auto level = [](int v) { return v == 0 ? 0 : 55 + v * 40; };
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

int sixteenColourIndex(const VTermColor& colour, bool foreground)
{
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        int index = colour.indexed.idx;
        return index < 16 ? index : nearestAnsi(rgbOfIndex(index));
    }
    return nearestAnsi({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

Console& self(void* user) { return *static_cast<Console*>(user); }

int onPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user)
{
    self(user).putGlyph(info->chars, info->width, pos.row, pos.col);
    return 1;
}

int onMoveCursor(VTermPos pos, VTermPos, int, void* user)
{
    self(user).moveCursor(pos.row, pos.col);
    return 1;
}

int onScrollRect(VTermRect rect, int downward, int rightward, void* user)
{
    if (rightward != 0 || rect.start_col != 0 || rect.end_col != CONSOLE_COLUMNS) return 0;
    return self(user).scrollRows(rect.start_row, rect.end_row, downward) ? 1 : 0;
}

int onMoveRect(VTermRect dest, VTermRect src, void* user)
{
    self(user).moveRect(dest.start_row, dest.start_col, src.start_row, src.start_col, src.end_row - src.start_row,
                        src.end_col - src.start_col);
    return 1;
}

int onErase(VTermRect rect, int, void* user)
{
    self(user).erase(rect.start_row, rect.start_col, rect.end_row, rect.end_col);
    return 1;
}

int onInitPen(void* user)
{
    self(user).setPen(Pen{});
    return 1;
}

int onSetPenAttr(VTermAttr attr, VTermValue* value, void* user)
{
    Pen pen = self(user).pen();
    switch (attr) {
    case VTERM_ATTR_BOLD: pen.bold = value->boolean; break;
    case VTERM_ATTR_BLINK: pen.blink = value->boolean; break;
    case VTERM_ATTR_REVERSE: pen.reverse = value->boolean; break;
    case VTERM_ATTR_FOREGROUND: pen.fg = sixteenColourIndex(value->color, true); break;
    case VTERM_ATTR_BACKGROUND: pen.bg = sixteenColourIndex(value->color, false); break;
    default: return 1;
    }
    self(user).setPen(pen);
    return 1;
}

int onSetTermProp(VTermProp prop, VTermValue* value, void* user)
{
    if (prop == VTERM_PROP_ALTSCREEN) self(user).altScreen(value->boolean);
    if (prop == VTERM_PROP_MOUSE) self(user).programMouse(value->number);
    return 1;
}

void onOutput(const char* bytes, size_t length, void* user) { self(user).reply(bytes, length); }

// The user's mouse, reported to the program as its emulator would: libvterm encodes the report
// in the form the program asked for.
void reportMouse(VTerm* vterm, const MouseReport& report)
{
    int modifiers = (report.shift ? VTERM_MOD_SHIFT : 0) | (report.alt ? VTERM_MOD_ALT : 0) | (report.ctrl ? VTERM_MOD_CTRL : 0);
    auto modifier = static_cast<VTermModifier>(modifiers);
    vterm_mouse_move(vterm, report.row, report.column, modifier);
    if (!report.motion && report.button != 0) vterm_mouse_button(vterm, report.button, report.pressed, modifier);
}

// The watchdog may stop the emulator anywhere in these: they only write cells and the pen, and
// a stopped emulator leaves the screen as far as it got. Replies allocate and write, and run
// under shelter.
const VTermStateCallbacks STATE_CALLBACKS = {
    .putglyph = onPutGlyph,
    .movecursor = onMoveCursor,
    .scrollrect = onScrollRect,
    .moverect = onMoveRect,
    .erase = onErase,
    .initpen = onInitPen,
    .setpenattr = onSetPenAttr,
    .settermprop = onSetTermProp,
    .bell = nullptr,
    .resize = nullptr,
    .setlineinfo = nullptr,
};

// Extended keys of the BIOS by scan code, as the emulator's keys with their modifiers.
struct ExtendedKey {
    uint8_t scan;
    VTermKey key;
    VTermModifier modifier;
};

const std::array<ExtendedKey, 11> CURSOR_KEYS{{
    {scan::HOME, VTERM_KEY_HOME, VTERM_MOD_NONE},     {scan::UP, VTERM_KEY_UP, VTERM_MOD_NONE},
    {scan::PAGE_UP, VTERM_KEY_PAGEUP, VTERM_MOD_NONE}, {scan::LEFT, VTERM_KEY_LEFT, VTERM_MOD_NONE},
    {scan::RIGHT, VTERM_KEY_RIGHT, VTERM_MOD_NONE},   {scan::END, VTERM_KEY_END, VTERM_MOD_NONE},
    {scan::DOWN, VTERM_KEY_DOWN, VTERM_MOD_NONE},     {scan::PAGE_DOWN, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {scan::INSERT, VTERM_KEY_INS, VTERM_MOD_NONE},    {scan::DELETE, VTERM_KEY_DEL, VTERM_MOD_NONE},
    {0x85, static_cast<VTermKey>(VTERM_KEY_FUNCTION(11)), VTERM_MOD_NONE},
}};

// F1-F10 plain, with Shift, Ctrl and Alt: four runs of ten scan codes.
struct FunctionRun {
    uint8_t first;
    VTermModifier modifier;
};
constexpr std::array<FunctionRun, 4> FUNCTION_RUNS{{
    {scan::F1, VTERM_MOD_NONE}, {scan::SHIFT_F1, VTERM_MOD_SHIFT}, {scan::CTRL_F1, VTERM_MOD_CTRL},
    {scan::ALT_F1, VTERM_MOD_ALT},
}};

}  // namespace

Console::Console(Host& host, VideoAdapter& video, const HostChoices& choices)
    : host_(host),
      video_(video),
      ansiDriver_(choices.ansiDriver),
      display_(choices.display),
      buffer_(64 * 1024)
{
    openEmulator();
    cursor_ = video_.cursor();
}

void Console::openEmulator()
{
    vterm_ = vterm_new(CONSOLE_ROWS, CONSOLE_COLUMNS);
    state_ = vterm_obtain_state(vterm_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, Sheltered<onOutput>::call, this);
    vterm_state_set_callbacks(state_, &STATE_CALLBACKS, this);
    vterm_state_reset(state_, 1);
    screenCleared_ = false;  // the emulator's own reset is no program's clear
}

// An emulator stopped in the middle of its work is not trusted again: a fresh one carries on
// over the screen as it is, and the program that wrote the bytes is cut off.
void Console::replaceEmulator()
{
    std::array<uint8_t, VIDEO_BYTES> shown = video_.memory;
    CursorPosition bios = video_.cursor();
    bool cleared = screenCleared_;
    vterm_free(vterm_);
    openEmulator();
    video_.memory = shown;
    video_.setCursorPosition(0, bios);
    screenCleared_ = cleared;
    cursor_ = {};
    guard_.reset();
    altScreen(false);
    stalled_ = true;
}

Console::~Console() { vterm_free(vterm_); }

void Console::input(std::string_view bytes)
{
    std::string safe =
        cursorSync() + guard_.filter(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    vterm_input_write(vterm_, safe.data(), safe.size());
}

// The system moves the BIOS cursor itself (the DOS prompt's banner, hiding the cursor): the
// emulator carries on from where the BIOS cursor is, kept on the screen.
std::string Console::cursorSync()
{
    CursorPosition bios = video_.cursor();
    if (bios.row == cursor_.row && bios.column == cursor_.column) return {};
    int row = std::min<int>(bios.row, CONSOLE_ROWS - 1);
    int column = std::min<int>(bios.column, CONSOLE_COLUMNS - 1);
    cursor_ = {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

void Console::show(std::span<const uint8_t> bytes)
{
    if (ansiDriver_) {
        input(utf8FromCp437(ansi_.filter(bytes)));
        return;
    }
    // Without the driver an escape is just a character: the BIOS shows its glyph.
    std::string text(bytes.begin(), bytes.end());
    std::string shown;
    for (char c : text) {
        if (c == 0x1B)
            appendUtf8(shown, unicodeFromCp437(0x1B));
        else
            shown += utf8FromCp437(std::string_view(&c, 1));
    }
    input(shown);
}

void Console::write(std::string_view bytes)
{
    auto span = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    show(span);
    if (!display_) host_.output(1, span);
}

// A program's output is what may find a fault of the emulator: it runs under the watchdog.
void Console::feed(std::span<const uint8_t> bytes)
{
    std::string safe = cursorSync() + guard_.filter(bytes);
    auto emulate = [&] { Watchdog::interruptible([&] { vterm_input_write(vterm_, safe.data(), safe.size()); }); };
    if (watchdog_.run(emulate) == Watchdog::Outcome::Stopped) replaceEmulator();
    if (!display_) host_.output(1, bytes);
}

void Console::clear(uint8_t attribute)
{
    screenCleared_ = true;
    for (size_t i = 0; i < video_.memory.size(); i += 2) {
        video_.memory[i] = ' ';
        video_.memory[i + 1] = attribute;
    }
    std::string home = cursorSync() + "\x1b[H";
    vterm_input_write(vterm_, home.data(), home.size());
}

void Console::putGlyph(const uint32_t* chars, int width, int row, int column)
{
    if (!onScreen(row, column)) return;
    char32_t c = chars[0];
    size_t cell = static_cast<size_t>(row * CONSOLE_COLUMNS + column) * 2;
    video_.memory[cell] = c >= 0x20 && c < 0x7F ? static_cast<uint8_t>(c) : cp437FromUnicode(c).value_or('?');
    video_.memory[cell + 1] = attribute_;
    for (int extra = 1; extra < width && column + extra < CONSOLE_COLUMNS; ++extra) {
        video_.memory[cell + 2 * static_cast<size_t>(extra)] = ' ';
        video_.memory[cell + 2 * static_cast<size_t>(extra) + 1] = attribute_;
    }
}

void Console::moveCursor(int row, int column)
{
    row = std::clamp(row, 0, CONSOLE_ROWS - 1);
    column = std::clamp(column, 0, CONSOLE_COLUMNS - 1);
    cursor_ = {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
    video_.setCursorPosition(0, cursor_);
}

void Console::moveRect(int destTop, int destLeft, int srcTop, int srcLeft, int rows, int columns)
{
    std::optional<CellMove> move = clipMove({destTop, destLeft, srcTop, srcLeft, rows, columns});
    if (!move) return;
    std::tie(destTop, destLeft, srcTop, srcLeft, rows, columns) =
        std::tie(move->destTop, move->destLeft, move->srcTop, move->srcLeft, move->rows, move->columns);
    auto rowAt = [&](int r, int c) { return video_.memory.data() + static_cast<size_t>(r * CONSOLE_COLUMNS + c) * 2; };
    size_t bytes = static_cast<size_t>(columns) * 2;
    if (destTop > srcTop) {
        for (int r = rows - 1; r >= 0; --r) std::memmove(rowAt(destTop + r, destLeft), rowAt(srcTop + r, srcLeft), bytes);
    } else {
        for (int r = 0; r < rows; ++r) std::memmove(rowAt(destTop + r, destLeft), rowAt(srcTop + r, srcLeft), bytes);
    }
}

// Rows of the whole width lie one after another in video memory: a scroll is one move.
bool Console::scrollRows(int top, int bottom, int downward)
{
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, CONSOLE_ROWS);
    int height = bottom - top;
    if (downward == 0 || height <= 0) return true;
    int shift = std::min(std::abs(downward), height);
    size_t rowBytes = CONSOLE_COLUMNS * 2;
    uint8_t* base = video_.memory.data() + static_cast<size_t>(top) * rowBytes;
    size_t kept = static_cast<size_t>(height - shift) * rowBytes;
    if (downward > 0) {
        std::memmove(base, base + static_cast<size_t>(shift) * rowBytes, kept);
        erase(bottom - shift, 0, bottom, CONSOLE_COLUMNS);
    } else {
        std::memmove(base + static_cast<size_t>(shift) * rowBytes, base, kept);
        erase(top, 0, top + shift, CONSOLE_COLUMNS);
    }
    return true;
}

// Erasing leaves blanks in the whole current attribute, as ANSI.SYS does.
void Console::erase(int top, int left, int bottom, int right)
{
    std::optional<CellRect> rect = clipToScreen({top, left, bottom, right});
    if (!rect) return;
    std::tie(top, left, bottom, right) = std::tie(rect->top, rect->left, rect->bottom, rect->right);
    if (top == 0 && left == 0 && bottom >= CONSOLE_ROWS && right >= CONSOLE_COLUMNS) screenCleared_ = true;
    for (int r = top; r < bottom; ++r) {
        uint8_t* cell = video_.memory.data() + static_cast<size_t>(r * CONSOLE_COLUMNS + left) * 2;
        for (int c = left; c < right; ++c, cell += 2) {
            cell[0] = ' ';
            cell[1] = attribute_;
        }
    }
}

void Console::setPen(const Pen& pen)
{
    pen_ = pen;
    attribute_ = attributeForPen(pen);
}

// The alternate screen keeps the DOS screen underneath and gives it back when it closes.
void Console::altScreen(bool on)
{
    if (on == onAltScreen_) return;
    onAltScreen_ = on;
    if (on) {
        mainScreen_ = video_.memory;
        mainCursor_ = video_.cursor();
        for (size_t i = 0; i < video_.memory.size(); i += 2) {
            video_.memory[i] = ' ';
            video_.memory[i + 1] = 0x07;
        }
    } else {
        video_.memory = mainScreen_;
    }
}

void Console::programMouse(int mode)
{
    programMouse_ = mode;
    host_.programMouse(mode);
}

void Console::reply(const char* bytes, size_t length)
{
    if (capture_)
        capture_->append(bytes, length);
    else if (child_)
        child_->write(std::string_view(bytes, length));
}

void Console::sendKey(uint8_t scanCode, uint8_t character)
{
    bool extended = character == 0 || character == 0xE0;
    if (!extended) {
        if (scanCode == scan::BACKSPACE && character == 0x08) {
            vterm_keyboard_key(vterm_, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
        } else if (character < 0x20 || character == 0x7F) {
            char raw = static_cast<char>(character);
            reply(&raw, 1);
        } else {
            vterm_keyboard_unichar(vterm_, unicodeFromCp437(character), VTERM_MOD_NONE);
        }
        return;
    }
    for (const ExtendedKey& key : CURSOR_KEYS) {
        if (key.scan == scanCode) {
            vterm_keyboard_key(vterm_, key.key, key.modifier);
            return;
        }
    }
    for (const FunctionRun& run : FUNCTION_RUNS) {
        if (scanCode >= run.first && scanCode < run.first + 10) {
            vterm_keyboard_key(vterm_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(scanCode - run.first + 1)), run.modifier);
            return;
        }
    }
    // Alt with a letter or digit: ESC and the character, as xterm sends it.
    for (uint8_t c : std::string_view("abcdefghijklmnopqrstuvwxyz1234567890")) {
        auto position = keyForCharacter(c);
        if (position && position->scan == scanCode) {
            vterm_keyboard_unichar(vterm_, c, VTERM_MOD_ALT);
            return;
        }
    }
}

// A reassigned key produces characters, and 0 followed by a scan code for an extended key.
void Console::sendAssigned(const std::string& produced)
{
    for (size_t i = 0; i < produced.size(); ++i) {
        auto byte = static_cast<uint8_t>(produced[i]);
        if (byte == 0 && i + 1 < produced.size()) {
            sendKey(static_cast<uint8_t>(produced[++i]), 0);
        } else {
            sendKey(0, byte);
        }
    }
}

bool Console::assigned(uint16_t keystroke) const
{
    auto scanCode = static_cast<uint8_t>(keystroke >> 8);
    auto character = static_cast<uint8_t>(keystroke & 0xFF);
    bool extended = character == 0 || character == 0xE0;
    return ansi_.assignment(extended ? AnsiKey{true, scanCode} : AnsiKey{false, character}) != nullptr;
}

std::string Console::keyBytes(uint16_t keystroke)
{
    std::string bytes;
    capture_ = &bytes;
    auto scanCode = static_cast<uint8_t>(keystroke >> 8);
    auto character = static_cast<uint8_t>(keystroke & 0xFF);
    bool extended = character == 0 || character == 0xE0;
    const std::string* assigned = ansi_.assignment(extended ? AnsiKey{true, scanCode} : AnsiKey{false, character});
    if (assigned)
        sendAssigned(*assigned);
    else
        sendKey(scanCode, character);
    capture_ = nullptr;
    return bytes;
}

void Console::forwardKeys(Pc& pc, PtyProcess& process)
{
    while (pc.keyReady()) process.write(keyBytes(pc.keyboard.read()));
}

void Console::drain(PtyProcess& process, size_t limit, bool& open)
{
    size_t taken = 0;
    while (open && taken < limit && !stalled_) {
        // Everything the terminal holds goes to the emulator in one piece: one trip to its thread.
        size_t filled = 0;
        while (filled < buffer_.size()) {
            auto n = process.read(std::span<uint8_t>(buffer_).subspan(filled));
            if (!n) open = false;
            if (!n || *n == 0) break;
            filled += *n;
        }
        if (filled == 0) return;
        feed(std::span<const uint8_t>(buffer_.data(), filled));
        taken += filled;
    }
}

int Console::run(Pc& pc, const ProgramLaunch& launch)
{
    PtyProcess process(launch, CONSOLE_ROWS, CONSOLE_COLUMNS);
    // A program that ends, or is killed, on the alternate screen leaves it; the DOS screen
    // it covered comes back, and the next program's alternate screen starts afresh.
    struct Attach {
        Console& console;
        ~Attach()
        {
            // The next program starts without the mouse this one asked for.
            console.input(MOUSE_REPORTING_OFF);
            console.host_.passKeys({});
            console.child_ = nullptr;
            console.guard_.reset();  // a sequence it left unfinished must not swallow what follows
            if (console.onAltScreen_) console.input("\x1b[?1049l");
        }
    } attach{*this};
    child_ = &process;
    // The terminal speaks to the program directly; only keys the driver reassigned are replaced.
    host_.passKeys([this, &process](std::string_view bytes, uint16_t keystroke) {
        if (auto report = sgrMouseReport(bytes)) {
            if (programMouse_ != 0) reportMouse(vterm_, *report);
            return;
        }
        process.write(keystroke != 0 && assigned(keystroke) ? keyBytes(keystroke) : std::string(bytes));
    });
    lastChildDirectory_.reset();
    // A fast writer must not shut out the keyboard: take at most this much between key checks.
    constexpr size_t SLICE = 1 << 20;
    bool open = true;
    for (;;) {
        forwardKeys(pc, process);
        drain(process, SLICE, open);
        if (auto directory = process.workingDirectory()) lastChildDirectory_ = std::move(directory);
        if (stalled_) {
            stalled_ = false;
            return CUT_OFF_STATUS;
        }
        if (auto status = process.exited()) {
            // What it wrote before it ended; a background job that keeps the terminal gets no wait.
            while (open) {
                drain(process, SLICE, open);
                pollfd ready{process.master(), POLLIN, 0};
                if (!open || ::poll(&ready, 1, 10) <= 0) break;
            }
            return *status;
        }
        host_.waitForOutput(pc, open ? process.master() : -1, process.exitFd());
    }
}

// The user's terminal shows the lines as the console did: in their colours, and on a cleared
// screen when the console was cleared.
std::string Console::linesToCursor() const
{
    CursorPosition cursor = video_.cursor();
    if (!video_.cursorVisible()) return {};
    std::string text;
    for (int row = 0; row <= cursor.row; ++row) {
        int end = CONSOLE_COLUMNS;
        while (end > 0 && video_.character(row, end - 1) == ' ') --end;
        if (row == cursor.row && end == 0) break;
        uint8_t shown = PLAIN_ATTRIBUTE;
        for (int column = 0; column < end; ++column) {
            uint8_t attribute = video_.attribute(row, column);
            if (attribute != shown) text += sgrFor(attribute);
            shown = attribute;
            auto character = static_cast<char>(video_.character(row, column));
            text += utf8FromCp437(std::string_view(&character, 1), true);
        }
        if (shown != PLAIN_ATTRIBUTE) text += "\x1b[0m";
        text += '\n';
    }
    if (!text.empty() && screenCleared_) text = "\x1b[H\x1b[2J" + text;
    return text;
}

}  // namespace vexta
