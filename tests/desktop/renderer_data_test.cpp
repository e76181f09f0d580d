// The renderer's CPU side: unit meshes, the atlas (sprites and glyphs) and the
// text layout. No GL needed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/gl/atlas.h"
#include "backends/gl/meshes.h"
#include "backends/gl/renderer.h"
#include "backends/gl/text_layout.h"
#include "platform/text_box.h"

namespace eh::gl {
namespace {

// Checks what drawing relies on: whole triangles, one normal, uv and colour for each position,
// indices inside the array, unit normals, and a radius equal to the distance of the farthest
// vertex from the origin.
void ExpectWellFormed(const MeshData& m, const std::string& what) {
  // Comes first because the loops below would pass on an empty mesh.
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  ASSERT_EQ(m.positions.size(), m.normals.size()) << what;
  ASSERT_EQ(m.positions.size(), m.uvs.size()) << what;
  ASSERT_EQ(m.positions.size(), m.colors.size()) << what;
  for (uint16_t i : m.indices) ASSERT_LT(i, m.positions.size()) << what;
  for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-3f) << what;
  float far = 0.f;
  for (const Vec3& p : m.positions) far = std::max(far, glm::length(p));
  EXPECT_NEAR(m.radius, far, 1e-4f) << what;
}

TEST(GameViewport, PortraitScreensAreWholeAndWideOnesKeepACentredColumn) {
  struct Case {
    int w, h;
    Viewport want;
  };
  // A screen wider than 3:4 gets a column of three quarters of its height. 1920x1080 gives 1080 x
  // 3 / 4 = 810, with (1920 - 810) / 2 = 555 on the left. Odd remainders round down, so 3000x100
  // starts at 1462 and 769x1024 at 0. An empty window gives 1x1, so that later divisions by the
  // size stay valid.
  const Case cases[] = {
      {390, 844, {0, 0, 390, 844}},      {1080, 1920, {0, 0, 1080, 1920}}, {768, 1024, {0, 0, 768, 1024}},
      {1920, 1080, {555, 0, 810, 1080}}, {1000, 1000, {125, 0, 750, 1000}}, {769, 1024, {0, 0, 768, 1024}},
      {3000, 100, {1462, 0, 75, 100}},   {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const Viewport v = GameViewport(c.w, c.h);
    EXPECT_EQ(v, c.want) << c.w << "x" << c.h << " gives " << v.x << "," << v.y << " " << v.width << "x" << v.height;
  }
}

TEST(RendererMeshes, EveryShapeHasItsSizeAndSoundTriangles) {
  struct Case {
    MeshShape shape;
    const char* name;
    float radius;  // bounding radius of the unit shape
  };
  // The radius reaches the farthest corner: half the diagonal of a unit cube is 0.866 and of a
  // unit square 0.707. The capsule's 1 comes from a height of 2.
  const Case cases[] = {
      {MeshShape::Sphere, "sphere", 0.5f}, {MeshShape::Cube, "cube", 0.866f}, {MeshShape::Quad, "quad", 0.707f},
      {MeshShape::Disc, "disc", 0.5f},     {MeshShape::Ring, "ring", 0.5f},   {MeshShape::Capsule, "capsule", 1.f},
      {MeshShape::Cone, "cone", 0.707f},   {MeshShape::Torus, "torus", 0.5f},
  };
  for (const Case& c : cases) {
    // Both levels of detail must meet the same radius, so the cheaper mesh does not look smaller.
    for (bool low : {false, true}) {
      const MeshData m = BuildShape(c.shape, low);
      ExpectWellFormed(m, c.name);
      EXPECT_NEAR(m.radius, c.radius, 0.01f) << c.name;
    }
  }
  // Low detail really is cheaper where it matters.
  EXPECT_LT(BuildShape(MeshShape::Sphere, true).positions.size(), BuildShape(MeshShape::Sphere, false).positions.size());
}

TEST(RendererMeshes, SphereNormalsPointOutwards) {
  const MeshData m = BuildSphere(16, 10);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // On a sphere of radius 0.5 the dot product of a position and its outward unit normal is 0.5.
    // An inward normal would give -0.5; the 0.49 leaves room for rounding.
    EXPECT_GT(glm::dot(m.positions[i], m.normals[i]), 0.49f);
  }
}

TEST(RendererMeshes, CustomMeshesBuildAndUnknownNamesFail) {
  // Walks the published names, so a name that is listed but cannot be built fails here.
  for (const std::string& name : CustomMeshNames()) {
    MeshData m;
    ASSERT_TRUE(BuildCustomMesh(name, &m)) << name;
    ExpectWellFormed(m, name);
    EXPECT_LE(m.radius, 1.2f) << name;
  }
  MeshData m;
  EXPECT_FALSE(BuildCustomMesh("no-such-mesh", &m));
}

// A breakable planet's eight pieces sit at (±0.2, ±0.12, ±0.2) with scale 0.6,
// each turned (Euler y, x, z) so that the one chunk mesh fills its own eighth:
// together they make a ball of radius 0.5 with a thin gap along the cuts.
TEST(RendererMeshes, PlanetChunksFillTheirEighthOfTheBall) {
  // The signs name the eighth that the piece must fill; the rotation is in degrees, in the order
  // x, y, z.
  struct Piece {
    Vec3 sign;
    Vec3 rotation;
  };
  // The mesh is modelled for the eighth where x, y and z are positive. A turn of 90 about y brings
  // it to (+, +, -), and 180 about x to (+, -, -). Turns reach all eight without a mirrored scale,
  // which would reverse the winding of the triangles.
  const Piece pieces[] = {{{1, 1, 1}, {0, 0, 0}},      {{1, 1, -1}, {0, 90, 0}},    {{-1, 1, -1}, {0, 180, 0}},
                          {{-1, 1, 1}, {0, 270, 0}},   {{1, -1, -1}, {180, 0, 0}},  {{-1, -1, -1}, {180, 90, 0}},
                          {{-1, -1, 1}, {180, 180, 0}}, {{1, -1, 1}, {180, 270, 0}}};
  for (const char* name : {"planet_chunk", "planet_chunk_craters"}) {
    MeshData m;
    ASSERT_TRUE(BuildCustomMesh(name, &m));
    for (const Piece& piece : pieces) {
      // Read from the right: the vertex is scaled, then turned, then moved. In another order the
      // offset would be scaled or turned too.
      const glm::mat4 place = glm::translate(glm::mat4(1.f), piece.sign * Vec3(0.2f, 0.12f, 0.2f)) *
                              glm::mat4_cast(EulerDegrees(piece.rotation)) * glm::scale(glm::mat4(1.f), Vec3(0.6f));
      float far = 0.f;
      for (const Vec3& local : m.positions) {
        const Vec3 p = Vec3(place * Vec4(local, 1.f));
        far = std::max(far, glm::length(p));
        // Strictly greater than 0: a vertex on a cutting plane would already close the gap between
        // neighbours.
        for (int k = 0; k < 3; ++k) ASSERT_GT(p[k] * piece.sign[k], 0.f) << name << " leaves its eighth";
      }
      // The farthest vertex of each piece lies on the ball's surface, so the pieces form a round
      // whole and none stands out.
      EXPECT_NEAR(far, 0.5f, 0.02f) << name;
    }
  }
}

// The atlas is built once, before the first test of the suite, and shared. The outcome is kept in
// ok_ and error_, and each test asserts ok_ before it uses the atlas. The tests only read it,
// since a change would reach the ones that run later.
class AtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas_ = new Atlas();
    std::string error;
    ok_ = atlas_->Build(EH_FONT_PATH, &error);
    error_ = error;
  }
  static void TearDownTestSuite() { delete atlas_; }
  // Static because SetUpTestSuite runs before a test object exists.
  static Atlas* atlas_;
  static bool ok_;
  static std::string error_;
};
Atlas* AtlasTest::atlas_ = nullptr;
bool AtlasTest::ok_ = false;
std::string AtlasTest::error_;

