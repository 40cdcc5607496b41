#ifndef VEXTA_PLATFORM_HOST_PLAINTEXT_H
#define VEXTA_PLATFORM_HOST_PLAINTEXT_H

#include <string>
#include <string_view>

namespace vexta {

// What a standard output that is no terminal gets of the console's bytes: the text, without
// the escape sequences meant for the screen driver. A sequence may be split across writes.
class PlainText {
public:
    // The text of these bytes: the bytes themselves when they are all text, else a buffer of
    // this filter's that the next call reuses.
    std::string_view filter(std::string_view bytes);

private:
    enum class State { Text, Escape, Sequence };
    State state_ = State::Text;
    std::string text_;
};

}  // namespace vexta

#endif
