// The procedural drawings behind the atlas's sprites. Each sprite is a
// function of the position inside its unit square; the atlas samples it.
// No GL here.
#pragma once

#include <vector>

#include "platform/math.h"

namespace eh::gl {

// Straight (not premultiplied) colour and coverage.
struct Rgba {
  float r, g, b, a;
};

struct SpriteDef {
  const char* name;
  int size;  // texels per side
  int kind;  // drawing; aliases share a kind (and the atlas shares their pixels)
};

// The plain white texel's kind (untextured geometry samples it).
inline constexpr int kWhiteSprite = 0;

// Every sprite the interface may name, in atlas order.
const std::vector<SpriteDef>& SpriteDefs();

// One pixel of sprite `kind` at p in [0,1]² (y up), with `aa` the size of a texel.
Rgba SpritePixel(int kind, Vec2 p, float aa);

}  // namespace eh::gl
