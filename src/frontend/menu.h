// The menu loop.
#pragma once

namespace bombmaze {

void menu_init(void);  // the intro and the menu loop; returns on Quit

}  // namespace bombmaze
