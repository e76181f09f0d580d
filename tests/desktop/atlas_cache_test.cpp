// The atlas cache: a file from this build and font gives the very atlas a
// fresh build draws; a damaged, cut-off or foreign file is rebuilt and rewritten.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/desktop/atlas_cache.h"

namespace eh::desktop {
namespace {

// Compares the texels and names in full and the glyphs by sample. The texels are compared inside
// EXPECT_TRUE, so that a mismatch does not print the whole image. The names use ASSERT, since the
// loop below dereferences each sprite in both atlases; a failure there leaves this helper but not
// the calling test.
void ExpectSame(const gl::Atlas& a, const gl::Atlas& b) {
  EXPECT_TRUE(a.pixels() == b.pixels());
  ASSERT_EQ(a.SpriteNames(), b.SpriteNames());
  for (const std::string& name : a.SpriteNames()) {
    EXPECT_EQ(a.Sprite(name)->uv0, b.Sprite(name)->uv0) << name;
    EXPECT_EQ(a.Sprite(name)->uv1, b.Sprite(name)->uv1) << name;
  }
  for (uint32_t cp : {uint32_t{'A'}, uint32_t{'g'}, 0x20ACu, 0x2605u, 0x4E00u}) {
    const gl::Glyph &ga = a.GlyphFor(cp), &gb = b.GlyphFor(cp);
    EXPECT_EQ(ga.present, gb.present) << cp;
    EXPECT_EQ(ga.advance, gb.advance) << cp;
    EXPECT_EQ(ga.region.uv0, gb.region.uv0) << cp;
    EXPECT_EQ(ga.y0, gb.y0) << cp;
  }
  EXPECT_EQ(a.hasFont(), b.hasFont());
  EXPECT_EQ(a.ascent(), b.ascent());
  EXPECT_EQ(a.whiteUv(), b.whiteUv());
}

// Gives an empty vector when the file cannot be opened.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtlasCache, BytesHoldTheWholeAtlasAndRefuseDamage) {
  gl::Atlas built;
  std::string warning;
  ASSERT_TRUE(built.Build(EH_FONT_PATH, &warning)) << warning;
  // The key stands for the build and the font; reading must present the same one.
  const std::vector<uint8_t> bytes = AtlasCacheBytes(built, 42);
  gl::Atlas read;
  ASSERT_TRUE(ReadAtlasCacheBytes(bytes, 42, &read));
  ExpectSame(built, read);

  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t key;
  };
  std::vector<uint8_t> flipped = bytes, cut(bytes.begin(), bytes.end() - 1), longer = bytes;
  // One bit in the middle changes while the length stays the same, so a check of the size alone
  // would not notice it.
  flipped[bytes.size() / 2] ^= 0x10;
  longer.push_back(0);
  // The first case has perfect bytes and fails on the key alone.
  const Damage cases[] = {{"another build or font", bytes, 43},
                          {"a flipped bit", flipped, 42},
                          {"cut off", cut, 42},
                          {"a byte too many", longer, 42},
                          {"only the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24), 42},
                          {"empty", {}, 42}};
  for (const Damage& d : cases) {
    // A new atlas for each case, so empty texels show that a refused read wrote nothing into its
    // target.
    gl::Atlas untouched;
    EXPECT_FALSE(ReadAtlasCacheBytes(d.bytes, d.key, &untouched)) << d.what;
    EXPECT_TRUE(untouched.pixels().empty()) << d.what;
  }
}

TEST(AtlasCache, TheFileIsWrittenReadAndRebuiltWhenDamaged) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("eh_atlas_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The seed in the folder's name can repeat between runs, so leftovers are removed before the
  // first load, which must find no file.
  fs::remove_all(dir);
  // The nested folder does not exist yet, so writing the cache has to create it.
  const std::string path = (dir / "nested" / "atlas.bin").string();

  gl::Atlas first;
  AtlasLoad load = LoadOrBuildAtlas(EH_FONT_PATH, path, &first);
  EXPECT_FALSE(load.fromCache);
  EXPECT_TRUE(load.warning.empty()) << load.warning;
  ASSERT_TRUE(fs::exists(path));

  gl::Atlas second;
  EXPECT_TRUE(LoadOrBuildAtlas(EH_FONT_PATH, path, &second).fromCache);
  ExpectSame(first, second);

  std::vector<uint8_t> damaged = FileBytes(path);
  // Inverts one byte near the end and keeps the length.
  damaged[damaged.size() - 100] ^= 0xff;
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before the next load opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(damaged.data()),
                                                                 static_cast<std::streamsize>(damaged.size()));
  gl::Atlas third;
  EXPECT_FALSE(LoadOrBuildAtlas(EH_FONT_PATH, path, &third).fromCache);
  ExpectSame(first, third);
  gl::Atlas fourth;
  // Reading from the cache again proves that the third load replaced the damaged file.
  EXPECT_TRUE(LoadOrBuildAtlas(EH_FONT_PATH, path, &fourth).fromCache);

  // A missing font is said every time and never cached.
  gl::Atlas noFont;
  // The path still holds a good cache of the real font, and it must not be used for a font that
  // cannot be read.
  load = LoadOrBuildAtlas((dir / "missing.ttf").string(), path, &noFont);
  EXPECT_FALSE(load.fromCache);
  EXPECT_EQ(load.warning, "cannot read the font " + (dir / "missing.ttf").string());
  EXPECT_FALSE(noFont.hasFont());
  // The sprites do not depend on the font and are drawn without it.
  EXPECT_FALSE(noFont.SpriteNames().empty());
  fs::remove_all(dir);
}

TEST(AtlasCache, DefaultPathFollowsTheCacheFolders) {
  EXPECT_EQ(DefaultAtlasCachePath("/x/cache", "/home/u"), "/x/cache/event-horizon/atlas.bin");
  // An empty cache folder counts as unset and falls back to the home folder; with neither, there
  // is no path.
  EXPECT_EQ(DefaultAtlasCachePath("", "/home/u"), "/home/u/.cache/event-horizon/atlas.bin");
  EXPECT_EQ(DefaultAtlasCachePath(nullptr, nullptr), "");
}

}  // namespace
}  // namespace eh::desktop
