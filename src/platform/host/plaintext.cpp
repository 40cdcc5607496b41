#include "platform/host/plaintext.h"

namespace vexta {

namespace {

constexpr char ESC = '\x1b';

// A control sequence ends at its first byte from 40h to 7Eh; everything before is parameters.
constexpr bool endsSequence(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::string PlainText::filter(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        switch (state_) {
        case State::Text:
            if (c == ESC)
                state_ = State::Escape;
            else
                out.push_back(c);
            break;
        case State::Escape: state_ = c == '[' ? State::Sequence : State::Text; break;
        case State::Sequence:
            if (endsSequence(c)) state_ = State::Text;
            break;
        }
    }
    return out;
}

}  // namespace vexta
