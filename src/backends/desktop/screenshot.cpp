/*
 * Drops the alpha channel of an RGBA frame and hands the rest to stb_image_write, whose
 * implementation is compiled here.
 */
#include "backends/desktop/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb/stb_image_write.h>

namespace eh::desktop {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening to size_t before multiplying keeps the byte count out of int overflow; a longer
  // buffer passes, its tail unread.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
    rgb[i * 3 + 0] = rgba[i * 4 + 0];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace eh::desktop
