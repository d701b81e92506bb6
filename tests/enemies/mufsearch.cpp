// enemies/mufsearch: the muflon's search of the grid in each mode, against the algorithm as stated.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/grid.h"
#include "kit/world.h"
#include "world/geom.h"

using namespace bombmaze;
using kit::centre;

namespace {

class Search : public kit::WorldTest {
protected:
    // The level, with every per-cell map cleared.
    void grid(const std::vector<std::string> &rows)
    {
        level(rows);
        initmaps(w);
    }
    int search(int x, int y, int mode) { return mufsearch(w, &m, x, y, mode, &len); }
    Muflon m{};
    int len = 0;
};

// The search exactly as the algorithm states it, with fresh storage on every call.
int reference(World &w, const Muflon *m, int x, int y, int mode, int *len)
{
    *len = 1000;
    int stop = -1, avoid = -1;
    if (mode == 1)
        stop = avoid = 5;
    if (mode == 2)
        stop = avoid = 15;
    if (mode == 3) {
        stop = 11;
        avoid = 3;
    }
    if (mode == 4)
        stop = avoid = 3;
    int xs = w.mapxsize, ys = w.mapysize, n = xs * ys;
    std::vector<int> visit(n * 3, 0), queue(n * 2, 0), path(n * 2, 0);
    int sx = x >> 16, sy = y >> 16;
    queue[0] = sx;
    queue[1] = sy;
    visit[(sx + sy * xs) * 3] = 1;
    visit[(sx + sy * xs) * 3 + 1] = sx;
    visit[(sx + sy * xs) * 3 + 2] = sy;
    int free = 1, step = 2, from = 0, gx = -1, gy = -1;
    while (gx < 0) {
        int to = free;
        for (int q = from; q < to && gx < 0; q++) {
            int cx = queue[q * 2], cy = queue[q * 2 + 1], c = cx + cy * xs;
            if (!(w.vybuchy[c] & avoid)) {
                bool goal = (mode == 1 && w.vybuchy[c] == 0) || (mode == 2 && w.bonusy[c]) ||
                            (mode == 3 && w.nepritel[c]) || (mode == 4 && (w.vybuchy[c] & 0xC));
                if (goal) {
                    gx = cx;
                    gy = cy;
                    break;
                }
            }
            if (w.vybuchy[c] & stop)
                continue;
            int nb[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
            for (auto &p : nb) {
                if (p[0] < 0 || p[1] < 0 || p[0] >= xs || p[1] >= ys)
                    continue;
                int e = p[0] + p[1] * xs;
                if (visit[e * 3] || getmap(w, p[0], p[1]) || (w.vybuchy[e] & avoid))
                    continue;
                queue[free * 2] = p[0];
                queue[free * 2 + 1] = p[1];
                free++;
                visit[e * 3] = step;
                visit[e * 3 + 1] = cx;
                visit[e * 3 + 2] = cy;
            }
        }
        if (gx >= 0)
            break;
        if (free == to)
            return -1;
        from = to;
        step++;
    }
    int L = visit[(gx + gy * xs) * 3] - 1;
    *len = L + 1;
    path[L * 2] = gx;
    path[L * 2 + 1] = gy;
    for (int k = L; k > 0; k--) {
        int c = path[k * 2] + path[k * 2 + 1] * xs;
        path[k * 2 - 2] = visit[c * 3 + 1];
        path[k * 2 - 1] = visit[c * 3 + 2];
    }
    if (L == 0)
        return m->alfa;
    std::vector<int> saved(w.map, w.map + n);
    for (int c = 0; c < n; c++)
        w.map[c] = (w.map[c] != 0 || (w.vybuchy[c] & stop)) ? 1 : 0;
    float mx = (float)(x / 256), my = (float)(y / 256);
    bool aim = false;
    float ax = 0, ay = 0;
    for (int k = 1; k <= L; k++) {
        float tx = (float)(path[k * 2] * 256 + 128), ty = (float)(path[k * 2 + 1] * 256 + 128);
        float hx, hy;
        raycast(w, mx, my, tx, ty, &hx, &hy);
        float x1 = mx < tx ? mx : tx, x2 = mx < tx ? tx : mx;
        float y1 = my < ty ? my : ty, y2 = my < ty ? ty : my;
        if (hx >= x1 && hx <= x2 && hy >= y1 && hy <= y2)
            break;
        aim = true;
        ax = tx;
        ay = ty;
    }
    int r;
    if (aim) {
        r = getalfa(mx, my, ax, ay);
    } else {
        int dx = path[2] - path[0], dy = path[3] - path[1];
        r = dx > 0 ? 0 : dx < 0 ? 0xB40000 : dy > 0 ? 0x5A0000 : 0x10E0000;
    }
    std::memcpy(w.map, saved.data(), n * sizeof(int));
    return r;
}

}  // namespace

TEST_F(Search, NothingToFind)
{
    grid({"Z Z Z Z Z ", "Z P     Z ", "Z Z Z Z Z "});
    for (int mode : {(int)SEARCH_BONUS, (int)SEARCH_TARGET, (int)SEARCH_TUTON, 0, 9}) {
        SCOPED_TRACE(mode);
        len = 0;
        EXPECT_EQ(search(centre(2), centre(1), mode), -1);
        EXPECT_EQ(len, 1000);
    }
    // The start cell that is itself the goal: no step to take, the heading stays.
    m.alfa = 0x123456;
    EXPECT_EQ(search(centre(2), centre(1), SEARCH_SAFE), 0x123456);
    EXPECT_EQ(len, 1);
    // From off the grid, on any side, nothing is found, though every cell is safe.
    struct {
        int x, y;
    } off[] = {{-1, centre(1)}, {centre(2), -1}, {5 << 16, centre(1)}, {centre(2), 3 << 16}};
    for (auto o : off) {
        len = 0;
        EXPECT_EQ(search(o.x, o.y, SEARCH_SAFE), -1) << o.x << " " << o.y;
        EXPECT_EQ(len, 1000);
    }
}

TEST_F(Search, AGoalOneCellAwayInLine)
{
    struct Case {
        int dx, dy;
        int heading;
    };
    // Toward +y and -x the heading is one less than the axis value.
    const Case cases[] = {{1, 0, 0}, {0, 1, 5898239}, {-1, 0, 11796479}, {0, -1, 17694720}};
    grid({"Z Z Z Z Z ", "Z       Z ", "Z   P   Z ", "Z       Z ", "Z Z Z Z Z "});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        std::memset(w.bonusy, 0, sizeof(Spritelist *) * w.mapxsize * w.mapysize);
        w.bonusy[cell(2 + c.dx, 2 + c.dy)] = w.head;
        EXPECT_EQ(search(centre(2), centre(2), SEARCH_BONUS), c.heading);
        EXPECT_EQ(len, 2);
    }
}

