#ifndef VEXTA_MAINTENANCE_PASSWORDPROTECT_H
#define VEXTA_MAINTENANCE_PASSWORDPROTECT_H

#include <array>
#include <cstdint>

#include "screen/video.h"
#include "services/passwordform.h"
#include "settings/settingsblock.h"

namespace vexta {

struct Shell;

// The new password as typed, held only while the protection screen is open: the stored form is
// a hash of the whole text, so it is made once, on Save. Wiped when the screen is left.
class TypedPassword {
public:
    TypedPassword() = default;
    ~TypedPassword();
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;

    std::array<uint8_t, PASSWORD_MAX + 1> text{};  // zero-terminated
};

// One Y/N question of the screen and the flag of the record it sets.
struct ProtectQuestion {
    int row;
    int column;
    FixedText text;  // ends with its answer in the answer cell
    int answerColumn;
    int markColumn;
    uint8_t PasswordRecord::*flag;
};

// The password protection screen. Entering it with protection on removes the protection at
// once, in memory and in the file. Returns with leaveMenuBar set when F2 was pressed.
void runPasswordProtect(Shell& shell);

// The red warning box with the entry field.
void drawPasswordWarning(Shell& shell);

// One step of the new-password entry: a character, or with BackspaceKey = 1 the last one removed.
void typePasswordChar(Shell& shell, TypedPassword& typed, uint8_t character);

// How a question is left.
enum class QuestionEnd { Next, Previous, Entry, Leave };

QuestionEnd askProtectFlag(Shell& shell, const ProtectQuestion& question);
// "Save Password (Y/N)": Y encodes the typed text, turns protection on and writes the record.
QuestionEnd askSavePassword(Shell& shell, const TypedPassword& typed);

}  // namespace vexta

#endif
