/*
 * Keeps the level sequence as a table of C strings, slot 0 being the custom map, and switches it
 * between an episode list and the four classic names. For an episode the numbered slots point into
 * the strings that episode owns, so list and table must change together. Lookups then go by level
 * number, classic file name or theme.
 */
#include "frontend/session.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/pictures.h"
#include "assets/themelayout.h"
#include "base/paths.h"
#include "tick/tick.h"
#include "world/map.h"

namespace bombmaze {

int nlevels = LEVELS;
const char *levnam[MAXEPISODE + 1] = {"mapa", "level1", "level2", "level3", "level4"};
std::vector<EpisodeLevel> episode;
const World *onscreen = nullptr;

namespace {

const char *const CLASSIC[LEVELS] = {"level1", "level2", "level3", "level4"};

}  // namespace

bool use_episode(std::string &why)
{
    std::vector<EpisodeLevel> list;
    if (!read_episode(EPISODE_FILE, list, why)) {
        why = std::string("bombmaze: the level list \"") + EPISODE_FILE + "\" of the data directory: " + why +
              "; playing the four levels of classic mode\n";
        use_classic_levels();
        return false;
    }
    episode = list;
    nlevels = (int)episode.size();
    // Pointers are taken only after the assignment, from episode's own strings; those of list die
    // with this function.
    for (int i = 0; i < nlevels; i++)
        levnam[i + 1] = episode[i].file.c_str();
    for (int i = nlevels + 1; i <= MAXEPISODE; i++)
        levnam[i] = nullptr;
    return true;
}

void use_classic_levels(void)
{
    episode.clear();
    nlevels = LEVELS;
    for (int i = 1; i <= MAXEPISODE; i++)
        levnam[i] = i <= LEVELS ? CLASSIC[i - 1] : nullptr;
}

const EpisodeLevel *episode_level(int level)
{
    if (level < 1 || level > (int)episode.size())
        return nullptr;
    return &episode[level - 1];
}

int level_of_classic(int k)
{
    if (k == 0)
        return 0;
    if (k < 1 || k > LEVELS)
        return -1;
    for (int i = 1; i <= nlevels; i++)
        if (std::strcmp(levnam[i], CLASSIC[k - 1]) == 0)
            return i;
    return -1;
}

void pick_custom(void)
{
    // Static because levnam[0] may go on pointing into it after the return. The pointer comparison
    // recognises a path set here earlier; assigning own may move its buffer, so levnam[0] is set
    // again in either case.
    static std::string own;
    // Any other name came from the command line, and is kept.
    if (std::strcmp(levnam[0], "mapa") != 0 && levnam[0] != own.c_str())
        return;
    own = joinpath(savedir, "mapa");
    struct stat st;
    bool mine = !savedir.empty() && stat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    levnam[0] = mine ? own.c_str() : "mapa";
}

void use_look(const char *file)
{
    const char *theme = THEME_STONE;
    // If a file is listed twice, the last entry's theme wins.
    for (const EpisodeLevel &l : episode)
        if (l.file == file)
            theme = l.theme.c_str();
    if (load_theme(theme) == 1)
        return;
    std::fprintf(stderr, "bombmaze: the theme \"%s\" of %s cannot be loaded; the level is drawn in stone\n", theme,
                 file);
    load_theme(THEME_STONE);
}

void release_game(World &w)
{
    if (w.actgame == 1) {
        close_game(w);
        free_map(w);
    }
    // With actgame at 0 a second call frees nothing.
    w.actgame = 0;
}

}  // namespace bombmaze