TEST_F(Search, AimsAtTheLastPathCellInSight)
{
    // A corridor along row 1 that turns up at column 5.
    grid({"Z Z Z Z Z Z Z ", "Z Z Z Z Z   Z ", "Z Z Z Z Z   Z ", "Z P         Z ", "Z Z Z Z Z Z Z "});
    // Off the corridor's middle line, so that each aim point has its own heading.
    int x = centre(1), y = 0x14000;
    float mx = x / 256, my = y / 256;
    struct Case {
        int gx, gy;
        int len;
        int aimx, aimy;
    };
    const Case cases[] = {
        {4, 1, 4, 4, 1},  // straight: the goal itself
        {5, 1, 5, 5, 1},
        {5, 3, 7, 5, 1},  // round the bend: the corner cell
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gy * 10 + c.gx);
        std::memset(w.bonusy, 0, sizeof(Spritelist *) * w.mapxsize * w.mapysize);
        w.bonusy[cell(c.gx, c.gy)] = w.head;
        EXPECT_EQ(search(x, y, SEARCH_BONUS), getalfa(mx, my, c.aimx * 256 + 128, c.aimy * 256 + 128));
        EXPECT_EQ(len, c.len);
    }
}

TEST_F(Search, HiddenFirstStepGivesTheAxisHeading)
{
    // The goal is a target on a tuton's track: it counts as solid in the sight
    // test, so the ray to its centre stops on its own face.
    struct Case {
        int dx, dy;
        int heading;
    };
    const Case cases[] = {{1, 0, 0}, {0, 1, 0x5A0000}, {-1, 0, 0xB40000}, {0, -1, 0x10E0000}};
    grid({"Z Z Z Z Z ", "Z       Z ", "Z   P   Z ", "Z       Z ", "Z Z Z Z Z "});
    // Off the centre on both axes: a straight aim would not give an axis value.
    int x = centre(2) + 0x2000, y = centre(2) - 0x3000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        std::memset(w.nepritel, 0, sizeof(int) * w.mapxsize * w.mapysize);
        std::memset(w.vybuchy, 0, sizeof(int) * w.mapxsize * w.mapysize);
        w.nepritel[cell(2 + c.dx, 2 + c.dy)] = NEP_TUTON;
        w.vybuchy[cell(2 + c.dx, 2 + c.dy)] = VYB_TUTON_PATH;
        EXPECT_EQ(search(x, y, SEARCH_TARGET), c.heading);
        EXPECT_EQ(len, 2);
    }
}

