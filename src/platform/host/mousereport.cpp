#include "platform/host/mousereport.h"

#include <cstdlib>
#include <string>

namespace vexta {

namespace {

constexpr int BUTTON_MASK = 0x03;
constexpr int LEFT_BUTTON = 0;
constexpr int MODIFIER_BITS = 0x04 | 0x08 | 0x10;  // Shift, Alt (Meta), Ctrl
constexpr int MOTION_BIT = 0x20;
constexpr int WHEEL_BIT = 0x40;
constexpr int EXTRA_BUTTONS_BIT = 0x80;

int first(const std::vector<std::vector<int>>& fields, size_t index)
{
    return index < fields.size() && !fields[index].empty() ? fields[index][0] : -1;
}

}  // namespace

bool mouseWanted()
{
    const char* setting = std::getenv("VEXTA_MOUSE");
    return !setting || std::string(setting) != "0";
}

void decodeSgrMouse(const std::vector<std::vector<int>>& fields, bool pressed, std::vector<InputEvent>& out)
{
    int button = first(fields, 0);
    int column = first(fields, 1);
    int row = first(fields, 2);
    if (!pressed || button < 0 || column < 1 || row < 1) return;
    if (button & (MOTION_BIT | WHEEL_BIT | EXTRA_BUTTONS_BIT | MODIFIER_BITS)) return;
    if ((button & BUTTON_MASK) != LEFT_BUTTON) return;
    InputEvent click;
    click.kind = InputEvent::Kind::MouseClick;
    click.row = row - 1;
    click.column = column - 1;
    out.push_back(click);
}

}  // namespace vexta
