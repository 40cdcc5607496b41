#include "platform/console/ansisys.h"

#include <optional>
#include <string_view>

namespace vexta {

namespace {

constexpr char ESC = 0x1B;
constexpr char QUOTE = '"';
// A sequence longer than this is no sequence the driver knows: it is shown as text.
constexpr size_t LONGEST_SEQUENCE = 256;

bool isFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// The parameters of ESC[...p as bytes: numbers give one byte each, quoted strings their
// characters. Nothing for a malformed list.
std::optional<std::string> reassignmentBytes(std::string_view parameters)
{
    std::string bytes;
    size_t i = 0;
    while (i < parameters.size()) {
        if (parameters[i] == QUOTE) {
            size_t close = parameters.find(QUOTE, i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            bytes.append(parameters.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            unsigned value = 0;
            size_t start = i;
            while (i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9') {
                value = value * 10 + static_cast<unsigned>(parameters[i] - '0');
                if (value > 255) return std::nullopt;
                ++i;
            }
            if (i == start) return std::nullopt;
            bytes.push_back(static_cast<char>(value));
        }
        if (i < parameters.size()) {
            if (parameters[i] != ';') return std::nullopt;
            ++i;
        }
    }
    return bytes;
}

}  // namespace

std::string AnsiSys::filter(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t byte : bytes) {
        auto c = static_cast<char>(byte);
        switch (state_) {
        case State::Text:
            if (c == ESC) {
                sequence_.assign(1, c);
                state_ = State::Escape;
            } else {
                out.push_back(c);
            }
            break;
        case State::Escape:
            if (c == '[') {
                sequence_.push_back(c);
                state_ = State::Csi;
            } else {
                out += sequence_;
                out.push_back(c);
                state_ = State::Text;
            }
            break;
        case State::Csi:
            sequence_.push_back(c);
            if (c == QUOTE) {
                state_ = State::Quoted;
            } else if (isFinal(c)) {
                finishSequence(out, c);
                state_ = State::Text;
            }
            break;
        case State::Quoted:
            sequence_.push_back(c);
            if (c == QUOTE) state_ = State::Csi;
            break;
        }
        if (state_ != State::Text && sequence_.size() > LONGEST_SEQUENCE) {
            out += sequence_;
            state_ = State::Text;
        }
    }
    return out;
}

void AnsiSys::finishSequence(std::string& out, char final)
{
    if (final == 'p') {
        reassign();
        return;
    }
    out += sequence_;
    if (sequence_ == "\x1b[2J") out += "\x1b[H";
}

// ESC[k;...p: the first byte names the key (0 and a code for an extended key), the rest is
// what it produces from now on. A key assigned nothing, or itself, is back to its own meaning.
void AnsiSys::reassign()
{
    std::string_view parameters(sequence_);
    parameters = parameters.substr(2, parameters.size() - 3);
    auto bytes = reassignmentBytes(parameters);
    if (!bytes || bytes->empty()) return;
    AnsiKey key;
    size_t produced = 1;
    if ((*bytes)[0] == 0) {
        if (bytes->size() < 2) return;
        key = {true, static_cast<uint8_t>((*bytes)[1])};
        produced = 2;
    } else {
        key = {false, static_cast<uint8_t>((*bytes)[0])};
    }
    std::string result = bytes->substr(produced);
    std::string itself = bytes->substr(0, produced);
    if (result.empty() || result == itself)
        assignments_.erase(key);
    else
        assignments_[key] = result;
}

const std::string* AnsiSys::assignment(AnsiKey key) const
{
    auto it = assignments_.find(key);
    return it == assignments_.end() ? nullptr : &it->second;
}

}  // namespace vexta
