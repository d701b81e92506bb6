// The game's executable: everything lives in the library.
#include "frame/main.h"

int main()
{
    return bombmaze::main();
}
