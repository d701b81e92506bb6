// frontend/automap: the cells the view has passed over and the walls it met,
// held to a plain geometric account of the renderer's rays; what a wall hides
// stays off the map; the map drawn over the view, left as a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "assets/png.h"
#include "base/settings.h"
#include "frontend/automap.h"
#include "kit/pictures.h"
#include "kit/world.h"
#include "render/engine.h"

using namespace bombmaze;

namespace {

// A maze of both kinds of wall, rooms and corridors.
// clang-format off
const std::vector<std::string> ROOMS = {
    "Z Z Z Z Z Z Z Z Z Z Z Z ",
    "Z P       z       Z   Z ",
    "Z   Z Z   Z   z   Z   Z ",
    "Z   Z         z       Z ",
    "Z       z Z Z Z   Z Z Z ",
    "Z z Z             z   Z ",
    "Z     Z   Z z Z       Z ",
    "Z Z Z Z Z Z Z Z Z Z Z Z ",
};
// clang-format on

class Automap : public kit::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        classic = 0;
    }
    void TearDown() override
    {
        classic = 1;
        automap_shown = 0;
        WorldTest::TearDown();
    }
    Camera from(double x, double y, int deg) const
    {
        return Camera{(int)(x * 65536), (int)(y * 65536), 128 << 16, deg * 65536};
    }
    std::set<int> seen() const
    {
        std::set<int> s;
        for (int c = 0; c < w.mapxsize * w.mapysize; c++)
            if (w.seen[c] & 1)
                s.insert(c);
        return s;
    }
    // The map as the level's lines: W a wall seen, B a breakable wall seen, f floor seen, '.' unseen.
    std::vector<std::string> drawn() const
    {
        std::vector<std::string> rows;
        for (int y = w.mapysize - 1; y >= 0; y--) {
            std::string r;
            for (int x = 0; x < w.mapxsize; x++) {
                int c = cell(x, y);
                r += (w.seen[c] & 1) == 0 ? '.' : w.map[c] == CELL_FLOOR ? 'f' : w.map[c] == CELL_BREAKABLE ? 'B' : 'W';
            }
            rows.push_back(r);
        }
        return rows;
    }
};

// The cells whose inside the segment crosses: the part of the segment inside
// each cell's open square, found by clipping, is not empty.
std::set<int> crossed(const World &w, double x0, double y0, double x1, double y1)
{
    std::set<int> out;
    for (int y = 0; y < w.mapysize; y++)
        for (int x = 0; x < w.mapxsize; x++) {
            double lo = 0.0, hi = 1.0;
            bool in = true;
            const double p0[2] = {x0, y0}, d[2] = {x1 - x0, y1 - y0}, a[2] = {x * 256.0, y * 256.0};
            for (int k = 0; k < 2 && in; k++) {
                if (d[k] == 0.0) {
                    in = p0[k] > a[k] && p0[k] < a[k] + 256.0;
                    continue;
                }
                double t0 = (a[k] - p0[k]) / d[k], t1 = (a[k] + 256.0 - p0[k]) / d[k];
                lo = std::max(lo, std::min(t0, t1));
                hi = std::min(hi, std::max(t0, t1));
            }
            if (in && lo < hi)
                out.insert(x + y * w.mapxsize);
        }
    return out;
}

}  // namespace

// From random places and headings in a maze of both kinds of wall, the map
// holds exactly the cells the rays of the view crossed and the walls holding
// the rays' ends, and nothing more.
TEST_F(Automap, HoldsExactlyTheCellsTheRaysCrossedAndTheWallsTheyMet)
{
    level(ROOMS);
    std::mt19937 rng(7);
    int views = 0;
    while (views < 60) {
        double x = 1 + std::uniform_real_distribution<double>(0, w.mapxsize - 2)(rng);
        double y = 1 + std::uniform_real_distribution<double>(0, w.mapysize - 2)(rng);
        if (getmap(w, (int)x, (int)y) != CELL_FLOOR)
            continue;
        int deg = std::uniform_int_distribution<int>(0, 359)(rng);
        SCOPED_TRACE(testing::Message() << x << "," << y << " at " << deg);
        views++;
        std::fill(w.seen, w.seen + w.mapxsize * w.mapysize, 0);
        Camera cam = from(x, y, deg);
        automap_see(w, 0, cam);
        Ray rays[320];
        float ex = 0, ey = 0;
        viewrays(w, cam, 320, 200, &ex, &ey, rays);
        std::set<int> want;
        for (const Ray &r : rays) {
            for (int c : crossed(w, ex, ey, r.hx, r.hy))
                want.insert(c);
            // The walls whose closed square holds the ray's end.
            for (int cy = 0; cy < w.mapysize; cy++)
                for (int cx = 0; cx < w.mapxsize; cx++)
                    if (w.map[cell(cx, cy)] != CELL_FLOOR && r.hx >= cx * 256.0f && r.hx <= cx * 256.0f + 256.0f &&
                        r.hy >= cy * 256.0f && r.hy <= cy * 256.0f + 256.0f)
                        want.insert(cell(cx, cy));
        }
        ASSERT_EQ(seen(), want);
    }
}

