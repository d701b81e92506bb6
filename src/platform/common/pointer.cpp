#include "platform/pointer.h"

#include "platform/common/common.h"

namespace bombmaze {

int pointerx = -1, pointery = -1;
int pointerbuttons;

namespace {

bool shown;
int downnow;   // buttons that went down during the current pump
int heldover;  // buttons that came up during the pump they went down in

}  // namespace

void pointer_pump(void)
{
    pointerbuttons &= ~heldover;
    heldover = 0;
    downnow = 0;
}

void pointer_move(int x, int y)
{
    bool on = x >= 0 && y >= 0 && x < 320 && y < 200;
    pointerx = on ? x : -1;
    pointery = on ? y : -1;
}

void pointer_button(int button, int down)
{
    if (down) {
        pointerbuttons |= button;
        downnow |= button;
        heldover &= ~button;
    } else if (downnow & button) {
        heldover |= button;
    } else {
        pointerbuttons &= ~button;
    }
}

void pointer_clear(void)
{
    pointerx = pointery = -1;
    pointerbuttons = downnow = heldover = 0;
}

void pointer_show(int on)
{
    shown = on != 0;
    pointer_apply();
}

bool pointer_shown(void)
{
    return shown;
}

}  // namespace bombmaze
