// PNG files of rendered frames (stb_image_write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eh::desktop {

// Writes RGBA rows (top row first) as an RGB PNG. False when the file can't be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace eh::desktop
