// The game's units: positions, angles and bodies, in one place.
#pragma once

namespace bombmaze {

constexpr int CELL = 0x10000;         // one grid cell in 16.16 fixed point
constexpr int HALFCELL = 0x8000;      // the middle of a cell
constexpr int BODY_HALF = 0x3200;     // half the width of the player's and a muflon's body square
constexpr int FULL_TURN = 0x1680000;  // 360 degrees as degrees * 65536

// A 16.16 heading to radians is heading * ANGLE_PI * ANGLE_RAD, in double, in that order.
constexpr double ANGLE_PI = 3.141592654;
constexpr double ANGLE_RAD = 8.477105034722223e-08;
constexpr double QUARTER_TURN = 1.570796327;  // 90 degrees in radians

// The four grid directions as a tuton numbers them: 0 +y, 1 +x, 2 -y, 3 -x.
constexpr int DIR_DX[4] = {0, 1, 0, -1};
constexpr int DIR_DY[4] = {1, 0, -1, 0};

}  // namespace bombmaze
