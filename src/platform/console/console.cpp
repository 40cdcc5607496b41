#include "platform/console/console.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/console/emulator.h"
#include "platform/console/keystrokes.h"
#include "platform/console/programrun.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

std::span<const uint8_t> bytesOf(std::string_view text)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

Console::Console(Host& host, VideoAdapter& video, const HostChoices& choices)
    : host_(host),
      video_(video),
      ansiDriver_(choices.ansiDriver),
      display_(choices.display),
      watch_(host.boundedWork(EMULATOR_LIMIT)),
      screen_(video),
      emulator_(std::make_unique<Emulator>(screen_, *watch_)),
      emulate_([this] {
          emulator_->writeWatched(sync_);
          emulator_->writeWatched(feeding_);
          fed_.store(true, std::memory_order_release);
      }),
      guardWork_([this] {
          guardNext(guarding_);
          guarded_.store(true, std::memory_order_release);
      }),
      guardStage_(host.boundedWork(EMULATOR_LIMIT))
{
    screen_.setCleared(false);  // the emulator's own reset is no program's clear
}

Console::~Console() = default;

// An emulator that ran out of time stopped between two slices; the program that wrote the bytes
// is cut off, and a fresh emulator carries on over the screen as it is, in a fresh terminal's
// modes.
void Console::replaceEmulator()
{
    std::array<uint8_t, VIDEO_BYTES> shown = video_.memory;
    CursorPosition bios = video_.cursor();
    bool cleared = screen_.cleared();
    emulator_ = std::make_unique<Emulator>(screen_, *watch_);
    emulator_->setFastText(fastText_);
    video_.memory = shown;
    video_.setCursorPosition(0, bios);
    screen_.setCleared(cleared);
    screen_.forgetCursor();
    guard_.reset();
    guard_.resetModes();
    next_.clear();  // guarded for the program cut off, and answered
    answers_.clear();
    nextAnswers_.clear();
    keys_.reset();
    screen_.altScreen(false);
    stalled_ = true;
}

void Console::input(std::string_view bytes)
{
    std::string guarded = screen_.cursorSync();
    guard_.filter(bytesOf(bytes), guarded);
    answers_ += guard_.takeAnswers();
    emulator_->write(guarded);
    afterEmulation();
}

// What the emulator sends goes to the program that runs, after the guard's answers to the same
// bytes, and the input modes it asked for to the host; without a program the replies have
// nobody to read them.
void Console::afterEmulation()
{
    std::string sent = std::exchange(answers_, {}) + emulator_->takeOutput();
    if (program_ && !sent.empty()) program_->write(sent);
    InputModes modes = programModes();
    if (modes != hostModes_) {
        hostModes_ = modes;
        host_.programModes(modes);
    }
}

InputModes Console::programModes() const
{
    InputModes modes = guard_.modes();
    modes.mouse = emulator_->mouseMode();
    return modes;
}

std::string Console::terminalKey(std::string_view bytes, uint16_t keystroke)
{
    return keys_.translate(*emulator_, ansi_, programModes(), bytes, keystroke);
}

void Console::show(std::span<const uint8_t> bytes)
{
    if (ansiDriver_) {
        input(utf8FromCp437(ansi_.filter(bytes)));
        return;
    }
    // Without the driver an escape is just a character: the BIOS shows its glyph.
    std::string shown;
    for (uint8_t byte : bytes) {
        if (byte == 0x1B)
            appendUtf8(shown, unicodeFromCp437(0x1B));
        else
            shown += utf8FromCp437(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    }
    input(shown);
}

void Console::write(std::string_view bytes)
{
    show(bytesOf(bytes));
    if (!display_) host_.output(1, bytesOf(bytes));
}

// The guard's answers go with the bytes they answer, and a standard output that is no terminal
// gets the program's own bytes.
void Console::guardNext(std::span<const uint8_t> bytes)
{
    guard_.filter(bytes, next_);
    nextAnswers_ += guard_.takeAnswers();
    if (!display_) host_.output(1, bytes);
}

void Console::beginPiece(std::span<const uint8_t> bytes)
{
    if (next_.empty() && bytes.size() <= QUICK_PIECE) {
        guardNext(bytes);
        bytes = {};
    }
    if (!next_.empty()) startFeed();
    guarding_ = bytes;
    if (bytes.empty()) return;
    guarded_.store(false, std::memory_order_relaxed);
    guardStage_->start(guardWork_);
}

// The guard is bounded by the piece it is given, and whole whenever it ends: late, it is still
// right.
bool Console::endPiece()
{
    if (!guarding_.empty()) {
        guardStage_->finish();
        guarding_ = {};
    }
    return endFeed();
}

// A program's output is what may find a fault of the emulator: it runs under the watch. The
// cursor is synchronised here, while the emulator is idle.
void Console::startFeed()
{
    std::swap(feeding_, next_);
    next_.clear();
    answers_ += std::exchange(nextAnswers_, {});
    sync_ = screen_.cursorSync();
    fed_.store(false, std::memory_order_relaxed);
    feedStarted_ = true;
    screen_.setFromProgram(true);
    watch_->start(emulate_);
}

bool Console::endFeed()
{
    if (!feedStarted_) return true;
    feedStarted_ = false;
    BoundedWork::Outcome outcome = watch_->finish();
    screen_.setFromProgram(false);
    feeding_.clear();
    if (outcome == BoundedWork::Outcome::Stopped) {
        replaceEmulator();
        return false;
    }
    afterEmulation();
    return true;
}

void Console::feed(std::span<const uint8_t> bytes)
{
    guardNext(bytes);
    startFeed();
    endFeed();
}

void Console::clear(uint8_t attribute)
{
    screen_.clear(attribute);
    emulator_->write(screen_.cursorSync() + "\x1b[H");
}

void Console::setFastText(bool on)
{
    fastText_ = on;
    emulator_->setFastText(on);
}

bool Console::assigned(uint16_t keystroke) const { return reassigned(ansi_, keystroke); }

std::string Console::keyBytes(uint16_t keystroke) { return xtermInput(*emulator_, ansi_, keystroke); }

// A program gets the rows the user's terminal shows, as in a terminal of its own; the screen has
// all its rows again when it ends, however it ends, by whichever emulator is then the console's
// (one that ran out of time is replaced).
int Console::run(Pc& pc, const ProgramLaunch& launch)
{
    uint16_t rows = std::min(host_.programRows(), CONSOLE_ROWS);
    struct Rows {
        Console& console;
        ~Rows() { console.emulator_->setRows(CONSOLE_ROWS); }
    } restored{*this};
    emulator_->setRows(rows);
    std::unique_ptr<HostProgram> program = host_.startProgram(launch, rows, CONSOLE_COLUMNS);
    lastChildDirectory_.reset();
    ProgramRun run(*this, pc, *program);
    return run.untilEnd();
}

}  // namespace vexta
