// The interface batch: every visible graphic as atlas quads (rounded boxes as
// nine slices of the circle sprite) and text as distance-field glyphs.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "backends/gl/renderer_impl.h"
#include "backends/gl/text_layout.h"

namespace eh::gl {

// Corners go p0, (p1.x, p0.y), p1, (p0.x, p1.y), and the two triangles share the diagonal from p0
// to p1. l0 and l1 say where the quad lies within its whole graphic, from 0 to 1, which lets a
// partial fill run across several quads.
void Renderer::Impl::PushQuad(Stream<UIVertex>& s, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec2 l0, Vec2 l1,
                              const Color& c, uint8_t mode, uint8_t fillMethod, uint8_t fill, uint8_t soft) {
  auto& chunk = s.Reserve(4);
  // Indices count from the start of the chunk, so the base has to be read after Reserve has picked
  // the chunk and before the vertices go in.
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  UIVertex v{};
  v.r = ToByte(c.r);
  v.g = ToByte(c.g);
  v.b = ToByte(c.b);
  v.a = ToByte(c.a);
  v.mode = mode;
  v.fillMethod = fillMethod;
  v.fillAmount = fill;
  v.soft = soft;
  const Vec2 ps[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
  const Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  const Vec2 ls[4] = {l0, {l1.x, l0.y}, l1, {l0.x, l1.y}};
  for (int i = 0; i < 4; ++i) {
    v.x = ps[i].x;
    v.y = ps[i].y;
    v.z = 0.f;
    v.u = uvs[i].x;
    v.v = uvs[i].y;
    v.lu = ToUnorm16(ls[i].x);
    v.lv = ToUnorm16(ls[i].y);
    chunk.vertices.push_back(v);
  }
  const uint16_t q[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                         base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
  chunk.indices.insert(chunk.indices.end(), q, q + 6);
}

void Renderer::Impl::AddText(Stream<UIVertex>& s, const Text& text, const Vec4& rect, float pixelsPerUnit) {
  const Color c = text.EffectiveColor();
  // 0.003 is less than one step of an 8-bit alpha (1/255, about 0.0039), so nothing visible is
  // dropped.
  if (c.a <= 0.003f || text.text.empty()) return;
  const float size = text.fontSize * pixelsPerUnit;
  // Half a pixel of distance-field softness at this size (a baked pixel spans 128/6 levels).
  const float bakedPerPixel = Atlas::kBakePixels / std::max(size, 1.f);
  // At size 28 a screen pixel covers 56 / 28 = 2 baked pixels: 2 * 21.33 * 0.7 is about 29.9,
  // stored as 29. The clamp keeps tiny text at or below 114 and huge text at or above 2.
  const uint8_t soft = static_cast<uint8_t>(Clamp(bakedPerPixel * (128.f / 6.f) / 255.f * 0.7f, 0.01f, 0.45f) * 255.f);
  const uint8_t mode = text.bold ? 2 : 1;
  // Draws the icon, if there is one, and returns the room left beside it, so it has to come before
  // the layout.
  const Vec4 room = AddLeadingSprite(text, rect, size, c);
  LayoutText(atlas, text.text, size, room, text.alignment, [&](const GlyphQuad& q) {
    PushQuad(s, q.p0, q.p1, q.uv0, q.uv1, Vec2(0.f), Vec2(0.f), c, mode, 0, 255, soft);
  });
}

void Renderer::Impl::AddImage(const Image& img, const Vec4& rect, float canvasScale) {
  const Color c = img.EffectiveColor();
  if (c.a <= 0.003f || rect.z <= 0.f || rect.w <= 0.f) return;
  const uint8_t method = static_cast<uint8_t>(img.fillMethod);
  const uint8_t fill = img.fillMethod == Image::FillMethod::None ? 255 : ToByte(img.fillAmount);
  if (img.fillMethod != Image::FillMethod::None && img.fillAmount <= 0.f) return;
  const Vec2 p0(rect.x, rect.y), p1(rect.x + rect.z, rect.y + rect.w);
  std::string_view name = img.sprite;
  const AtlasRegion* r = nullptr;
  bool rounded = name == "rounded" || name == "panel" || name == "button" || name == "bar";
  if (!rounded && !name.empty()) {
    r = atlas.Sprite(name);
    if (!r) {
      // An unknown name still shows, as a rounded box, and is noted once however many frames ask
      // for it.
      rounded = true;
      if (std::find(unknownSprites.begin(), unknownSprites.end(), name) == unknownSprites.end()) {
        unknownSprites.emplace_back(name);
      }
    }
  }
  if (rounded) {
    // Nine slices of the circle sprite: quarter circles at the corners, the rest stretched.
    const AtlasRegion* circle = atlas.Sprite("circle");
    // Capped at half of each side so that opposite corners can't overlap: at scale 1 a 40 by 200
    // box gets radius 20, not 36.
    const float radius = std::min({rect.z * 0.5f, rect.w * 0.5f, 36.f * canvasScale});
    const Vec2 cm = (circle->uv0 + circle->uv1) * 0.5f;
    const float xs[4] = {p0.x, p0.x + radius, p1.x - radius, p1.x};
    const float ys[4] = {p0.y, p0.y + radius, p1.y - radius, p1.y};
    // The middle column starts and ends at the circle's centre, so it stretches one solid spot.
    const float us[4] = {circle->uv0.x, cm.x, cm.x, circle->uv1.x};
    const float vs[4] = {circle->uv0.y, cm.y, cm.y, circle->uv1.y};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // When the radius is half a side, the middle slices have no extent and are skipped.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        // Measured over the whole box: with width 100 and radius 20 the middle column runs from
        // 0.2 to 0.8, so a fill crosses the slices as one.
        const Vec2 l0((xs[i] - p0.x) / rect.z, (ys[j] - p0.y) / rect.w);
        const Vec2 l1((xs[i + 1] - p0.x) / rect.z, (ys[j + 1] - p0.y) / rect.w);
        PushQuad(hud, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, l0, l1, c, 0,
                 method, fill, 0);
      }
    }
    return;
  }
  Vec2 uv0, uv1;
  if (r) {
    // Half a texel in, so bilinear filtering never reaches a neighbour.
    const Vec2 inset = Vec2(0.5f / Atlas::kSize);
    uv0 = r->uv0 + inset;
    uv1 = r->uv1 - inset;
  } else {
    // Both corners on one white texel, so the colour alone shows.
    uv0 = uv1 = atlas.whiteUv();
  }
  PushQuad(hud, p0, p1, uv0, uv1, Vec2(0.f), Vec2(1.f), c, 0, method, fill, 0);
}

void Renderer::Impl::CollectHud(Engine& engine, int width, int height) {
  engine.ui().CollectGraphics(graphics);
  const CanvasMapping map = MapCanvas(width, height);
  // Goes before the loop, since quads keep the order in which they are pushed and the effects
  // belong under the graphics.
  AddScreenEffects(engine.effects(), width, height, map.scale);
  for (Graphic* g : graphics) {
    const UIRect* rect = g->GetComponent<UIRect>();
    if (!rect) continue;
    Vec4 r = rect->ScreenRect(width, height);
    const Vec2 shift = rect->DrawOffset() * map.scale;
    r.x += shift.x;
    r.y += shift.y;
    if (auto* img = dynamic_cast<Image*>(g)) {
      AddImage(*img, r, map.scale);
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      // Text takes the vertical scale of its transform through its font size. The sign is dropped
      // for mirrored transforms, and a scale of zero counts as 1.
      const float popped = std::fabs(g->transform().lossyScale().y);
      AddText(hud, *txt, r, map.scale * (popped > 0.f ? popped : 1.f));
    }
    ++stats->graphics;
  }
}

}  // namespace eh::gl
