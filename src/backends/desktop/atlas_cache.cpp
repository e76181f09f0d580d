/*
 * Saves the built atlas under a key made from the font's bytes and the executable's identity, so a
 * change in either makes the old file miss. LoadOrBuildAtlas reads the font first, since the key
 * needs it, then tries the cache, and builds and rewrites on a miss. Cache trouble is never
 * reported: a failed read means a build, and a failed write leaves the next run to build again.
 */
#include "backends/desktop/atlas_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eh::desktop {

namespace {

constexpr char kMagic[8] = {'E', 'H', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr size_t kHeader = sizeof kMagic + 2 * sizeof(uint64_t);  // magic, key, checksum

// A 64-bit hash taken eight bytes at a time (the atlas is 4 MiB: a byte-wise
// hash would cost more than reading the file).
uint64_t Hash(const uint8_t* p, size_t n, uint64_t h = 0xcbf29ce484222325ull) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w = 0;
    // memcpy because p + i need not be aligned for a uint64_t. Words are read in the machine's own
    // byte order, as the header's numbers are stored.
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * kPrime;
    // Multiplying carries changes only upwards; this folds the high bits back down.
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
  return h ^ (h >> 32) ^ n;
}

// Appends to `out`, which may hold part of the file when this returns false.
bool ReadAll(const std::string& path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void WriteCache(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // The process id keeps two programs started together from writing into one temporary file.
  const std::string temp = path + ".tmp." + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a short write, and because it can itself report
  // a failed flush. Only a complete file is renamed into place; otherwise the temporary one is
  // removed.
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

// This build of the program: its executable's size and time of change (the
// sprites are drawn by code, so a new build may draw them differently).
uint64_t BuildKey() {
  struct stat st {};
  // Without /proc the key rests on the font alone.
  if (::stat("/proc/self/exe", &st) != 0) return 0;
  const uint64_t parts[] = {static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_mtim.tv_sec),
                            static_cast<uint64_t>(st.st_mtim.tv_nsec)};
  return Hash(reinterpret_cast<const uint8_t*>(parts), sizeof parts);
}

}  // namespace

std::string DefaultAtlasCachePath(const char* xdgCacheHome, const char* home) {
  if (xdgCacheHome && *xdgCacheHome) return std::string(xdgCacheHome) + "/event-horizon/atlas.bin";
  if (home && *home) return std::string(home) + "/.cache/event-horizon/atlas.bin";
  return "";
}

std::vector<uint8_t> AtlasCacheBytes(const gl::Atlas& atlas, uint64_t key) {
  const std::vector<uint8_t> body = atlas.ToBytes();
  const uint64_t sum = Hash(body.data(), body.size());
  // Magic at byte 0, key at 8, checksum at 16, atlas from 24. The checksum covers the atlas only.
  std::vector<uint8_t> out(kHeader + body.size());
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  std::memcpy(out.data() + sizeof kMagic, &key, sizeof key);
  std::memcpy(out.data() + sizeof kMagic + sizeof key, &sum, sizeof sum);
  std::memcpy(out.data() + kHeader, body.data(), body.size());
  return out;
}

bool ReadAtlasCacheBytes(const std::vector<uint8_t>& bytes, uint64_t key, gl::Atlas* atlas) {
  // The size is checked first, so the copies below stay inside the buffer.
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  uint64_t storedKey = 0, storedSum = 0;
  std::memcpy(&storedKey, bytes.data() + sizeof kMagic, sizeof storedKey);
  std::memcpy(&storedSum, bytes.data() + sizeof kMagic + sizeof storedKey, sizeof storedSum);
  const uint8_t* body = bytes.data() + kHeader;
  const size_t size = bytes.size() - kHeader;
  // `atlas` is untouched until both key and checksum match.
  if (storedKey != key || storedSum != Hash(body, size)) return false;
  return atlas->FromBytes(body, size);
}

AtlasLoad LoadOrBuildAtlas(const std::string& fontPath, const std::string& cachePath, gl::Atlas* atlas) {
  AtlasLoad load;
  std::vector<uint8_t> font;
  if (!ReadAll(fontPath, &font) || font.empty()) {
    atlas->Build(fontPath, &load.warning);  // the sprites, and the reason the font is missing
    return load;
  }
  // The build's key seeds the font's hash, folding both into one number.
  const uint64_t key = Hash(font.data(), font.size(), BuildKey());
  std::vector<uint8_t> cached;
  if (!cachePath.empty() && ReadAll(cachePath, &cached) && ReadAtlasCacheBytes(cached, key, atlas)) {
    load.fromCache = true;
    return load;
  }
  const bool usable = atlas->Build(font.data(), font.size(), fontPath, &load.warning);
  // An atlas without its font is not kept: the next run says why again.
  if (usable && !cachePath.empty()) WriteCache(cachePath, AtlasCacheBytes(*atlas, key));
  return load;
}

}  // namespace eh::desktop
