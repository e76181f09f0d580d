// The interface's sprites, drawn as signed distances in each sprite's unit
// square: symbols in white (the interface tints them), the coin, the hand,
// badges and the stage planets in colour.
#include "backends/gl/sprite_art.h"

#include <algorithm>
#include <cmath>

namespace eh::gl {

namespace {

// Computes one pixel of a sprite from formulas alone: a kind and a point go in, a colour with
// straight (not premultiplied) alpha comes out. SpritePixel is the entry; it draws some kinds
// itself, sends others through Badge or StageIcon, and passes the rest to SymbolPixel, which hands
// what it does not know to ControlPixel. Shapes are signed distances, joined with min and cut with
// the max of a negated distance; Cover turns the result into alpha and Over stacks the coloured
// layers. Pixels do not depend on each other, so they can be computed in any order; the only thing
// kept is the name table of SpriteDefs.
constexpr float kPi = 3.14159265358979f;

// Signed distances (negative inside) in a sprite's unit square, y up.
float SdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the full half-size with the rounding included: the box is first shrunk by `round`,
// then grown back by it. `round` must therefore not exceed the smaller half-size, or the shape no
// longer has the size asked for.
float SdBox(Vec2 p, Vec2 c, Vec2 half, float round) {
  const Vec2 d = glm::abs(p - c) - half + Vec2(round);
  return glm::length(glm::max(d, Vec2(0.f))) + std::min(std::max(d.x, d.y), 0.f) - round;
}
// A capsule: the distance to the nearest point of the segment, less the radius, so the ends are
// round and reach `r` past a and b. The two points must differ, since equal ones divide zero by
// zero.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
float SdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Exact enough for icons: the max of the three edge half-planes.
  auto edge = [&](Vec2 e0, Vec2 e1) {
    // This normal points to the right of the edge's direction, which is outwards only when the
    // corners run counter-clockwise.
    const Vec2 n = glm::normalize(Vec2(e1.y - e0.y, e0.x - e1.x));
    return glm::dot(p - e0, n);
  };
  // The sign of the cross product tells the winding and flips the edges of a clockwise triangle,
  // so callers may list corners in either order. The arrow's head gives +0.23 and keeps its signs;
  // the play symbol gives -0.33 and is flipped.
  const float s = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0 ? 1.f : -1.f;
  return std::max({edge(a, b) * s, edge(b, c) * s, edge(c, a) * s});
}

// Coverage of a shape edge with an anti-aliasing band of `aa` units.
float Cover(float d, float aa) { return Clamp01(0.5f - d / aa); }

// Paints `top` over `under`.
Rgba Over(Rgba under, Vec3 rgb, float a) {
  // Half-opaque paint over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75; `mix` then weighs the
  // colours 0.5 to 0.25 and divides by 0.75, so the top counts for two thirds.
  const float outA = a + under.a * (1.f - a);
  // Avoids the division by zero in `mix` when neither layer covers the pixel.
  if (outA <= 0.f) return {0, 0, 0, 0};
  auto mix = [&](float top, float low) { return (top * a + low * under.a * (1.f - a)) / outA; };
  return {mix(rgb.r, under.r), mix(rgb.g, under.g), mix(rgb.b, under.b), outA};
}

// kStage0 to kStage6 must stay consecutive and in order, because SpritePixel gets the stage number
// by subtracting kStage0. A new kind needs a case in one of the three switches, or it comes out
// fully transparent.
enum SpriteKind {
  kWhite, kCircle, kGlow, kDot, kCoin, kHand, kRingIcon, kStar, kPlanet, kSkull, kLock, kArrow,
  kBolt, kDollar, kGear, kCheck, kCross, kAlien, kClock, kVibrate, kQuality, kPlay,
  kIconSize, kIconDamage, kIconCash, kStage0, kStage1, kStage2, kStage3, kStage4, kStage5, kStage6,
  kHandLeft, kHandDown
};


// A white symbol on a coloured round badge.
Rgba Badge(Vec2 p, float aa, Vec3 colour, int symbol) {
  Rgba out{1, 1, 1, 0};
  // The darker disc is the rim. The inner disc sits 0.02 higher, which leaves a rim of 0.07 at the
  // bottom and 0.03 at the top, like a raised button.
  out = Over(out, colour * 0.6f, Cover(SdCircle(p, {0.5f, 0.5f}, 0.48f), aa));
  out = Over(out, colour, Cover(SdCircle(p, {0.5f, 0.52f}, 0.43f), aa));
  // Fits the symbol into the middle 72% of the badge: p = 0.14 maps to 0 and p = 0.86 to 1.
  // Distances grow by the same factor, so `aa` is divided by it too and the edge stays as soft as
  // the badge's own.
  const Vec2 q = (p - Vec2(0.5f)) / 0.72f + Vec2(0.5f);
  // Only the alpha is used. `symbol` must not be a badge kind that leads back to itself, or the
  // recursion would not end.
  const Rgba sym = SpritePixel(symbol, q, aa / 0.72f);
  return Over(out, Vec3(1.f), sym.a);
}

// Stage icons: the kind of world each stage is, as a small coloured planet.
Rgba StageIcon(Vec2 p, float aa, int stage) {
  struct Look {
    Vec3 body, band;
    bool ring, bands, glow;
  };
  const Look looks[7] = {
      {{0.62f, 0.63f, 0.66f}, {0.4f, 0.4f, 0.43f}, false, false, false},  // moon
      {{0.2f, 0.45f, 0.9f}, {0.3f, 0.75f, 0.35f}, false, false, false},   // blue world
      {{0.95f, 0.55f, 0.2f}, {0.7f, 0.33f, 0.12f}, false, true, false},   // gas giant
      {{0.93f, 0.83f, 0.6f}, {0.85f, 0.78f, 0.95f}, true, false, false},  // ringed
      {{0.75f, 0.9f, 1.f}, {0.5f, 0.75f, 0.98f}, false, true, false},     // ice
      {{1.f, 0.8f, 0.25f}, {1.f, 0.55f, 0.1f}, false, false, true},       // star
      {{0.6f, 0.35f, 0.95f}, {0.95f, 0.5f, 0.8f}, true, false, true},     // galaxy
  };
  // The second modulo brings a negative remainder back into the table: -1 gives 6.
  const Look& l = looks[((stage % 7) + 7) % 7];
  const Vec2 c(0.5f);
  Rgba out{1, 1, 1, 0};
  if (l.glow) {
    // The halo fades linearly from 0.6 at the centre to nothing at distance 0.5, so it ends at the
    // sides of the square. It is painted first, so the body covers its bright middle.
    const float r = glm::length(p - c) * 2.f;
    out = Over(out, l.band, r < 1.f ? 0.6f * (1.f - r) : 0.f);
  }
  // A ringed body is smaller to leave room for the ring, which reaches 0.44 from the centre.
  const float radius = l.ring ? 0.26f : 0.34f;
  const float body = SdCircle(p, c, radius);
  const Vec2 q = p - c;
  // Turns the point by about 26 degrees and stretches y by 3, so a plain circle of radius 0.4 in
  // `rq` shows as a tilted ellipse with half-axes 0.4 and about 0.13.
  const Vec2 rq(q.x * 0.9f + q.y * 0.44f, (-q.x * 0.44f + q.y * 0.9f) * 3.f);
  const float ring = std::fabs(glm::length(rq) - 0.4f) - 0.04f;
  // The upper half of the ring goes under the body and the lower half, further down, over it; this
  // order makes the ring pass around the planet.
  if (l.ring) out = Over(out, l.band, rq.y > 0.f ? Cover(ring, aa) : 0.f);
  Vec3 col = l.body;
  // Stripes repeat every 2 * pi / 40, about 0.16 units. The surface marks only choose the colour,
  // so their edges are hard; the outline gets its soft edge from the body's coverage.
  if (l.bands && std::sin(q.y * 40.f) > 0.3f) col = l.band;
  if (!l.bands && !l.glow && stage % 7 == 1 && std::sin(q.x * 18.f + std::sin(q.y * 14.f) * 2.f) > 0.4f) col = l.band;
  if (stage % 7 == 0 && (SdCircle(p, {0.4f, 0.58f}, 0.07f) < 0.f || SdCircle(p, {0.6f, 0.42f}, 0.05f) < 0.f)) col = l.band;
  out = Over(out, col, Cover(body, aa));
  // Shade the lower right like a lit sphere.
  const float shade = Clamp01(glm::dot(glm::normalize(q + Vec2(1e-4f)), glm::normalize(Vec2(1.f, -1.f))) * glm::length(q) / radius);
  // `shade` grows from 0 at the centre to 1 at the lower right rim and is clamped to 0 on the
  // upper left side. At full strength a channel of 0.6 drops to 0.39. The tiny offset added to `q`
  // keeps the exact centre from normalising a zero vector.
  out = Over(out, Vec3(0.f), Cover(body, aa) * 0.35f * shade);
  if (l.ring) out = Over(out, l.band, rq.y <= 0.f ? Cover(ring, aa) : 0.f);
  return out;
}

// Declared ahead because SymbolPixel falls back to it for kinds it does not draw.
Rgba ControlPixel(int kind, Vec2 p, float aa);

// White symbols (icons the interface tints).
Rgba SymbolPixel(int kind, Vec2 p, float aa) {
  switch (kind) {
    // The absolute value of a circle's distance less 0.07 leaves a band, here from radius 0.33 to
    // 0.47. Other outlines below use the same trick.
    case kRingIcon: return {1, 1, 1, Cover(std::fabs(SdCircle(p, {0.5f, 0.5f}, 0.4f)) - 0.07f, aa)};
    case kStar: {
      const Vec2 q = p - Vec2(0.5f);
      const float a = std::atan2(q.y, q.x) + 0.5f * kPi;
      // Folds the angle into one of five equal sectors, with k = 0 on the middle of a point. The
      // added 20 * pi is exactly 50 sectors and leaves the remainder alone; the quarter turn in
      // `a` puts one point straight up.
      const float k = std::fmod(std::fabs(a) + 2.f * kPi * 10.f, 2.f * kPi / 5.f) - kPi / 5.f;
      const float r = glm::length(q);
      // The outline's radius works out as 0.46 - 0.26 * t^1.6, with t from 0 to 1 across half a
      // sector: 0.46 at a tip, 0.2 in a notch.
      const float edge = 0.2f + 0.26f * std::pow(std::fabs(k) / (kPi / 5.f), 1.6f);
      return {1, 1, 1, Cover((r - (0.46f - edge + 0.2f)) * 0.8f, aa)};
    }
    case kSkull: {
      // The jaw must be joined before the cuts: the slot between the teeth lies inside it, and a
      // later min would fill the slot again.
      float d = SdCircle(p, {0.5f, 0.56f}, 0.3f);
      d = std::min(d, SdBox(p, {0.5f, 0.28f}, {0.16f, 0.1f}, 0.03f));
      d = std::max(d, -SdCircle(p, {0.39f, 0.56f}, 0.075f));
      d = std::max(d, -SdCircle(p, {0.61f, 0.56f}, 0.075f));
      d = std::max(d, -SdTriangle(p, {0.5f, 0.47f}, {0.46f, 0.4f}, {0.54f, 0.4f}));
      d = std::max(d, -SdBox(p, {0.5f, 0.24f}, {0.01f, 0.06f}, 0.f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kLock: {
      float d = SdBox(p, {0.5f, 0.36f}, {0.26f, 0.2f}, 0.05f);
      // The max with 0.56 - p.y keeps only the part of the ring above y = 0.56, which is the top
      // of the lock's body, so the shackle stands on it.
      d = std::min(d, std::max(std::fabs(SdCircle(p, {0.5f, 0.58f}, 0.16f)) - 0.05f, 0.56f - p.y));
      d = std::max(d, -SdCircle(p, {0.5f, 0.38f}, 0.05f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kArrow: {
      float d = SdTriangle(p, {0.5f, 0.88f}, {0.18f, 0.52f}, {0.82f, 0.52f});
      // The shaft reaches up to 0.55, past the head's base at 0.52, so no seam shows between them.
      d = std::min(d, SdBox(p, {0.5f, 0.33f}, {0.12f, 0.22f}, 0.02f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kBolt: {
      // The second triangle is the first turned by half a turn about the centre; they overlap
      // between y = 0.45 and 0.55.
      float d = SdTriangle(p, {0.62f, 0.92f}, {0.28f, 0.45f}, {0.55f, 0.45f});
      d = std::min(d, SdTriangle(p, {0.38f, 0.08f}, {0.45f, 0.55f}, {0.72f, 0.55f}));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kDollar: {
      const float s1 = std::fabs(SdCircle(p, {0.5f, 0.62f}, 0.14f)) - 0.05f;
      const float s2 = std::fabs(SdCircle(p, {0.5f, 0.38f}, 0.14f)) - 0.05f;
      // An S from two stacked rings: the upper one loses its lower right quarter and the lower one
      // its upper left. A distance of 1 means far outside, so min ignores that ring there. The bar
      // is added afterwards and is not cut by the gaps.
      const bool upperOpen = p.x > 0.5f && p.y < 0.66f && p.y > 0.5f;
      const bool lowerOpen = p.x < 0.5f && p.y > 0.34f && p.y < 0.5f;
      float d = std::min(upperOpen ? 1.f : s1, lowerOpen ? 1.f : s2);
      d = std::min(d, SdSegment(p, {0.5f, 0.12f}, {0.5f, 0.88f}, 0.04f));
      return {1, 1, 1, Cover(d, aa)};
    }
    default: return ControlPixel(kind, p, aa);
  }
}

// White symbols of the controls and options.
Rgba ControlPixel(int kind, Vec2 p, float aa) {
  switch (kind) {
    case kGear: {
      const Vec2 q = p - Vec2(0.5f);
      const float a = std::atan2(q.y, q.x);
      // Eight teeth: the radius jumps between 0.33 and 0.42 as the cosine passes 0.2, so each
      // tooth takes about 20 of its 45 degrees.
      const float teeth = std::cos(a * 8.f) > 0.2f ? 0.42f : 0.33f;
      float d = glm::length(q) - teeth;
      d = std::max(d, -SdCircle(p, {0.5f, 0.5f}, 0.13f));
      return {1, 1, 1, Cover(d, aa * 2.f)};
    }
    case kCheck: {
      float d = SdSegment(p, {0.2f, 0.5f}, {0.42f, 0.28f}, 0.07f);
      d = std::min(d, SdSegment(p, {0.42f, 0.28f}, {0.82f, 0.74f}, 0.07f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kCross: {
      float d = SdSegment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.07f);
      d = std::min(d, SdSegment(p, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.07f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kAlien: {
      float d = SdCircle(p, {0.5f, 0.55f}, 0.3f);
      d = std::min(d, SdBox(p, {0.5f, 0.3f}, {0.17f, 0.14f}, 0.1f));
      // The eyes are holes, so whatever lies behind the icon shows through them.
      d = std::max(d, -SdBox(p, {0.38f, 0.52f}, {0.08f, 0.045f}, 0.04f));
      d = std::max(d, -SdBox(p, {0.62f, 0.52f}, {0.08f, 0.045f}, 0.04f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kClock: {
      float d = std::fabs(SdCircle(p, {0.5f, 0.5f}, 0.38f)) - 0.05f;
      d = std::min(d, SdSegment(p, {0.5f, 0.5f}, {0.5f, 0.76f}, 0.04f));
      d = std::min(d, SdSegment(p, {0.5f, 0.5f}, {0.68f, 0.42f}, 0.04f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kVibrate: {
      float d = SdBox(p, {0.5f, 0.5f}, {0.15f, 0.3f}, 0.04f);
      d = std::max(d, -SdBox(p, {0.5f, 0.52f}, {0.1f, 0.2f}, 0.01f));
      d = std::min(d, SdSegment(p, {0.22f, 0.38f}, {0.22f, 0.62f}, 0.03f));
      d = std::min(d, SdSegment(p, {0.78f, 0.38f}, {0.78f, 0.62f}, 0.03f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kQuality: {
      float d = SdTriangle(p, {0.12f, 0.2f}, {0.4f, 0.62f}, {0.62f, 0.2f});
      d = std::min(d, SdTriangle(p, {0.42f, 0.2f}, {0.66f, 0.52f}, {0.88f, 0.2f}));
      d = std::min(d, SdCircle(p, {0.72f, 0.74f}, 0.1f));
      return {1, 1, 1, Cover(d, aa)};
    }
    case kPlay: return {1, 1, 1, Cover(SdTriangle(p, {0.3f, 0.18f}, {0.3f, 0.82f}, {0.82f, 0.5f}), aa)};
    // The end of the chain: an unknown kind is an invisible pixel, not an error.
    default: return {1, 1, 1, 0};
  }
}

}  // namespace

// One sprite pixel at p in [0,1]², with `aa` the size of a texel.
Rgba SpritePixel(int kind, Vec2 p, float aa) {
  const Vec3 white(1.f), dark(0.15f, 0.15f, 0.2f);
  Rgba out{1, 1, 1, 0};
  switch (kind) {
    case kWhite: return {1, 1, 1, 1};
    // One texel less than the full half-width, so the soft edge ends before the side of the square
    // and is not cut off flat.
    case kCircle: return {1, 1, 1, Cover(SdCircle(p, {0.5f, 0.5f}, 0.5f - aa), aa)};
    case kGlow: {
      const float r = glm::length(p - Vec2(0.5f)) * 2.f;
      // Past the rim the base would be negative, and a fractional power of that is not a number.
      // Halfway out the alpha is about 0.22.
      const float a = r >= 1.f ? 0.f : std::pow(1.f - r, 2.2f);
      return {1, 1, 1, a};
    }
    case kDot: {
      const float r = glm::length(p - Vec2(0.5f)) * 2.f;
      // Solid up to 0.6 of the radius, then a linear fade to 0 at the rim, whatever `aa` is.
      return {1, 1, 1, Clamp01((1.f - r) * 2.5f)};
    }
    case kCoin: {
      const Vec2 c(0.5f);
      out = Over(out, {0.72f, 0.45f, 0.05f}, Cover(SdCircle(p, c, 0.49f), aa));
      out = Over(out, {1.f, 0.8f, 0.15f}, Cover(SdCircle(p, c, 0.42f), aa));
      out = Over(out, {0.93f, 0.65f, 0.08f}, Cover(std::fabs(SdCircle(p, c, 0.34f)) - 0.02f, aa));
      // "$": an S of two arcs and a bar.
      const float s1 = std::fabs(SdCircle(p, {0.5f, 0.585f}, 0.085f)) - 0.035f;
      const float s2 = std::fabs(SdCircle(p, {0.5f, 0.415f}, 0.085f)) - 0.035f;
      // The gaps follow the same scheme as kDollar, on smaller rings that fit inside the coin's
      // inner circle.
      const bool upperOpen = p.x > 0.5f && p.y < 0.6f && p.y > 0.5f;
      const bool lowerOpen = p.x < 0.5f && p.y > 0.4f && p.y < 0.5f;
      float d = std::min(upperOpen ? 1.f : s1, lowerOpen ? 1.f : s2);
      d = std::min(d, SdSegment(p, {0.5f, 0.26f}, {0.5f, 0.74f}, 0.025f));
      out = Over(out, {0.7f, 0.42f, 0.02f}, Cover(d, aa));
      return out;
    }
    case kHand: {
      // A pointing hand, index finger up, white with a dark outline.
      float d = SdBox(p, {0.52f, 0.3f}, {0.2f, 0.17f}, 0.08f);                 // palm
      d = std::min(d, SdSegment(p, {0.42f, 0.42f}, {0.42f, 0.86f}, 0.075f));  // index finger
      d = std::min(d, SdSegment(p, {0.56f, 0.44f}, {0.56f, 0.52f}, 0.07f));   // folded fingers
      d = std::min(d, SdSegment(p, {0.68f, 0.42f}, {0.68f, 0.48f}, 0.065f));
      d = std::min(d, SdSegment(p, {0.33f, 0.3f}, {0.22f, 0.42f}, 0.065f));   // thumb
      d = std::min(d, SdBox(p, {0.52f, 0.1f}, {0.16f, 0.08f}, 0.03f));        // cuff
      // One distance serves both layers: less 0.03 it is the same hand grown by that much, and the
      // white painted over it leaves a dark outline.
      out = Over(out, dark, Cover(d - 0.03f, aa));
      out = Over(out, white, Cover(d, aa));
      // This box is 0.02 smaller on each side than the cuff, so a white border remains around the
      // blue.
      out = Over(out, {0.55f, 0.75f, 1.f}, Cover(SdBox(p, {0.52f, 0.1f}, {0.14f, 0.06f}, 0.02f), aa));
      return out;
    }
    // The same hand turned: pointing left (fingertip at 0.07, 0.42), pointing down (at 0.58, 0.07).
    case kHandLeft: return SpritePixel(kHand, {p.y, 1.f - p.x}, aa);
    // The sample point is turned, not the drawing: p = (0.58, 0.07) reads the upright hand at
    // (0.42, 0.93), its fingertip. Turning keeps lengths, so `aa` passes unchanged.
    case kHandDown: return SpritePixel(kHand, {1.f - p.x, 1.f - p.y}, aa);
    case kPlanet: {
      const Vec2 c(0.5f);
      const float body = SdCircle(p, c, 0.3f);
      const Vec2 q = p - c;
      // The same tilt and squeeze as the ring in StageIcon, slightly stronger: about 28 degrees,
      // with half-axes 0.42 and 0.13.
      const Vec2 r(q.x * 0.88f + q.y * 0.47f, (-q.x * 0.47f + q.y * 0.88f) * 3.2f);
      const float ring = std::fabs(glm::length(r) - 0.42f) - 0.035f;
      const bool behind = r.y > 0.f && body < 0.f;
      out = Over(out, {0.8f, 0.85f, 1.f}, behind ? 0.f : Cover(ring, aa));
      out = Over(out, white, Cover(body, aa));
      // Cutting the body with a copy of its circle moved up and left leaves a crescent on the
      // lower right as the shadow.
      out = Over(out, {0.75f, 0.78f, 0.95f}, Cover(std::max(body, -SdCircle(p, c + Vec2(-0.08f, 0.08f), 0.3f)), aa));
      out = Over(out, {0.8f, 0.85f, 1.f}, (r.y <= 0.f) ? Cover(std::max(ring, -body - 0.001f), aa) * (body < 0 ? 1.f : 0.f) : 0.f);
      return out;
    }
    case kIconSize: return Badge(p, aa, {0.55f, 0.33f, 0.95f}, kArrow);
    case kIconDamage: return Badge(p, aa, {0.95f, 0.45f, 0.15f}, kBolt);
    case kIconCash: return Badge(p, aa, {0.2f, 0.7f, 0.35f}, kDollar);
    case kStage0: case kStage1: case kStage2: case kStage3: case kStage4: case kStage5: case kStage6:
      return StageIcon(p, aa, kind - kStage0);
    default: return SymbolPixel(kind, p, aa);
  }
}

// Sprite names the interface uses, with aliases for the same drawing.
const std::vector<SpriteDef>& SpriteDefs() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. Several names may share one kind; changing that kind's drawing changes all of them, as
  // with "lock"-style single names and pairs such as "skull" and "boss".
  static const std::vector<SpriteDef> defs = {
    {"white", 8, kWhite},        {"circle", 128, kCircle},     {"glow", 128, kGlow},
    {"dot", 32, kDot},           {"coin", 128, kCoin},         {"hand", 128, kHand},
    {"hand_left", 128, kHandLeft},        {"hand_down", 128, kHandDown},
    {"ring", 128, kRingIcon},    {"star", 96, kStar},          {"planet", 128, kPlanet},
    {"stage", 128, kPlanet},     {"skull", 96, kSkull},        {"boss", 96, kSkull},
    {"lock", 96, kLock},         {"arrow", 96, kArrow},        {"size", 96, kArrow},
    {"bolt", 96, kBolt},         {"damage", 96, kBolt},        {"dollar", 96, kDollar},
    {"cash", 96, kDollar},       {"gear", 96, kGear},          {"options", 96, kGear},
    {"check", 96, kCheck},       {"cross", 96, kCross},        {"close", 96, kCross},
    {"alien", 96, kAlien},       {"clock", 96, kClock},        {"offline", 96, kClock},
    {"vibrate", 96, kVibrate},   {"haptics", 96, kVibrate},    {"quality", 96, kQuality},
    {"play", 96, kPlay},
    {"icon_size", 128, kIconSize},        {"icon_damage", 128, kIconDamage}, {"icon_cash", 128, kIconCash},
    {"icon_stage_0", 128, kStage0},       {"icon_stage_1", 128, kStage1},    {"icon_stage_2", 128, kStage2},
    {"icon_stage_3", 128, kStage3},       {"icon_stage_4", 128, kStage4},    {"icon_stage_5", 128, kStage5},
    {"icon_stage_6", 128, kStage6},
};
  return defs;
}

}  // namespace eh::gl
