// The look and flows the game runs with.
#pragma once

namespace bombmaze {

// 1: the classic game, exactly as first made: no overlay, no messages in play,
// one wall texture, no ending, no quit question, no new message boxes.
// 0 (the default): all of these. Set before start-up; never changed while a
// game runs.
extern int classic;

// Sets classic from BOMBMAZE_CLASSIC when it is present ("1" on, anything
// else off); without it classic stays as it is.
void classic_from_env(void);

}  // namespace bombmaze
