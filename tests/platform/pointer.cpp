// platform/pointer: the pointer over the frame on the scripted platform, where it is, and
// clicks kept for a pump as keys are.
#include <gtest/gtest.h>

#include "platform/ints.h"
#include "platform/pointer.h"
#include "platform/script/script.h"

using namespace bombmaze;

TEST(Pointer, FollowsTheScriptAndKeepsAClickForOnePump)
{
    script::reset();
    EXPECT_EQ(pointerx, -1);
    EXPECT_EQ(pointery, -1);
    EXPECT_FALSE(pointer_shown());
    script::keys({{3, script::POINT, 45 * 320 + 30},
                  {5, script::BUTTON, 1},
                  {5, script::BUTTON, 0},
                  {8, script::RIGHT, 1},
                  {10, script::POINT, -1},
                  {12, script::RIGHT, 0}});
    struct Want {
        long long t;
        int x, y, buttons;
    };
    const Want want[] = {
        {2, -1, -1, 0},
        {3, 30, 45, 0},
        {5, 30, 45, POINTER_LEFT},  // down and up in one pump: held for it
        {6, 30, 45, 0},
        {8, 30, 45, POINTER_RIGHT},
        {10, -1, -1, POINTER_RIGHT},  // off the frame, still held
        {12, -1, -1, 0},
    };
    for (const Want &w : want) {
        while (script::now() < w.t)
            poll_events();
        EXPECT_EQ(pointerx, w.x) << w.t;
        EXPECT_EQ(pointery, w.y) << w.t;
        EXPECT_EQ(pointerbuttons, w.buttons) << w.t;
    }
    pointer_show(1);
    EXPECT_TRUE(pointer_shown());
    script::reset();
    EXPECT_FALSE(pointer_shown()) << "a fresh program hides it";
}
