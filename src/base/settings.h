// What the command line chose for the whole run, read by every floor that
// draws or plays something. Set once at start-up; the defaults are those of a
// run with no option.
#pragma once

namespace bombmaze {

extern int classic;  // 1: the original look, nothing drawn over the view (--classic)
extern int mute;     // 1: no sound at all (--mute)

}  // namespace bombmaze