TEST_F(AtlasTest, SpritesTheInterfaceNamesAreDrawn) {
  ASSERT_TRUE(ok_) << error_;
  for (const char* name : {"circle", "coin", "hand", "icon_size", "icon_damage", "icon_cash", "icon_stage_0",
                           "icon_stage_6", "glow", "dot"}) {
    const AtlasRegion* r = atlas_->Sprite(name);
    ASSERT_NE(r, nullptr) << name;
    // Something opaque in the middle third, nothing at the corner: a drawing, not a blank box.
    const auto& px = atlas_->pixels();
    // uv0 is a fraction of the atlas side, so multiplying by kSize gives the texel where the
    // region starts.
    const int x0 = static_cast<int>(r->uv0.x * Atlas::kSize), y0 = static_cast<int>(r->uv0.y * Atlas::kSize);
    int opaque = 0;
    for (int y = r->height / 3; y < 2 * r->height / 3; ++y) {
      for (int x = r->width / 3; x < 2 * r->width / 3; ++x) {
        // Texels are four bytes each in rows of kSize, and + 3 picks the alpha byte. The
        // comparison adds 1 for each texel with an alpha above 200.
        opaque += px[(static_cast<size_t>(y0 + y) * Atlas::kSize + static_cast<size_t>(x0 + x)) * 4 + 3] > 200;
      }
    }
    EXPECT_GT(opaque, 0) << name;
    // The glow and the dot are left out of the corner check.
    if (std::string(name) != "glow" && std::string(name) != "dot") {
      EXPECT_EQ(px[(static_cast<size_t>(y0) * Atlas::kSize + static_cast<size_t>(x0)) * 4 + 3], 0) << name;
    }
  }
  // Stage icons past the drawn ones repeat; unknown names are unknown.
  EXPECT_EQ(atlas_->Sprite("icon_stage_9")->uv0, atlas_->Sprite("icon_stage_2")->uv0);
  // Seven stage icons are drawn, 0 to 6, so 9 repeats 9 - 7 = 2. The repeat works on numbers;
  // another suffix makes the name unknown.
  EXPECT_EQ(atlas_->Sprite("icon_stage_x"), nullptr);
  EXPECT_EQ(atlas_->Sprite("nothing"), nullptr);
}

