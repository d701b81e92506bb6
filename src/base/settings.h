// What the config file, the environment and the command line chose for the
// whole run, read by every floor that draws or plays something. Set once at
// start-up; the defaults are those of a run with no config and no option.
#pragma once

namespace bombmaze {

// 1: the game exactly as first made (--classic, or BOMBMAZE_CLASSIC=1): no
// overlay, no messages in play, one wall texture, no ending, no quit question,
// no new message boxes.
extern int classic;
extern int mute;  // 1: no sound at all (--mute)

// Sets classic from BOMBMAZE_CLASSIC when it is present ("1" on, anything
// else off); without it classic stays as it is.
void classic_from_env(void);

}  // namespace bombmaze
