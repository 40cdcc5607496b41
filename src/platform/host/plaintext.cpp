#include "platform/host/plaintext.h"

namespace vexta {

namespace {

constexpr char ESC = '\x1b';

// A control sequence ends at its first byte from 40h to 7Eh; everything before is parameters.
constexpr bool endsSequence(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

// Text goes on in runs up to the next escape; only sequences are taken a byte at a time.
std::string_view PlainText::filter(std::string_view bytes)
{
    if (state_ == State::Text && bytes.find(ESC) == std::string_view::npos) return bytes;
    std::string& out = text_;
    out.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        if (state_ == State::Text) {
            size_t escape = bytes.find(ESC, at);
            out.append(bytes.substr(at, escape == std::string_view::npos ? std::string_view::npos : escape - at));
            if (escape == std::string_view::npos) break;
            state_ = State::Escape;
            at = escape + 1;
            continue;
        }
        if (state_ == State::Escape) {
            state_ = bytes[at++] == '[' ? State::Sequence : State::Text;
            continue;
        }
        while (at < bytes.size() && !endsSequence(bytes[at])) ++at;
        if (at < bytes.size()) {
            ++at;
            state_ = State::Text;
        }
    }
    return out;
}

}  // namespace vexta
