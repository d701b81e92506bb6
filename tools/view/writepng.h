// A frame of palette indexes written as an indexed-colour PNG.
#pragma once

namespace bombmaze {

// Writes w x h indexes through the 6-bit palette pal (768 bytes), each pixel
// scale x scale. 1 on success, 0 when the file cannot be written.
int write_png(const char *path, const unsigned char *pix, int w, int h,
              const unsigned char *pal, int scale);

}  // namespace bombmaze
