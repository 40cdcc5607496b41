#include "platform/console/programmodes.h"

#include <algorithm>
#include <vector>

namespace vexta {

namespace {

// The DEC private modes that change what the terminal sends.
constexpr int CURSOR_KEYS = 1;
constexpr int NUMERIC_KEYPAD = 66;
constexpr int FOCUS = 1004;
constexpr int BRACKETED_PASTE = 2004;
constexpr int MODIFY_OTHER_KEYS = 4;
constexpr int KITTY_FLAGS = 31;  // every flag the protocol defines

// The numbers of a parameter list, empty ones as 0; sub-parameters count as numbers of their own.
std::vector<int> numbers(std::string_view parameters)
{
    std::vector<int> out;
    int value = 0;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 65535);
        } else if (c == ';' || c == ':') {
            out.push_back(value);
            value = 0;
        }
    }
    out.push_back(value);
    return out;
}

}  // namespace

void ProgramModes::controlSequence(std::string_view parameters, char final)
{
    char leader = parameters.empty() ? '\0' : parameters.front();
    if (leader == '?' && (final == 'h' || final == 'l')) {
        privateModes(parameters.substr(1), final == 'h');
    } else if (leader == '>' && final == 'm') {
        // modifyOtherKeys: CSI > 4 ; level m, and CSI > 4 m for its default, off.
        std::vector<int> values = numbers(parameters.substr(1));
        if (values[0] == MODIFY_OTHER_KEYS) modes_.modifyOtherKeys = values.size() > 1 ? std::min(values[1], 2) : 0;
    } else if (final == 'u' && (leader == '>' || leader == '<' || leader == '=')) {
        kitty(leader, parameters.substr(1));
    } else if (final == 'p' && parameters == "!") {
        // A soft reset puts the cursor keys and the keypad back to normal.
        modes_.cursorKeys = false;
        modes_.keypad = false;
    }
}

void ProgramModes::escape(char final)
{
    if (final == '=') modes_.keypad = true;
    if (final == '>') modes_.keypad = false;
    if (final == 'c') reset();
}

void ProgramModes::privateModes(std::string_view parameters, bool set)
{
    for (int mode : numbers(parameters)) {
        switch (mode) {
        case CURSOR_KEYS: modes_.cursorKeys = set; break;
        case NUMERIC_KEYPAD: modes_.keypad = set; break;
        case FOCUS: modes_.focus = set; break;
        case BRACKETED_PASTE: modes_.bracketedPaste = set; break;
        default: break;
        }
    }
}

// CSI > flags u pushes, CSI < count u pops, CSI = flags ; how u sets (1), adds (2) or takes
// away (3) flags of the entry in force.
void ProgramModes::kitty(char leader, std::string_view parameters)
{
    std::vector<int> values = numbers(parameters);
    int flags = values[0] & KITTY_FLAGS;
    if (leader == '>') {
        pushKitty(flags);
    } else if (leader == '<') {
        size_t count = static_cast<size_t>(std::max(values[0], 1));
        kittyDepth_ -= std::min(count, kittyDepth_);
        modes_.kittyFlags = kittyDepth_ > 0 ? kittyStack_[kittyDepth_ - 1] : 0;
    } else {
        int how = values.size() > 1 ? values[1] : 1;
        int& current = modes_.kittyFlags;
        if (how == 1) current = flags;
        if (how == 2) current |= flags;
        if (how == 3) current &= ~flags;
        if (kittyDepth_ > 0) kittyStack_[kittyDepth_ - 1] = current;
    }
}

void ProgramModes::pushKitty(int flags)
{
    if (kittyDepth_ == KITTY_STACK) {
        std::move(kittyStack_.begin() + 1, kittyStack_.end(), kittyStack_.begin());
        --kittyDepth_;
    }
    kittyStack_[kittyDepth_++] = flags;
    modes_.kittyFlags = flags;
}

}  // namespace vexta
