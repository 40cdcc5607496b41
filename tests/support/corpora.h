/*
 * Generates pseudo-random terminal text of an exact byte length. Lines are put together word by
 * word until the requested size is reached, then the text is cut to fit. The kind decides whether
 * words from the second list are mixed in and whether a colour or style sequence precedes each
 * word.
 */
#ifndef VEXTA_TESTS_SUPPORT_CORPORA_H
#define VEXTA_TESTS_SUPPORT_CORPORA_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace vexta::test {

// Program output of three kinds, the same for the same size: plain ASCII lines, mixed UTF-8 text
// (accents, line drawing, CJK), and text whose colours change every few characters.
enum class Corpus { PlainAscii, MixedUtf8, DenseSgr };

inline std::string corpus(Corpus kind, size_t bytes)
{
    static constexpr std::string_view WORDS[] = {"console", "vexta",   "the",    "of",   "terminal", "drive",
                                                 "menu",    "program", "screen", "keys", "output",   "run"};
    static constexpr std::string_view OTHERS[] = {"caf\xc3\xa9",
                                                  "\xc3\xbc"
                                                  "ber",
                                                  "\xe2\x94\x80\xe2\x94\x80",
                                                  "\xe4\xb8\xad\xe6\x96\x87",
                                                  "na\xc3\xafve",
                                                  "\xe2\x94\x82"};
    // The seed is fixed, so each call starts the same sequence; adding, removing or reordering a
    // draw below changes the text that follows it.
    std::mt19937 random(20270102);
    std::string out;
    out.reserve(bytes + 128);
    while (out.size() < bytes) {
        size_t width = 20 + random() % 60;
        size_t column = 0;
        while (column < width) {
            if (kind == Corpus::DenseSgr) {
                switch (random() % 3) {
                case 0: out += "\x1b[38;5;" + std::to_string(random() % 256) + "m"; break;
                case 1:
                    out += "\x1b[48;2;" + std::to_string(random() % 256) + ";" + std::to_string(random() % 256) + ";" +
                           std::to_string(random() % 256) + "m";
                    break;
                default: out += random() % 2 ? "\x1b[1m" : "\x1b[0m"; break;
                }
            }
            bool other = kind == Corpus::MixedUtf8 && random() % 3 == 0;
            std::string_view word = other ? OTHERS[random() % std::size(OTHERS)] : WORDS[random() % std::size(WORDS)];
            out += word;
            out += ' ';
            // Width, from 20 to 79, is counted in bytes without the escape sequences:
            // "caf\xc3\xa9" and its space count as six, though they show as five characters.
            column += word.size() + 1;
        }
        out += kind == Corpus::DenseSgr ? "\x1b[0m\n" : "\n";
    }
    // The cut is by bytes, so the text may end inside a UTF-8 character or an escape sequence.
    out.resize(bytes);
    return out;
}

}  // namespace vexta::test

#endif
