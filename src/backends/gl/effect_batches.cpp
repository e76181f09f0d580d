// The looks that change nothing in play: touch ripples and screen flashes as
// interface quads under every graphic, pops as glows and sparks in the world's
// additive batch. They ride on batches that are drawn anyway, so they cost no
// draw call of their own once the field has any light on it.
#include <algorithm>
#include <cmath>

#include "backends/gl/renderer_impl.h"
#include "backends/gl/text_layout.h"

namespace eh::gl {

namespace {

constexpr float kTwoPi = 6.28318531f;

float EaseOut(float t) { return 1.f - (1.f - t) * (1.f - t); }

// A well-mixed number in [0, 1) from an effect's seed and an index.
float Hash01(uint32_t seed, uint32_t i) {
  uint32_t h = seed ^ (i * 0x9e3779b9u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 16777216.f;
}

}  // namespace

void Renderer::Impl::AddScreenEffects(const Effects& fx, int width, int height, float canvasScale) {
  const AtlasRegion* ring = atlas.Sprite("ring");
  const Vec2 white = atlas.whiteUv();
  for (const Effects::Effect& e : fx.live()) {
    const float t = e.Progress();
    if (e.kind == Effects::Kind::Flash) {
      Color c = e.color;
      c.a *= (1.f - t) * (1.f - t);
      PushQuad(hud, Vec2(0.f), Vec2(static_cast<float>(width), static_cast<float>(height)), white, white, Vec2(0.f),
               Vec2(1.f), c, 0, 0, 255, 0);
    } else if (e.kind == Effects::Kind::Ripple && ring) {
      // Two rings, the second a little behind the first, spreading and fading.
      const Vec2 centre(e.position.x, e.position.y);
      for (int k = 0; k < 2; ++k) {
        const float u = Clamp01((t - 0.18f * static_cast<float>(k)) / (1.f - 0.18f * static_cast<float>(k)));
        if (u <= 0.f || u >= 1.f) continue;
        // The ring sprite's circle spans 0.8 of its square.
        const float half = e.size * canvasScale * (0.2f + 0.8f * EaseOut(u)) / 0.8f;
        Color c = e.color;
        c.a *= (1.f - u) * (k == 0 ? 1.f : 0.6f);
        PushQuad(hud, centre - Vec2(half), centre + Vec2(half), ring->uv0, ring->uv1, Vec2(0.f), Vec2(1.f), c, 0, 0,
                 255, 0);
      }
    }
  }
}

void Renderer::Impl::AddWorldEffects(const Effects& fx) {
  const AtlasRegion* glow = atlas.Sprite("glow");
  const AtlasRegion* dot = atlas.Sprite("dot");
  if (!glow || !dot) return;
  for (const Effects::Effect& e : fx.live()) {
    if (e.kind == Effects::Kind::Pop) AddPop(e, *glow, *dot);
  }
}

void Renderer::Impl::AddPop(const Effects::Effect& e, const AtlasRegion& glow, const AtlasRegion& dot) {
  const float t = e.Progress();
  // Never smaller than reads on a phone, however small what died.
  const float r = std::max(e.size, halfH * 0.035f);
  const float fade = (1.f - t) * (1.f - t);
  // A white-hot core that shrinks fast, inside a coloured burst that spreads.
  Color burst = e.color;
  burst.a = 0.9f * fade;
  AddBillboard(batches[kAdditive], e.position, r * (1.6f + 2.4f * EaseOut(t)), glow, burst);
  if (t < 0.35f) {
    const float k = 1.f - t / 0.35f;
    AddBillboard(batches[kAdditive], e.position, r * (0.8f + 0.8f * k), glow, Color(1.f, 1.f, 1.f, k));
  }
  // Sparks fly out across the view's plane, as small points whatever the size
  // of what died (a boss's would otherwise be blots across the field).
  const int sparks = lowQuality ? 5 : 10;
  const float sparkSize = Clamp(r * 0.3f, halfH * 0.006f, halfH * 0.014f);
  const float maxReach = r + halfH * 0.2f;
  for (int i = 0; i < sparks; ++i) {
    const uint32_t n = static_cast<uint32_t>(i);
    const float angle = kTwoPi * (static_cast<float>(i) + 0.7f * Hash01(e.seed, n)) / static_cast<float>(sparks);
    const float reach = std::min(r * (2.f + 2.2f * Hash01(e.seed, n + 97u)), maxReach);
    const Vec3 dir = camRight * std::cos(angle) + camUp * std::sin(angle);
    const Vec3 p = e.position + dir * (reach * EaseOut(t));
    Color c = glm::mix(e.color, Color(1.f), 0.5f);
    c.a = fade;
    AddBillboard(batches[kAdditive], p, sparkSize * (1.f - 0.6f * t), dot, c);
  }
}

Vec4 Renderer::Impl::AddLeadingSprite(const Text& text, const Vec4& rect, float size, const Color& c) {
  const AtlasRegion* icon = text.leadingSprite.empty() ? nullptr : atlas.Sprite(text.leadingSprite);
  if (!icon || !atlas.hasFont()) return rect;
  const TextMetrics m = MetricsFor(atlas, size);
  const float textWidth = MeasureRun(atlas, text.text, 0, text.text.size(), m.scale);
  const float side = size * 0.9f, gap = size * 0.2f, lead = side + gap;
  const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  float left = rect.x;  // where the icon starts
  if (column == 1) left = rect.x + (rect.z - textWidth - lead) * 0.5f;
  if (column == 2) left = rect.x + rect.z - textWidth - lead;
  float middle = rect.y + rect.w * 0.5f;
  if (row == 0) middle = rect.y + rect.w - m.lineHeight * 0.5f;
  if (row == 2) middle = rect.y + m.lineHeight * 0.5f;
  const Vec2 inset(0.5f / Atlas::kSize);
  PushQuad(hud, Vec2(left, middle - side * 0.5f), Vec2(left + side, middle + side * 0.5f), icon->uv0 + inset,
           icon->uv1 - inset, Vec2(0.f), Vec2(1.f), Color(1.f, 1.f, 1.f, c.a), 0, 0, 255, 0);
  // The text keeps its alignment in what is left beside the icon.
  Vec4 out = rect;
  if (column == 0) out.x += lead, out.z -= lead;
  if (column == 1) out.x += lead * 0.5f;
  return out;
}

}  // namespace eh::gl
