#ifndef VEXTA_PLATFORM_MOUSE_H
#define VEXTA_PLATFORM_MOUSE_H

#include <functional>
#include <utility>

namespace vexta {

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
