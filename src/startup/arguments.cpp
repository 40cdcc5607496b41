/*
 * Takes the command tail from the DOS program segment prefix, cuts it into words and carries out
 * the switches in order. splitArguments must run first: it fills the buffer and the count in the
 * startup state that the other functions work on. processArguments then either returns, and the
 * start goes on, or ends the program.
 */
#include "startup/arguments.h"

#include <algorithm>

#include "launcher/startupprogram.h"
#include "platform/pc.h"
#include "services/doscolours.h"
#include "services/process.h"
#include "services/signon.h"
#include "settings/savesettings.h"
#include "shell.h"

namespace vexta {

namespace {

bool isBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

void splitArguments(Shell& shell)
{
    StartupState& s = shell.startup;
    const ConventionalMemory& memory = shell.pc.dos.memory;
    uint16_t psp = s.PspSegment;
    // The tail holds 127 bytes with its carriage return; a larger count byte is not believed.
    size_t length = std::min<size_t>(memory.byte(psp, PSP_TAIL), s.ArgBuffer.size() - 1);
    // The carriage return after the counted bytes is copied too: as a blank it ends the last word,
    // which would otherwise go uncounted. A tail " /S /E" has 6 bytes; 7 are available, one
    // leading blank is skipped, and two words are counted.
    size_t available = length + 1;

    size_t from = 0;
    while (from < available && isBlank(memory.byte(psp, static_cast<uint16_t>(PSP_TAIL + 1 + from)))) ++from;
    s.ArgBuffer.fill(0);
    size_t copied = available - from;
    for (size_t i = 0; i < copied; ++i)
        s.ArgBuffer[i] = memory.byte(psp, static_cast<uint16_t>(PSP_TAIL + 1 + from + i));

    s.ArgCount = 0;
    for (size_t i = 0; i < copied; ++i) {
        if (!isBlank(s.ArgBuffer[i])) continue;
        s.ArgBuffer[i] = 0;
        // In a run of blanks only the first follows a byte that is not zero, so a word is counted
        // once.
        if (i > 0 && s.ArgBuffer[i - 1] != 0) ++s.ArgCount;
    }
}

std::string_view argumentWord(Shell& shell, int k)
{
    auto& buffer = shell.startup.ArgBuffer;
    size_t at = 0;
    // Each round steps over one word and the zeros behind it. Past the last word "at" reaches the
    // end of the buffer and the result is an empty word.
    for (int i = 0; i < k; ++i) {
        while (at < buffer.size() && buffer[at] != 0) ++at;
        while (at < buffer.size() && buffer[at] == 0) ++at;
    }
    size_t end = at;
    while (end < buffer.size() && buffer[end] != 0) {
        if (buffer[end] >= 'a' && buffer[end] <= 'z') buffer[end] = static_cast<uint8_t>(buffer[end] - 'a' + 'A');
        ++end;
    }
    // The view points into ArgBuffer, so it holds only until the buffer is filled again.
    return std::string_view(reinterpret_cast<const char*>(buffer.data() + at), end - at);
}

namespace {

// /E among the words examined: the run ends after them and never shows its screen.
bool endsAtItsArguments(Shell& shell)
{
    int examined = std::min<int>(shell.startup.ArgCount, ARGUMENTS_EXAMINED);
    for (int k = 0; k < examined; ++k)
        if (argumentWord(shell, k) == "/E") return true;
    return false;
}

// The file is cleared at once: only by a run that is sure to go on.
void resetBeforeGoingOn(Shell& shell)
{
    if (!endsAtItsArguments(shell)) shell.pc.needScreen();
    resetSettings(shell);
}

}  // namespace

void processArguments(Shell& shell)
{
    StartupState& s = shell.startup;
    for (int k = 0;; ++k) {
        std::string_view word = argumentWord(shell, k);
        if (k == 0 && word == "?") {
            showHelp(shell);
            exitProgram(shell);
        }
        if (word == "/S") shell.settings.block.saverEnabled = 1;
        if (word == "/RESET") resetBeforeGoingOn(shell);
        // NumLockDone is set only if the bit was on, so it records that this run switched it off.
        if (word == "/N" && s.NumLockDone == 0) {
            uint8_t shift = shell.pc.bda.byte(bda::SHIFT_STATE);
            if (shift & bda::NUM_LOCK) {
                shell.pc.bda.setByte(bda::SHIFT_STATE, static_cast<uint8_t>(shift & ~bda::NUM_LOCK));
                s.NumLockDone = 1;
            }
        }
        applyForegroundSwitch(shell, word);
        applyBackgroundSwitch(shell, word);
        if (word.starts_with("//")) runStartupProgram(shell, word);
        if (word == "/E") shell.flags.QuitRequest = 1;
        // With 2 arguments the loop ends at k = 1, with 8 at k = 5. With none, k + 1 never equals
        // the count, and the loop passes over empty words up to k = 5.
        bool lastExamined = k + 1 == s.ArgCount || k == ARGUMENTS_EXAMINED - 1;
        // The quit waits for the last word examined, so switches after /E are still carried out.
        if (shell.flags.QuitRequest == 1 && lastExamined) {
            showExitMessage(shell);
            exitProgram(shell);
        }
        if (lastExamined) return;
    }
}

}  // namespace vexta
