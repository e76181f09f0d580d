// The renderer's atlas kept on disk between runs: drawing the sprites and
// baking the font's distance fields is most of the desktop's start-up CPU.
// The file holds a key (this program's build and the font's bytes), a
// checksum of the rest and the atlas; a file that is missing, from another
// build or font, cut off or damaged is replaced by a fresh build of the atlas
// (written to a new file that is renamed over the old one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/gl/atlas.h"

namespace eh::desktop {

// Where the cache lives: $XDG_CACHE_HOME/event-horizon/atlas.bin, else
// $HOME/.cache/event-horizon/atlas.bin; empty when neither is set.
std::string DefaultAtlasCachePath(const char* xdgCacheHome, const char* home);

struct AtlasLoad {
  bool fromCache = false;  // read from the cache file, not built
  std::string warning;     // the font could not be read or used (the text will not show)
};

// Fills `atlas` with the sprites and the font at `fontPath`, from the cache
// at `cachePath` when it holds this build's atlas of this font (empty: no cache).
AtlasLoad LoadOrBuildAtlas(const std::string& fontPath, const std::string& cachePath, gl::Atlas* atlas);

// The cache file's bytes for an atlas under `key`, and the atlas back when the
// bytes hold one under that key (false for anything else: damage, another key).
std::vector<uint8_t> AtlasCacheBytes(const gl::Atlas& atlas, uint64_t key);
bool ReadAtlasCacheBytes(const std::vector<uint8_t>& bytes, uint64_t key, gl::Atlas* atlas);

}  // namespace eh::desktop
