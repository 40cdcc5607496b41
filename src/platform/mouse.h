#ifndef VEXTA_PLATFORM_MOUSE_H
#define VEXTA_PLATFORM_MOUSE_H

#include <functional>
#include <string_view>
#include <utility>

namespace vexta {

// xterm's mouse reporting of button presses and releases (1000) in its SGR form (1006), which
// has no limit of 223 columns and tells a release from a press.
inline constexpr std::string_view MOUSE_REPORTING_ON = "\x1b[?1000h\x1b[?1006h";
// Every kind of reporting off: clicks, drags (1002) and all motion (1003).
inline constexpr std::string_view MOUSE_REPORTING_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// What the user's terminal reports of the mouse.
struct MouseReport {
    int button = 0;  // 1 left, 2 middle, 3 right, 4 and 5 the wheel; 0 for motion without one
    bool pressed = false;
    bool motion = false;
    int row = 0;  // from 0
    int column = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// The mouse driver: the host reports clicks of the left button on text cells, and the handler
// the program has installed acts on them, as the driver's event handler would be called.
// Without a handler a click does nothing.
class Mouse {
public:
    using Handler = std::function<void(int row, int column)>;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void click(int row, int column) const
    {
        if (handler_) handler_(row, column);
    }

private:
    Handler handler_;
};

// Installs a handler for as long as it lives.
class MouseHandlerScope {
public:
    MouseHandlerScope(Mouse& mouse, Mouse::Handler handler) : mouse_(mouse) { mouse_.setHandler(std::move(handler)); }
    ~MouseHandlerScope() { mouse_.setHandler({}); }
    MouseHandlerScope(const MouseHandlerScope&) = delete;
    MouseHandlerScope& operator=(const MouseHandlerScope&) = delete;

private:
    Mouse& mouse_;
};

}  // namespace vexta

#endif
