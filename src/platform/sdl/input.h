// The SDL platform's mouse and pads: their events into the controls.
#pragma once

#include <SDL.h>

namespace bombmaze {

void pads_open(void);   // after SDL_Init: the pad subsystem, and every pad already there
void pads_close(void);  // before SDL_Quit: every pad closed
bool pads_any(void);    // a pad is open
// Mouse motion and buttons, pads coming, going, pressed and moved: taken into
// the controls and true; false for any other event.
bool inputevent(const SDL_Event &ev);

}  // namespace bombmaze
