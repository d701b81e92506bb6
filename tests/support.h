// Helpers shared by the tests: a fresh temporary directory, small files.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Creates a fresh temporary directory and changes into it; goes back and
// removes it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::string old_;
};

void write_file(const std::string &name, const std::string &bytes);
std::string read_file(const std::string &name);

// Sets the game's grid (map, mapxsize, mapysize) from text, top line first
// like a level file: '#' wall, 'z' breakable wall, anything else floor. The
// cells live in the given vector.
void use_grid(const std::vector<std::string> &rows, std::vector<int> &cells);

// A CEL strip of count pictures of w x h: picture k's header holds 'H', its
// palette byte j is (j + k) % 64, its pixel i is (i + 7 * k + seed) % 251 + 1.
std::string cel_strip(int count, int w, int h, int seed);

// Writes every game picture file (txt1sm.cel, the strips, the pick-ups) in the
// current directory, each from cel_strip with its own seed.
void write_game_pictures();

}  // namespace testing_support