// Down a corridor whose end is a breakable wall: its floor and the walls to
// either side from where the view first meets them, the end wall, and nothing
// of the corridor behind the wall below. Views add up, and a level read again
// starts with nothing seen.
TEST_F(Automap, AWallHidesWhatIsBehindItAndANewLevelStartsUnseen)
{
    const std::vector<std::string> rows = {
        "Z Z Z Z Z Z Z ", "Z P         z ", "Z Z Z Z Z Z Z ", "Z           Z ", "Z Z Z Z Z Z Z ",
    };
    level(rows);
    automap_see(w, 0, from(1.5, 3.5, 0));
    // The edge rays, 32 degrees off, meet the side walls 0.8 cells on: in column 2.
    EXPECT_EQ(drawn(), (std::vector<std::string>{
                           "..WWWW.",
                           ".fffffB",
                           "..WWWW.",
                           ".......",
                           ".......",
                       }));
    // Back from the far end: the end wall behind the start, and the side walls
    // up to it but not the corners, which the end wall hides.
    automap_see(w, 0, from(5.5, 3.5, 180));
    EXPECT_EQ(drawn(), (std::vector<std::string>{
                           ".WWWWW.",
                           "WfffffB",
                           ".WWWWW.",
                           ".......",
                           ".......",
                       }));
    close_game(w);
    free_map(w);
    level(rows);
    EXPECT_TRUE(seen().empty());
}

// The map over the view after a walk round a room: the floor, both kinds of
// wall and the player each in a colour of their own, the unseen part dark.
TEST_F(Automap, DrawnOverTheViewInColoursOfItsOwn)
{
    kit::copy_run_pictures();
    ASSERT_EQ(load_textures(), 1);
    ASSERT_EQ(load_txtz(), 1);
    level(ROOMS);
    // A walk along the top row and down the left column, looking round.
    for (int x = 1; x <= 8; x++)
        for (int deg : {0, 90, 180, 270})
            automap_see(w, 0, from(x + 0.5, 6.5, deg));
    for (int deg : {0, 300})
        automap_see(w, 0, from(1.5, 3.5, deg));
    pl.xp = kit::centre(5);
    pl.yp = kit::centre(6);
    pl.alfa = 300 * 65536;
    w.players[0] = pl;
    const Camera cam = from(5.5, 6.5, 300);
    std::vector<unsigned char> f(64000);
    drawscene(w, cam, 320, 200, f.data());
    std::vector<unsigned char> view = f;
    automap_draw(w, f.data());
    EXPECT_EQ(f, view) << "nothing while the map is hidden";
    automap_shown = 1;
    automap_draw(w, f.data());
    std::string path = std::string(BOMBMAZE_OUT_DIR) + "/automap.png";
    EXPECT_EQ(writepng(path.c_str(), f.data(), 320, 200, palette), 1) << path;
    // The map is 12 x 8 cells of 12 pixels, centred between the compass and
    // the status; each cell's middle shows what it is, but where the player stands.
    const int s = 12, left = (320 - 12 * s) / 2, top = 14 + (164 - 8 * s) / 2;
    auto at = [&](int x, int y) { return f[(size_t)(top + (7 - y) * s + s / 2) * 320 + left + x * s + s / 2]; };
    std::map<char, std::set<unsigned char>> colours;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 12; x++) {
            int c = cell(x, y);
            if (x == 5 && y == 6)
                continue;
            char kind = (w.seen[c] & 1) == 0         ? '.'
                        : w.map[c] == CELL_FLOOR     ? 'f'
                        : w.map[c] == CELL_BREAKABLE ? 'B'
                                                     : 'W';
            if (kind != '.')
                colours[kind].insert(at(x, y));
        }
    ASSERT_EQ(colours.size(), 3u) << "floor, walls and breakable walls seen";
    std::set<unsigned char> each;
    for (const auto &k : colours) {
        EXPECT_EQ(k.second.size(), 1u) << "every cell of kind " << k.first << " alike";
        each.insert(*k.second.begin());
    }
    each.insert(at(5, 6));
    EXPECT_EQ(each.size(), 4u) << "the kinds and the player apart";
    classic = 1;
    std::vector<unsigned char> again = view;
    automap_draw(w, again.data());
    EXPECT_EQ(again, view) << "nothing in classic mode";
}

