#include "platform/console/sgrextras.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace vexta {

namespace {

// libvterm holds 16 arguments.
constexpr size_t MAX_ARGUMENTS = 16;

struct Argument {
    std::string_view text;  // with its sub-parameters
    int value;
};

std::vector<Argument> argumentsOf(std::string_view parameters)
{
    std::vector<Argument> out;
    size_t start = 0;
    for (;;) {
        size_t end = parameters.find(';', start);
        std::string_view text = parameters.substr(start, end == std::string_view::npos ? end : end - start);
        int value = 0;
        for (char c : text.substr(0, text.find(':'))) value = std::min(value * 10 + (c - '0'), 65535);
        out.push_back({text, value});
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// The arguments a colour of 38, 48 or 58 takes after it: 5;index or 2;red;green;blue.
size_t colourArguments(const std::vector<Argument>& arguments, size_t at)
{
    if (arguments[at].text.find(':') != std::string_view::npos || at + 1 >= arguments.size()) return 0;
    if (arguments[at + 1].value == 5) return 2;
    if (arguments[at + 1].value == 2) return 4;
    return 0;
}

// A direct colour in the colon form (38:2::r:g:b with its colour space, or 38:2:r:g:b) in the
// semicolon form: libvterm 0.1.4 takes the empty colour space for red. Never more argument
// slots than it took.
std::string semicolonColour(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t end = text.find(':', start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    auto join = [&](std::initializer_list<size_t> at) {
        std::string out(parts[0]);
        for (size_t i : at) {
            out += ';';
            out += parts[i];
        }
        return out;
    };
    if (parts.size() == 6 && parts[1] == "2") return join({1, 3, 4, 5});
    if (parts.size() == 5 && parts[1] == "2") return join({1, 2, 3, 4});
    return {};
}

size_t slots(const std::string& parameters)
{
    return 1 + static_cast<size_t>(std::count_if(parameters.begin(), parameters.end(),
                                                 [](char c) { return c == ';' || c == ':'; }));
}

// Whether the parameters go to the emulator as they are: numbers alone, colours of 38 and 48 in
// the semicolon form, and nothing of the fonts or the underline colour. Most SGRs are; these
// need no list of their arguments. Then whether one of them resets the font, as 0 does.
struct Plain {
    bool plain = false;
    bool resets = false;
};

Plain plainValues(std::span<const int> values)
{
    Plain plain{true, false};
    size_t count = values.size();
    for (size_t i = 0; i < count; ++i) {
        int value = values[i];
        if (value == 38 || value == 48) {
            size_t extra = i + 1 < count ? values[i + 1] == 5 ? 2 : values[i + 1] == 2 ? 4 : 0 : 0;
            i += std::min(extra, count - i - 1);
            continue;
        }
        if (value == 58 || value == 2 || value == 8 || value == 22 || value == 28 || (value >= 10 && value <= 19))
            return {};
        if (value == 0) plain.resets = true;
    }
    return plain;
}

Plain plainParameters(std::string_view parameters)
{
    std::array<int, MAX_ARGUMENTS> values{};
    size_t count = 1;
    for (char c : parameters) {
        if (c == ';') {
            if (++count > MAX_ARGUMENTS) return {};
        } else if (c >= '0' && c <= '9') {
            int& value = values[count - 1];
            value = std::min(value * 10 + (c - '0'), 65535);
        } else {
            return {};
        }
    }
    return plainValues(std::span<const int>(values.data(), count));
}

}  // namespace

bool SgrExtras::passesAsIs(std::string_view parameters)
{
    Plain plain = plainParameters(parameters);
    if (plain.plain && plain.resets) font_ = 0;
    return plain.plain;
}

bool SgrExtras::passesAsIs(std::span<const int> values)
{
    Plain plain = plainValues(values);
    if (plain.plain && plain.resets) font_ = 0;
    return plain.plain;
}

std::string SgrExtras::rewrite(const std::string& parameters)
{
    if (passesAsIs(parameters)) return parameters;
    std::vector<Argument> arguments = argumentsOf(parameters);
    int font = font_;
    int before = font_;
    std::string out;
    size_t kept = 0;
    auto keep = [&](std::string_view text) {
        if (kept++ > 0) out += ';';
        out += text;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        int value = arguments[i].value;
        if (value == 38 || value == 48 || value == 58) {
            size_t extra = std::min(colourArguments(arguments, i), arguments.size() - i - 1);
            // The underline colour is beyond libvterm 0.1.4: it goes, with its arguments.
            std::string colon = semicolonColour(arguments[i].text);
            if (value != 58 && !colon.empty()) keep(colon);
            for (size_t j = 0; value != 58 && colon.empty() && j <= extra; ++j) keep(arguments[i + j].text);
            i += extra;
            continue;
        }
        if (value == 0) font = before = 0;  // the emulator's font goes back to 0 here too
        if (value == 2) font |= FONT_FAINT;
        if (value == 22) font &= ~FONT_FAINT;
        if (value == 8) font |= FONT_CONCEALED;
        if (value == 28) font &= ~FONT_CONCEALED;
        if (value >= 10 && value <= 19) continue;
        keep(arguments[i].text);
    }
    // A sequence of nothing but fonts still says the font, rather than nothing, which resets.
    if ((font != before || kept == 0) && slots(out) < MAX_ARGUMENTS) keep(std::to_string(10 + font));
    font_ = font;
    return out;
}

}  // namespace vexta