TEST_F(AtlasTest, GlyphsHaveMetricsAndMissingOnesFallBack) {
  ASSERT_TRUE(ok_) << error_;
  const Glyph& a = atlas_->GlyphFor('A');
  EXPECT_TRUE(a.present);
  EXPECT_GT(a.advance, 10.f);
  EXPECT_GT(a.y1, a.y0);
  EXPECT_GT(atlas_->GlyphFor('W').advance, atlas_->GlyphFor('i').advance);
  EXPECT_EQ(atlas_->GlyphFor(' ').region.width, 0);  // advance only
  EXPECT_GT(atlas_->GlyphFor(' ').advance, 0.f);
  EXPECT_TRUE(atlas_->GlyphFor(0x20AC).present);  // euro sign
  // The addresses are compared: two missing characters share one glyph object, not two equal
  // copies.
  EXPECT_EQ(&atlas_->GlyphFor(0x4E00), &atlas_->GlyphFor(0x4E01));  // both fall back to '?'
}

// A deferred atlas is the same atlas, drawn piece by piece: a sprite or glyph
// is drawn whole when first named (and its rows reported once for upload),
// the rest by DrawAhead; named or drawn ahead, every texel, place and metric
// ends as Build makes them.
TEST_F(AtlasTest, DeferredAtlasDrawsWhatIsNamedAndEndsAsTheWholeOne) {
  ASSERT_TRUE(ok_) << error_;
  // BuildDeferred takes the font as bytes in memory. They are kept outside the loop below and so
  // outlive both deferred atlases.
  std::vector<uint8_t> font;
  {
    std::FILE* f = std::fopen(EH_FONT_PATH, "rb");
    ASSERT_NE(f, nullptr);
    uint8_t buffer[16384];
    // Ends when fread returns 0, at the end of the file or on an error.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) font.insert(font.end(), buffer, buffer + n);
    std::fclose(f);
  }
  // Reads the alpha at the centre of a region, which tells whether the piece has been drawn there.
  // The region is passed in so that a test can look without naming the piece in the deferred
  // atlas.
  const auto alphaAt = [](const Atlas& a, const AtlasRegion& r) {
    const int x = static_cast<int>(r.uv0.x * Atlas::kSize) + r.width / 2;
    const int y = static_cast<int>(r.uv0.y * Atlas::kSize) + r.height / 2;
    return a.pixels()[(static_cast<size_t>(y) * Atlas::kSize + static_cast<size_t>(x)) * 4 + 3];
  };
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "every piece named" : "drawn ahead");
    // New for each way of drawing, so both start from an atlas with nothing but the white texel.
    Atlas lazy;
    std::string error;
    ASSERT_TRUE(lazy.BuildDeferred(font.data(), font.size(), "DejaVuSans", &error)) << error;
    // Only the white texel, which untextured geometry samples without naming it.
    const AtlasRegion white = *atlas_->Sprite("white");
    EXPECT_EQ(alphaAt(lazy, white), 255);
    EXPECT_TRUE(lazy.blankBeyondDrawnRows());
    // The rows come as the first and one past the last. Taking them also resets the record, so the
    // next call reports just what was drawn since.
    EXPECT_EQ(lazy.TakeDrawnRows(), std::make_pair(static_cast<int>(white.uv0.y * Atlas::kSize),
                                                   static_cast<int>(white.uv0.y * Atlas::kSize) + white.height));
    EXPECT_FALSE(lazy.blankBeyondDrawnRows()) << "its rows were taken";
    const AtlasRegion coin = *atlas_->Sprite("coin");
    // The place is settled before the piece is drawn, and this call is what draws the coin.
    EXPECT_EQ(lazy.Sprite("coin")->uv0, coin.uv0);
    const auto [first, end] = lazy.TakeDrawnRows();
    EXPECT_EQ(first, static_cast<int>(coin.uv0.y * Atlas::kSize));
    EXPECT_EQ(end, first + coin.height);
    EXPECT_EQ(alphaAt(lazy, coin), alphaAt(*atlas_, coin));
    // The region comes from the finished atlas, because asking the deferred one for it would draw
    // the hand.
    EXPECT_EQ(alphaAt(lazy, *atlas_->Sprite("hand")), 0) << "not named, not drawn";
    if (named) {
      // The lookups are made for their side effect, the drawing; listing the names alone draws
      // nothing.
      for (const std::string& name : lazy.SpriteNames()) ASSERT_NE(lazy.Sprite(name), nullptr);
      // The glyphs are thrown away too. The range takes in characters that the font may lack,
      // which must do no harm.
      for (uint32_t cp = 0; cp < 0x3000; ++cp) (void)lazy.GlyphFor(cp);
      EXPECT_FALSE(lazy.DrawAhead(1)) << "everything was named";
    } else {
      // The limit turns a DrawAhead that does not finish into a failed test instead of a hang.
      int calls = 0;
      while (lazy.DrawAhead(7)) ASSERT_LT(++calls, 100000);
    }
    EXPECT_TRUE(lazy.pixels() == atlas_->pixels());
    EXPECT_TRUE(lazy.ToBytes() == atlas_->ToBytes()) << "places and metrics";
  }
}