TEST_F(Search, ModesAvoidAndStopAtTheirOwnMarks)
{
    // A corridor of 8 cells; the muflon in column 1. Marks per cell: hazards
    // b blast, B bomb, o bomb and blast, x flames, t tuton, p tuton's track; goals
    // 1 pick-up, n target.
    struct Case {
        const char *what;
        int mode;
        std::string hazards, goals;
        int len;
    };
    const Case cases[] = {
        {"safe: through blast and bomb", SEARCH_SAFE, "bbboo...", "........", 6},
        {"safe: not through flames", SEARCH_SAFE, "bbx.....", "........", 1000},
        {"safe: not through a tuton", SEARCH_SAFE, "bbt.....", "........", 1000},
        {"safe: through a tuton's track", SEARCH_SAFE, "bpp.....", "........", 4},
        {"bonus: the nearest", SEARCH_BONUS, "........", "...1.1..", 4},
        {"bonus: one in a blast is no goal", SEARCH_BONUS, "...b....", "...1....", 1000},
        {"bonus: nor passed", SEARCH_BONUS, "...b....", "...1.1..", 1000},
        {"bonus: not past a track", SEARCH_BONUS, "..p.....", ".....1..", 1000},
        {"bonus: a bomb alone is no obstacle", SEARCH_BONUS, "..B.....", ".....1..", 6},
        {"target: on a track", SEARCH_TARGET, "...p....", "...n....", 4},
        {"target: not through a track", SEARCH_TARGET, "..p.....", ".....n..", 1000},
        {"target: past a tuton", SEARCH_TARGET, "..t.....", ".....n..", 6},
        {"target: not through a blast", SEARCH_TARGET, "..b.....", ".....n..", 1000},
        {"target: not in flames", SEARCH_TARGET, ".....x..", ".....n..", 1000},
        {"tuton: its track", SEARCH_TUTON, "......p.", "........", 7},
        {"tuton: the tuton itself", SEARCH_TUTON, ".....t..", "........", 6},
        {"tuton: not through a blast", SEARCH_TUTON, "..b...p.", "........", 1000},
    };
    std::string wall = "Z Z Z Z Z Z Z Z Z Z ";
    grid({wall, "Z P " + std::string(14, ' ') + "Z ", wall});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int n = w.mapxsize * w.mapysize;
        std::memset(w.vybuchy, 0, sizeof(int) * n);
        std::memset(w.nepritel, 0, sizeof(int) * n);
        std::memset(w.bonusy, 0, sizeof(Spritelist *) * n);
        for (int i = 0; i < 8; i++) {
            int bits = 0;
            switch (c.hazards[i]) {
            case 'b': bits = VYB_BLAST; break;
            case 'B': bits = VYB_BOMB; break;
            case 'o': bits = VYB_BLAST | VYB_BOMB; break;
            case 'x': bits = VYB_EXPLOSION; break;
            case 't': bits = VYB_TUTON; break;
            case 'p': bits = VYB_TUTON_PATH; break;
            }
            w.vybuchy[cell(1 + i, 1)] = bits;
            if (c.goals[i] == '1')
                w.bonusy[cell(1 + i, 1)] = w.head;
            if (c.goals[i] == 'n')
                w.nepritel[cell(1 + i, 1)] = NEP_PLAYER;
        }
        int r = search(centre(1), centre(1), c.mode);
        EXPECT_EQ(len, c.len);
        EXPECT_EQ(r == -1, c.len == 1000);
    }
}

