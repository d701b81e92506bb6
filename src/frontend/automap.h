// The map of what the player has seen: the cells the view's rays passed over
// and the walls they met, kept in the world's seen map from the camera of
// each pass, and drawn over the view from above with the player's place and
// heading. Enemies are not on it. Nothing of it in classic mode.
#pragma once

#include "world/world.h"

namespace bombmaze {

extern int automap_shown;  // 1: the map is drawn; Tab toggles it, for the whole run

void automap_input(int tab);  // the map key's state this frame; a press shows or hides the map
// Marks in w.seen, as bit 1 << player, what the 320 x 200 view from cam shows of the grid.
void automap_see(World &w, int player, const Camera &cam);
void automap_draw(const World &w, unsigned char *buf);  // the map of player 0's cells over a 320 x 200 frame

}  // namespace bombmaze