TEST(Utf8, DecodesAndSurvivesBadBytes) {
  // The bytes are 'a', then characters of two, three and four bytes, then 0xFF, which cannot occur
  // in UTF-8, and a three-byte character cut off after two. The last two each give one 0xFFFD, so
  // the cut-off pair is not counted twice.
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82";
  // NextCodepoint moves the index itself and must advance on bad bytes as well, or the loop would
  // not end.
  size_t i = 0;
  std::vector<uint32_t> cps;
  while (i < s.size()) cps.push_back(NextCodepoint(s, &i));
  const std::vector<uint32_t> want = {'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD};
  EXPECT_EQ(cps, want);
}

TEST_F(AtlasTest, TextLayoutAlignsAndWraps) {
  ASSERT_TRUE(ok_) << error_;
  struct Box {
    // The limits start inside out, so the first quad sets all four. Without a glyph they stay that
    // way, so only the count means something for an empty text.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int glyphs = 0;
  };
  // Returns the box around the quads and passes the number of lines out through the pointer.
  auto layout = [&](const std::string& text, const Vec4& rect, TextAnchor anchor, int* lines) {
    Box b;
    *lines = LayoutText(*atlas_, text, 48.f, rect, anchor, [&](const GlyphQuad& q) {
      b.minX = std::min(b.minX, q.p0.x);
      b.maxX = std::max(b.maxX, q.p1.x);
      b.minY = std::min(b.minY, q.p0.y);
      b.maxY = std::max(b.maxY, q.p1.y);
      ++b.glyphs;
    });
    return b;
  };
  // The rectangle is x, y, width, height: it covers x from 100 to 700 and y from 100 to 300, with
  // its centre at (400, 200).
  const Vec4 rect(100.f, 100.f, 600.f, 200.f);
  int lines = 0;
  const Box left = layout("HUD", rect, TextAnchor::MiddleLeft, &lines);
  const Box centre = layout("HUD", rect, TextAnchor::MiddleCenter, &lines);
  const Box right = layout("HUD", rect, TextAnchor::MiddleRight, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(centre.glyphs, 3);
  // The tolerance leaves room for the padding of the quads and the space beside the letters.
  EXPECT_NEAR(left.minX, 100.f, 8.f);
  EXPECT_NEAR(right.maxX, 700.f, 8.f);
  EXPECT_NEAR((centre.minX + centre.maxX) * 0.5f, 400.f, 8.f);
  EXPECT_NEAR((centre.minY + centre.maxY) * 0.5f, 200.f, 10.f);
  const Box upper = layout("HUD", rect, TextAnchor::UpperCenter, &lines);
  const Box lower = layout("HUD", rect, TextAnchor::LowerCenter, &lines);
  // y grows upwards, so text at the top has the larger values.
  EXPECT_GT(upper.minY, centre.minY);
  EXPECT_LT(lower.minY, centre.minY);
  EXPECT_LE(upper.maxY, 300.f + 1.f);
  EXPECT_GE(lower.minY, 100.f - 12.f);  // descenders may reach a little below

  // Long text wraps at spaces inside the width; '\n' always breaks.
  const Box wrapped = layout("Tap and swipe to feed the Black Hole", Vec4(0, 0, 400, 400), TextAnchor::UpperLeft, &lines);
  // At least two lines and not an exact number, since the break points depend on the font's
  // widths.
  EXPECT_GE(lines, 2);
  EXPECT_LE(wrapped.maxX, 400.f + 1.f);
  layout("one\ntwo", rect, TextAnchor::MiddleCenter, &lines);
  EXPECT_EQ(lines, 2);
  // Spaces draw nothing; an empty text nothing at all.
  EXPECT_EQ(layout("a b", rect, TextAnchor::MiddleCenter, &lines).glyphs, 2);
  EXPECT_EQ(layout("", rect, TextAnchor::MiddleCenter, &lines).glyphs, 0);
}

// The interface kit measures text without the font file: its table and
// metrics are the font's, and its boxes hold what the renderer draws.
TEST_F(AtlasTest, TheKitsTextBoxesMatchTheDrawnText) {
  ASSERT_TRUE(ok_) << error_;
  // Symbols outside Latin-1, and 0x4E00, for which the atlas falls back to '?'; the kit's table
  // must fall back to the same width.
  std::vector<uint32_t> codepoints = {0x2026u, 0x20ACu, 0x2022u, 0x2190u, 0x2192u, 0x2191u, 0x2193u, 0x2605u, 0x4E00u};
  for (uint32_t cp = 32; cp < 256; ++cp) {
    // Leaves out 127 to 159, the control characters, which have no drawn form.
    if (cp < 127 || cp >= 160) codepoints.push_back(cp);
  }
  for (uint32_t cp : codepoints) {
    // The kit's widths are for a text size of 1, while the atlas holds pixels at its bake size, so
    // those are divided by it.
    EXPECT_NEAR(FontAdvance(cp), atlas_->GlyphFor(cp).advance / Atlas::kBakePixels, 1e-4f) << cp;
  }
  // The descent is negative, so subtracting it gives the full height. The kit's ascent and descent
  // are fractions of that height and differ by 1.
  const float height = atlas_->ascent() - atlas_->descent();
  EXPECT_NEAR(kFontAscent, atlas_->ascent() / height, 1e-4f);
  EXPECT_NEAR(kFontDescent, atlas_->descent() / height, 1e-4f);
  EXPECT_NEAR(kFontLineGap, atlas_->lineGap() / height, 1e-4f);

  struct Case {
    const char* text;
    Vec4 rect;
    TextAnchor anchor;
  };
  // The first case has a rectangle without size, so the text is centred on a point and must not be
  // limited to its width of 0. The others cover wrapping, a forced break and three alignments.
  const Case cases[] = {
      {"+1.23K$", Vec4(0, 0, 0, 0), TextAnchor::MiddleCenter},
      {"LVL 12", Vec4(100, 100, 300, 80), TextAnchor::MiddleRight},
      {"Tap and swipe to feed the Black Hole", Vec4(0, 0, 400, 400), TextAnchor::UpperLeft},
      {"BOSS FIGHT!\nTap the upper half of the screen", Vec4(50, 20, 1000, 300), TextAnchor::MiddleCenter},
      {"While you were away\n12.5K$", Vec4(0, 0, 800, 300), TextAnchor::LowerCenter},
  };
  for (const Case& c : cases) {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    LayoutText(*atlas_, c.text, 48.f, c.rect, c.anchor, [&](const GlyphQuad& q) {
      // Distance-field quads carry a padding of 6 baked pixels around the ink.
      const float pad = 6.f * 48.f / Atlas::kBakePixels;
      // The padding is added at the low edge and taken off at the high one, which brings the quad
      // in to the ink.
      minX = std::min(minX, q.p0.x + pad);
      maxX = std::max(maxX, q.p1.x - pad);
      minY = std::min(minY, q.p0.y + pad);
      maxY = std::max(maxY, q.p1.y - pad);
    });
    const Vec4 box = TextBox(c.text, 48.f, c.rect, c.anchor);
    // The box must contain the ink, give or take one unit for rounding.
    EXPECT_LE(box.x, minX + 1.f) << c.text;
    EXPECT_GE(box.x + box.z, maxX - 1.f) << c.text;
    EXPECT_NEAR(box.x, minX, 6.f) << c.text;  // a side bearing at most
    EXPECT_NEAR(box.x + box.z, maxX, 6.f) << c.text;
    // The height is checked for containment only: a line keeps room for ascent and descent even
    // when its letters do not fill it, so the box may be taller than the ink.
    EXPECT_LE(box.y, minY + 1.f) << c.text;
    EXPECT_GE(box.y + box.w, maxY - 1.f) << c.text;
  }
}

}  // namespace
}  // namespace eh::gl
