// bombmaze-view: one rendered view of a level as a PNG.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "bombmaze-view: not built yet\n");
    return 2;
}
