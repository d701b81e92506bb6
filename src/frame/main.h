// Start-up, shutdown and the whole program.
#pragma once

namespace bombmaze {

// Loads every picture and brings up the platform: 0, or the exit status of the
// failure after its message on standard error.
int startup(void);
void shutdown(void);  // releases everything startup took, in reverse
int main(void);       // the whole program: startup, the menu loop, shutdown; the exit status
// The program from the command line: its options, the data found from
// anywhere, the user's files under XDG_DATA_HOME, then as main(void). A start-up
// failure's message is followed by a line naming where the data was looked for.
int main(int argc, char **argv);

}  // namespace bombmaze