TEST_F(Search, AnOpenGridIsSearchedToItsFarthestCell)
{
    std::vector<std::string> rows(40, std::string(80, ' '));
    rows[39][0] = 'P';
    grid(rows);
    w.bonusy[cell(39, 39)] = w.head;
    EXPECT_NE(search(centre(0), centre(0), SEARCH_BONUS), -1);
    EXPECT_EQ(len, 79);
    w.bonusy[cell(39, 39)] = nullptr;
    EXPECT_EQ(search(centre(0), centre(0), SEARCH_BONUS), -1);
    EXPECT_EQ(search(centre(39), centre(39), SEARCH_TARGET), -1);
}

TEST_F(Search, WorksInStorageTakenWithTheGame)
{
    int before = memcnt;
    grid({"Z Z Z Z Z ", "Z P     Z ", "Z Z Z Z Z "});
    int held = memcnt;
    w.bonusy[cell(3, 1)] = w.head;
    for (int mode = 0; mode < 6; mode++)
        search(centre(1), centre(1), mode);
    EXPECT_EQ(memcnt, held);  // searches take nothing of their own
    mufsearch_free(w);
    int storage = held - memcnt;
    EXPECT_GT(storage, 0);
    // Without it, a search takes it again for itself.
    search(centre(1), centre(1), SEARCH_BONUS);
    EXPECT_EQ(memcnt, held);
    close_game(w);
    free_map(w);
    EXPECT_EQ(memcnt, before);
}

// Storage kept from one grid serves the next only if it has the same size: a
// grid of the same width and another height gets storage of its own, and the
// searches on it answer as on fresh storage.
TEST_F(Search, StorageOfAnotherGridIsTakenAgain)
{
    const std::vector<std::string> a = {"Z Z Z Z Z Z ", "Z P       Z ", "Z   Z     Z ", "Z Z Z Z Z Z "};
    for (int rows : {7, 3}) {
        SCOPED_TRACE(rows);
        grid(a);  // storage taken for 6 x 4
        // Another grid under the storage still held: walls, open cells, a pick-up far up.
        std::vector<std::string> b(rows, "Z         Z ");
        b.front() = b.back() = "Z Z Z Z Z Z ";
        b[1] = "Z P     1 Z ";
        freemaps(w);
        free_map(w);
        kit::write_file("b", [&] {
            std::string t;
            for (size_t i = 0; i < b.size(); i++)
                t += (i ? "\n" : "") + b[i];
            return t;
        }());
        ASSERT_EQ(load_map(w, "b", 0), 1);
        takemaps(w);
        initmaps(w);
        w.bonusy[cell(4, rows - 2)] = w.head;
        for (int mode = 1; mode <= 4; mode++)
            for (int x = 1; x <= 4; x++)
                for (int y = 1; y <= rows - 2; y++) {
                    int rlen = 0;
                    int want = reference(w, &m, centre(x), centre(y), mode, &rlen);
                    ASSERT_EQ(search(centre(x), centre(y), mode), want) << mode << " " << x << " " << y;
                    ASSERT_EQ(len, rlen);
                }
        // What is held is what this grid takes from nothing.
        int held = memcnt;
        mufsearch_free(w);
        int kept = held - memcnt;
        mufsearch_init(w);
        EXPECT_EQ(memcnt - (held - kept), kept) << "storage for " << w.mapxsize << " x " << w.mapysize;
        close_game(w);
        free_map(w);
    }
}

