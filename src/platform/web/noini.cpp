// The browser build has no config file. inih is at hand for the desktop
// only (its Debian source package was not to be had from the mirror this
// build was made with), and a page has no file a player could write. So the config reader's one
// call into inih finds nothing: a file, were one there, would leave every
// setting at its default. The page never gives the game one to find: the
// config directory is in memory, made anew on every visit.
#include <ini.h>

extern "C" int ini_parse_stream(ini_reader, void *, ini_handler, void *)
{
    return 0;
}
