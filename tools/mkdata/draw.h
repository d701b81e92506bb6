// The generator's drawing kit: colours and ramps, a canvas that takes 4 x 4
// samples per picture pixel, shapes, and the reduction to a palette.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bombmaze {

struct Rgb {
    float r, g, b;  // 0 to 1
};
Rgb mix(Rgb a, Rgb b, float t);  // a at t 0, b at t 1
Rgb rgb8(int r, int g, int b);   // from 0-255 components

// A colour ramp from dark through mid to light, sampled by t from 0 to 1.
struct Ramp {
    Rgb dark, mid, light;
};
Rgb ramp(const Ramp &r, float t);

// The palette's ramps: 16 ramps of 16 entries; entry 0 of ramp 0 is black,
// the colour that sprites leave transparent.
enum {
    R_GREY,
    R_STONE,
    R_SLATE,
    R_GREEN,
    R_PINK,
    R_COAT,
    R_CREAM,
    R_HORN,
    R_EMBER,
    R_FLAME,
    R_RED,
    R_BLUE,
    R_STEEL,
    R_TAN,
    R_GOLD,
    R_MOSS,
    R_COUNT
};
extern const Ramp ramps[R_COUNT];
Rgb rc(int rampno, float t);  // ramp colour

// 768 bytes of 6-bit values.
struct Palette {
    unsigned char v[768];
};
Palette game_palette(void);
int nearest(const Palette &p, Rgb c);  // the closest of entries 1-255

struct Pt {
    float x, y;
};

// Where shapes land: a shape point (x, y) is turned by rot (radians,
// clockwise on screen), scaled by k and moved by (ox, oy).
struct Transform {
    float ox = 0, oy = 0, k = 1, rot = 0;
};

// A picture being drawn. Coordinates are picture pixels (fractions allowed);
// each pixel holds SS x SS samples, each either empty or painted.
const int SS = 4;
struct Canvas {
    int w, h;
    std::vector<Rgb> c;
    std::vector<unsigned char> on;
    Transform tf;
};
// Turns whatever is drawn next by a further phi about the shape point (px, py).
void turn(Canvas &cv, float px, float py, float phi);
// Scales whatever is drawn next by a further s about the shape point (px, py).
void grow(Canvas &cv, float px, float py, float s);
Canvas canvas(int w, int h);  // all samples empty

// The colour a shape gives to the sample at (x, y).
typedef std::function<Rgb(float x, float y)> Paint;
Paint solid(Rgb c);
// A ball lit from the upper left: t of the ramp from lo (shadow) to hi (highlight).
Paint ball(int rampno, float cx, float cy, float rx, float ry, float lo = 0.1f, float hi = 0.95f);
// A straight gradient from t0 at (x0, y0) to t1 at (x1, y1).
Paint grad(int rampno, float x0, float y0, float x1, float y1, float t0, float t1);

// Paints every sample inside the box [x0, x1) x [y0, y1) where inside(x, y) holds.
void fill(Canvas &cv, float x0, float y0, float x1, float y1, const std::function<bool(float, float)> &inside,
          const Paint &p);
void ellipse(Canvas &cv, float cx, float cy, float rx, float ry, const Paint &p);
void polygon(Canvas &cv, const std::vector<Pt> &pts, const Paint &p);
// A thick line through pts, its width going from w0 to w1, with round ends.
void stroke(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, const Paint &p);
void rect(Canvas &cv, float x0, float y0, float x1, float y1, const Paint &p);
// The same shapes with a dark rim of width ow around them (drawn first).
const float OW = 1.25f;
void oellipse(Canvas &cv, float cx, float cy, float rx, float ry, const Paint &p, float ow = OW);
void opolygon(Canvas &cv, const std::vector<Pt> &pts, const Paint &p, float ow = OW);
void ostroke(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, const Paint &p, float ow = OW);
Rgb ink(void);  // the outline colour

// A quadratic or cubic curve as points, for stroke and polygon.
std::vector<Pt> bezier(Pt a, Pt b, Pt c, Pt d, int n = 24);

// Text in our bitmap font: glyphs of 5 x 9 cells on an advance of 6, scaled by
// scale picture pixels per cell; (x, y) is the top of the capitals.
void text(Canvas &cv, float x, float y, float scale, const std::string &s, const Paint &p);
float text_width(const std::string &s, float scale);  // from the first to the last lit column
// Whether the font cell (col, row) of character ch is lit.
bool glyph_cell(char ch, int col, int row);

// Averages the samples of each pixel: a pixel with at least half of its
// samples painted takes the nearest palette entry (never 0), the others 0.
// With dither, large smooth gradients get an ordered dither against banding.
std::vector<unsigned char> reduce(const Canvas &cv, const Palette &p, bool dither = false);
// Gives every empty pixel that touches a painted one along an axis the colour idx.
void outline(std::vector<unsigned char> &pix, int w, int h, int idx);

// Deterministic noise: hash of integer coordinates to 0..1, and smooth value
// noise that repeats every period cells.
float hash01(int x, int y, int seed);
float vnoise(float x, float y, int period, int seed);

}  // namespace bombmaze