// The same on small grids, down to a single row or column and without a
// border of walls, from cells on the grid's edges, where the rewritten part
// of the grid is cut at the edges and grows path cell by path cell; few walls
// and many marks that stop the sight but not every search, so that long paths
// run past cells the sight test must see as solid.
TEST_F(Search, SmallGridsToo)
{
    std::srand(7);
    for (int round = 0; round < 1500; round++) {
        int xs = 1 + std::rand() % 7, ys = 1 + std::rand() % 7;
        std::vector<std::string> rows(ys);
        for (int y = 0; y < ys; y++)
            for (int x = 0; x < xs; x++) {
                int r = std::rand() % 20;
                rows[y] += r < 1 ? "Z " : r < 3 ? "z " : "  ";
            }
        rows[0][0] = 'P';
        grid(rows);
        const int bits[] = {0, 0, VYB_TUTON_PATH, VYB_TUTON_PATH, VYB_BLAST, VYB_BOMB, VYB_EXPLOSION, VYB_TUTON};
        for (int c = 0; c < xs * ys; c++) {
            w.vybuchy[c] = bits[std::rand() % 8];
            w.nepritel[c] = std::rand() % 8 == 0;
            w.bonusy[c] = std::rand() % 8 == 0 ? w.head : nullptr;
        }
        std::vector<int> before(w.map, w.map + xs * ys);
        for (int k = 0; k < 10; k++) {
            int x = std::rand() % (xs << 16), y = std::rand() % (ys << 16);
            if (k % 3 == 1)
                x &= 0xFFFF;  // in column 0
            if (k % 3 == 2)
                y = (ys - 1) << 16 | (y & 0xFFFF);  // in the top row
            int mode = 1 + std::rand() % 4;
            m.alfa = std::rand() % 0x1680000;
            int rlen = 0;
            int want = reference(w, &m, x, y, mode, &rlen);
            ASSERT_EQ(search(x, y, mode), want) << round << " " << k;
            ASSERT_EQ(len, rlen);
            ASSERT_EQ(std::vector<int>(w.map, w.map + xs * ys), before) << round << " " << k;
        }
        close_game(w);
        free_map(w);
    }
}

TEST_F(Search, AnswersAreThoseOfTheAlgorithmAndTheGridIsPutBack)
{
    // Random mazes and marks, every mode, against the plain algorithm: dense
    // and sparse walls, positions anywhere, on cell edges and on centres.
    std::srand(1);
    for (int round = 0; round < 120; round++) {
        int xs = 6 + std::rand() % 30, ys = 5 + std::rand() % 24;
        int walls = round % 2 == 0 ? 3 : 1;
        std::vector<std::string> rows(ys);
        for (int y = 0; y < ys; y++)
            for (int x = 0; x < xs; x++) {
                int r = std::rand() % 10;
                rows[y] += r < walls ? "Z " : r < walls + 1 ? "z " : "  ";
            }
        rows[0][0] = 'P';
        grid(rows);
        const int bits[] = {0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            VYB_EXPLOSION,
                            VYB_BLAST,
                            VYB_TUTON,
                            VYB_TUTON_PATH,
                            VYB_BOMB,
                            VYB_BLAST | VYB_BOMB,
                            VYB_TUTON_PATH | VYB_BLAST};
        for (int c = 0; c < xs * ys; c++) {
            w.vybuchy[c] = bits[std::rand() % 13];
            w.nepritel[c] = std::rand() % 40 == 0;
            w.bonusy[c] = std::rand() % 40 == 0 ? w.head : nullptr;
        }
        std::vector<int> before(w.map, w.map + xs * ys);
        for (int k = 0; k < 40; k++) {
            int x = std::rand() % (xs << 16), y = std::rand() % (ys << 16);
            if (k % 4 == 1)
                x &= ~0xFF;  // on a renderer unit
            if (k % 4 == 2)
                x = (x & ~0xFFFF) | 0x8000, y = (y & ~0xFFFF) | 0x8000;
            if (k % 4 == 3)
                y &= ~0xFFFF;  // on a grid line
            int mode = 1 + std::rand() % 4;
            m.alfa = std::rand() % 0x1680000;
            int rlen = 0;
            int want = reference(w, &m, x, y, mode, &rlen);
            ASSERT_EQ(search(x, y, mode), want) << round << " " << k;
            ASSERT_EQ(len, rlen);
            ASSERT_EQ(std::vector<int>(w.map, w.map + xs * ys), before);
        }
        close_game(w);
        free_map(w);
    }
}
