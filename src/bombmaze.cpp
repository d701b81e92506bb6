// The game's executable: everything lives in the library.
#include "frame/main.h"

int main(int argc, char **argv)
{
    return bombmaze::main(argc, argv);
}