// A shipped level after a walk from its start: the map of a real maze, left
// as a screenshot to judge by eye. The level fills most of the frame, each
// kind of cell in its colour, the player's heading drawn out from its dot,
// and the view around the map dimmed.
TEST_F(Automap, AShippedLevelAfterAWalk)
{
    kit::copy_run_pictures();
    ASSERT_EQ(load_textures(), 1);
    ASSERT_EQ(load_txtz(), 1);
    std::vector<std::string> rows;
    {
        std::string text = kit::read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/level3"), line;
        for (char ch : text) {
            if (ch == '\n') {
                rows.push_back(line);
                line.clear();
            } else if (ch != '\r')
                line += ch;
        }
        if (!line.empty())
            rows.push_back(line);
    }
    level(rows);
    // The walk: the open cells nearest the start, in the order a search from
    // it finds them, looking round in each.
    std::vector<int> route{cell(w.plx, w.ply)};
    std::vector<bool> met((size_t)(w.mapxsize * w.mapysize), false);
    met[(size_t)route[0]] = true;
    for (size_t i = 0; i < route.size(); i++) {
        int x = route[i] % w.mapxsize, y = route[i] / w.mapxsize;
        const int step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const auto &d : step) {
            int nx = x + d[0], ny = y + d[1];
            if (getmap(w, nx, ny) == CELL_FLOOR && !met[(size_t)cell(nx, ny)]) {
                met[(size_t)cell(nx, ny)] = true;
                route.push_back(cell(nx, ny));
            }
        }
    }
    route.resize(route.size() * 2 / 3);
    for (int c : route)
        for (int deg : {0, 90, 180, 270})
            automap_see(w, 0, from(c % w.mapxsize + 0.5, c / w.mapxsize + 0.5, deg));
    const int last = route.back(), lx = last % w.mapxsize, ly = last / w.mapxsize;
    pl.xp = kit::centre(lx);
    pl.yp = kit::centre(ly);
    pl.alfa = 45 * 65536;
    w.players[0] = pl;
    std::vector<unsigned char> f(64000);
    drawscene(w, from(lx + 0.5, ly + 0.5, 45), 320, 200, f.data());
    const std::vector<unsigned char> view = f;
    automap_shown = 1;
    automap_draw(w, f.data());
    std::string path = std::string(BOMBMAZE_OUT_DIR) + "/automap-level.png";
    EXPECT_EQ(writepng(path.c_str(), f.data(), 320, 200, palette), 1) << path;

    ASSERT_EQ(w.mapxsize, 25);
    ASSERT_EQ(w.mapysize, 19);
    int seen_cells = 0;
    for (int c = 0; c < w.mapxsize * w.mapysize; c++)
        seen_cells += w.seen[c] & 1;
    EXPECT_GT(seen_cells * 3, w.mapxsize * w.mapysize) << "the walk saw too little to judge the map by";
    // 25 x 19 cells of 8 pixels, 200 x 152 of the 320 x 164 between the
    // compass and the status.
    const int s = 8, left = (320 - 25 * s) / 2, top = 14 + (164 - 19 * s) / 2;
    auto at = [&](double x, double y) { return f[(size_t)(top + (19 - y) * s) * 320 + (size_t)(left + x * s)]; };
    std::map<char, std::set<unsigned char>> colours;
    for (int y = 0; y < w.mapysize; y++)
        for (int x = 0; x < w.mapxsize; x++) {
            int c = cell(x, y);
            if ((w.seen[c] & 1) == 0 || (std::abs(x - lx) <= 2 && std::abs(y - ly) <= 2))
                continue;  // unseen, or under the player's mark
            colours[w.map[c] == CELL_FLOOR ? 'f' : w.map[c] == CELL_BREAKABLE ? 'B' : 'W'].insert(at(x + 0.5, y + 0.5));
        }
    ASSERT_EQ(colours.size(), 3u) << "floor, walls and breakable walls seen";
    std::set<unsigned char> each;
    for (const auto &k : colours) {
        EXPECT_EQ(k.second.size(), 1u) << "every cell of kind " << k.first << " alike";
        each.insert(*k.second.begin());
    }
    const unsigned char you = at(lx + 0.5, ly + 0.5);
    each.insert(you);
    EXPECT_EQ(each.size(), 4u) << "the kinds and the player apart";
    // The heading: up and to the right on the map, the player's colour two
    // cells out from its dot along it, and not the other way.
    EXPECT_EQ(at(lx + 0.5 + 1.2, ly + 0.5 + 1.2), you);
    EXPECT_NE(at(lx + 0.5 - 1.2, ly + 0.5 - 1.2), you);
    // Around the map the view is there, dimmed: no pixel brighter, most darker.
    auto light = [](unsigned char i) { return palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2]; };
    int around = 0, darker = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            if (x >= left - 2 && x < left + 25 * s + 2 && y >= top - 2 && y < top + 19 * s + 2)
                continue;
            int i = y * 320 + x;
            around++;
            ASSERT_LE(light(f[i]), light(view[i])) << x << "," << y;
            darker += light(f[i]) < light(view[i]);
        }
    EXPECT_GT(darker * 10, around * 9);
}
