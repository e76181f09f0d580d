#include "backends/gl/pop_meshes.h"

#include <algorithm>
#include <cmath>

namespace eh::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

Color Shade(float s) { return Color(s, s, s, 1.f); }

void Vtx(MeshData& m, Vec3 p, Vec3 n, const Color& c) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(Vec2(0.f));
  m.colors.push_back(c);
}

void Tri(MeshData& m, size_t a, size_t b, size_t c) {
  for (size_t i : {a, b, c}) m.indices.push_back(static_cast<uint16_t>(i));
}

// A flat polygon at height y facing up (+1) or down (-1), fanned from the
// centre of its points; the outline must be star-shaped about that centre.
void Flat(MeshData& m, const std::vector<Vec2>& outline, float y, float facing, const Color& c) {
  Vec2 centre(0.f);
  for (const Vec2& p : outline) centre += p;
  centre /= static_cast<float>(outline.size());
  const size_t first = m.positions.size();
  const Vec3 n(0.f, facing, 0.f);
  Vtx(m, Vec3(centre.x, y, centre.y), n, c);
  for (const Vec2& p : outline) Vtx(m, Vec3(p.x, y, p.y), n, c);
  const size_t count = outline.size();
  for (size_t i = 0; i < count; ++i) Tri(m, first, first + 1 + i, first + 1 + (i + 1) % count);
}

// The sides of an outline from y0 to y1, each edge facing out.
void Walls(MeshData& m, const std::vector<Vec2>& outline, float y0, float y1, const Color& c) {
  Vec2 centre(0.f);
  for (const Vec2& p : outline) centre += p;
  centre /= static_cast<float>(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    Vec2 n(b.y - a.y, a.x - b.x);
    if (glm::length(n) < 1e-6f) continue;
    n = glm::normalize(n);
    if (glm::dot(n, (a + b) * 0.5f - centre) < 0.f) n = -n;
    const size_t first = m.positions.size();
    const Vec3 n3(n.x, 0.f, n.y);
    Vtx(m, Vec3(a.x, y0, a.y), n3, c);
    Vtx(m, Vec3(b.x, y0, b.y), n3, c);
    Vtx(m, Vec3(b.x, y1, b.y), n3, c);
    Vtx(m, Vec3(a.x, y1, a.y), n3, c);
    Tri(m, first, first + 1, first + 2);
    Tri(m, first, first + 2, first + 3);
  }
}

// An outline extruded from y0 to y1: top, sides and bottom.
void Slab(MeshData& m, const std::vector<Vec2>& outline, float y0, float y1, const Color& top, const Color& side) {
  Flat(m, outline, y1, 1.f, top);
  Walls(m, outline, y0, y1, side);
  Flat(m, outline, y0, -1.f, side);
}

// A rectangle of half sizes `half` about `c` (x, z).
std::vector<Vec2> Rect(Vec2 c, Vec2 half) {
  return {c + Vec2(-half.x, -half.y), c + Vec2(half.x, -half.y), c + half, c + Vec2(-half.x, half.y)};
}

// An ellipse of radii `r` about `c` with n points.
std::vector<Vec2> Ellipse(Vec2 c, Vec2 r, int n) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + Vec2(std::cos(a) * r.x, std::sin(a) * r.y));
  }
  return out;
}

// The unit square with its corners rounded by (rx, rz): the -z corners by
// `low`, the +z corners by `high`.
std::vector<Vec2> RoundedSquare(Vec2 low, Vec2 high) {
  std::vector<Vec2> out;
  const int steps = 6;
  struct Corner {
    Vec2 at, r;
    float from;  // angle where the arc starts
  };
  const Corner corners[4] = {{{0.5f, -0.5f}, low, -0.5f * kPi}, {{0.5f, 0.5f}, high, 0.f},
                             {{-0.5f, 0.5f}, high, 0.5f * kPi}, {{-0.5f, -0.5f}, low, kPi}};
  for (const Corner& k : corners) {
    const Vec2 centre = k.at - Vec2(std::copysign(k.r.x, k.at.x), std::copysign(k.r.y, k.at.y));
    for (int s = 0; s <= steps; ++s) {
      const float a = k.from + 0.5f * kPi * static_cast<float>(s) / steps;
      out.push_back(centre + Vec2(std::cos(a) * k.r.x, std::sin(a) * k.r.y));
    }
  }
  return out;
}

// The rocket's body: a capsule painted white with red bands near both ends.
MeshData RocketBody() {
  MeshData m = BuildCapsule(20, 12);
  const Color red(0.93f, 0.16f, 0.16f, 1.f);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const float y = std::fabs(m.positions[i].y);
    m.colors[i] = (y > 0.42f && y < 0.62f) ? red : Color(1.f);
  }
  return m;
}

// A fin swept back: wide where it meets the body, narrow at its tip, with a
// darker edge.
MeshData RocketFin() {
  MeshData m;
  const std::vector<Vec2> fin = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.28f, -0.5f}, {-0.28f, -0.5f}};
  Slab(m, fin, -0.5f, 0.5f, Color(1.f), Shade(0.7f));
  Flat(m, {{-0.3f, -0.2f}, {0.3f, -0.2f}, {0.22f, -0.5f}, {-0.22f, -0.5f}}, 0.52f, 1.f, Shade(0.72f));
  return m;
}

// Icing on a donut: a domed ring whose outer edge drips in lobes.
MeshData DonutIcing() {
  MeshData m;
  const int seg = 72, rows = 6;
  for (int r = 0; r < rows; ++r) {
    const float t = static_cast<float>(r) / (rows - 1);
    for (int s = 0; s <= seg; ++s) {
      const float a = 2.f * kPi * static_cast<float>(s) / seg;
      const float inner = 0.29f + 0.012f * std::sin(9.f * a);
      const float outer = 0.44f + 0.045f * std::sin(7.f * a) + 0.02f * std::sin(13.f * a + 1.f);
      const float radius = Lerp(inner, outer, t);
      const float lift = std::sin(kPi * t);
      const Vec3 n = glm::normalize(Vec3(std::cos(a) * (0.5f - t), 1.5f, std::sin(a) * (0.5f - t)));
      const float shade = 0.88f + 0.16f * lift;
      Vtx(m, Vec3(std::cos(a) * radius, 0.05f + 0.3f * lift, std::sin(a) * radius), n, Shade(shade));
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < seg; ++s) {
      const size_t a = static_cast<size_t>(r * (seg + 1) + s), b = a + 1, c = a + seg + 1, d = c + 1;
      Tri(m, a, c, b);
      Tri(m, b, c, d);
    }
  }
  return m;
}

// A solar panel: a dark frame holding two rows of six cells.
MeshData SolarPanel() {
  MeshData m;
  m.Append(BuildCube(), glm::mat4(1.f), Shade(0.35f));
  const int cols = 6, rowsOfCells = 2;
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rowsOfCells; ++r) {
      const Vec2 centre(-0.5f + (static_cast<float>(c) + 0.5f) / cols, -0.5f + (static_cast<float>(r) + 0.5f) / rowsOfCells);
      const float shade = (c + r) % 2 ? 1.05f : 1.2f;
      Flat(m, Rect(centre, Vec2(0.5f / cols - 0.025f, 0.5f / rowsOfCells - 0.06f)), 0.52f, 1.f, Shade(shade));
    }
  }
  return m;
}

// A dish: a shallow bowl with shaded rings and the feed at its centre.
MeshData Dish() {
  std::vector<Vec2> profile, normals;
  for (int i = 0; i <= 6; ++i) {
    const float r = 0.5f * static_cast<float>(i) / 6.f;
    profile.push_back(Vec2(r, -0.1f + 0.45f * r * r));
    normals.push_back(glm::normalize(Vec2(-0.9f * r, 1.f)));
  }
  MeshData m = Revolve(profile, normals, 32);
  for (size_t i = 0; i < m.colors.size(); ++i) {
    const float r = glm::length(Vec2(m.positions[i].x, m.positions[i].z));
    m.colors[i] = Shade(0.72f + 0.6f * r);
  }
  m.Append(BuildSphere(10, 6), glm::translate(glm::mat4(1.f), Vec3(0.f, 0.02f, 0.f)) *
                                   glm::scale(glm::mat4(1.f), Vec3(0.14f)),
           Shade(0.5f));
  return m;
}

// A window of the phone box: panes in three columns and two rows in a frame of
// the box's blue (the window's material is pale).
MeshData WindowPanes() {
  MeshData m;
  m.Append(BuildCube(), glm::mat4(1.f), Color(0.12f, 0.22f, 0.65f, 1.f));
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 2; ++r) {
      const Vec2 centre(-1.f / 3.f + static_cast<float>(c) / 3.f, -0.25f + 0.5f * static_cast<float>(r));
      Flat(m, Rect(centre, Vec2(0.13f, 0.19f)), 0.6f, 1.f, Shade(1.f));
    }
  }
  return m;
}

// The box's sign: white letters on a black strip.
MeshData PhoneBoxSign() {
  MeshData m;
  m.Append(BuildCube(), glm::mat4(1.f), Shade(0.08f));
  const float widths[] = {0.06f, 0.05f, 0.06f, 0.04f, 0.06f, 0.f, 0.06f, 0.06f, 0.05f};
  float x = -0.42f;
  for (float w : widths) {
    if (w > 0.f) Flat(m, Rect(Vec2(x + w * 0.5f, 0.f), Vec2(w * 0.5f, 0.26f)), 0.6f, 1.f, Shade(1.f));
    x += std::max(w, 0.05f) + 0.035f;
  }
  return m;
}

// The guitar's neck: wood with dark frets, closer together towards the body,
// and three pale strings along it.
MeshData GuitarNeck() {
  MeshData m;
  m.Append(BuildCube(), glm::mat4(1.f), Color(1.f));
  float z = 0.46f, gap = 0.12f;
  while (z > -0.48f) {
    Flat(m, Rect(Vec2(0.f, z), Vec2(0.5f, 0.012f)), 0.52f, 1.f, Shade(0.4f));
    z -= gap;
    gap *= 0.9f;
  }
  for (float x : {-0.28f, 0.f, 0.28f}) {
    Flat(m, Rect(Vec2(x, 0.f), Vec2(0.04f, 0.5f)), 0.55f, 1.f, Color(1.6f, 2.5f, 5.f, 1.f));
  }
  return m;
}

// The bottom bun, seen from the side: rounded at the bottom, flatter on top.
MeshData BunBottom() {
  MeshData m;
  Slab(m, RoundedSquare(Vec2(0.12f, 0.45f), Vec2(0.04f, 0.12f)), -0.5f, 0.5f, Color(1.f), Shade(0.8f));
  Flat(m, Rect(Vec2(0.f, 0.42f), Vec2(0.46f, 0.06f)), 0.52f, 1.f, Shade(1.12f));
  return m;
}

// The patty: a slightly uneven slab with charred spots.
MeshData Patty() {
  MeshData m;
  std::vector<Vec2> outline;
  const int n = 40;
  for (int i = 0; i < n; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / n;
    const float c = std::cos(a), s = std::sin(a);
    // A squarish outline (|x|, |z| up to 0.5) with a little waviness.
    const float k = 1.f / std::pow(std::pow(std::fabs(c), 6.f) + std::pow(std::fabs(s), 6.f), 1.f / 6.f);
    const float wave = 1.f + 0.05f * std::sin(11.f * a) + 0.03f * std::sin(23.f * a + 2.f);
    outline.push_back(Vec2(c, s) * (0.5f * k * wave));
  }
  Slab(m, outline, -0.5f, 0.5f, Color(1.f), Shade(0.75f));
  const Vec2 spots[] = {{-0.35f, 0.15f}, {-0.12f, -0.2f}, {0.08f, 0.2f}, {0.3f, -0.1f}, {0.4f, 0.25f}};
  for (const Vec2& p : spots) Flat(m, Ellipse(p, Vec2(0.045f, 0.18f), 8), 0.52f, 1.f, Shade(0.55f));
  return m;
}

// The cheese: a slice whose corners melt down in drips.
MeshData Cheese() {
  MeshData m;
  const Color top(1.f), side = Shade(0.85f);
  // Its top stands a little over the patty's, so the drips lie over the patty.
  Slab(m, Rect(Vec2(0.f), Vec2(0.5f)), -0.5f, 0.62f, top, side);
  for (float x : {-0.3f, 0.06f, 0.34f}) {
    const std::vector<Vec2> drip = {{x - 0.07f, -0.45f}, {x + 0.07f, -0.45f}, {x + 0.02f, -0.9f}, {x - 0.02f, -0.9f}};
    Slab(m, drip, -0.5f, 0.62f, top, side);
  }
  return m;
}

// The lettuce: a leaf whose lower edge curls in waves past the bun.
MeshData Lettuce() {
  std::vector<Vec2> outline;
  const int n = 48;
  for (int i = 0; i <= n; ++i) {  // the wavy lower edge, left to right
    const float x = -0.5f + static_cast<float>(i) / n;
    outline.push_back(Vec2(x, -0.5f - 0.35f * std::fabs(std::sin(x * 9.f * kPi))));
  }
  outline.push_back(Vec2(0.5f, 0.4f));
  outline.push_back(Vec2(-0.5f, 0.4f));
  MeshData m;
  // Not star-shaped about its centre: drawn as strips from the straight top edge.
  const Color top(1.f), side = Shade(0.8f);
  for (int i = 0; i < n; ++i) {
    const Vec2 a = outline[static_cast<size_t>(i)], b = outline[static_cast<size_t>(i) + 1];
    Slab(m, {a, b, Vec2(b.x, 0.4f), Vec2(a.x, 0.4f)}, -0.5f, 0.5f, top, side);
  }
  return m;
}

// The top bun: a dome with a flat bottom and sesame seeds on its face.
MeshData BunTop() {
  MeshData m = BuildSphere(28, 16);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3& p = m.positions[i];
    m.colors[i] = Color(1.f);
    if (p.z < -0.3f) {
      p.z = -0.3f;
      m.normals[i] = Vec3(0.f, 0.f, -1.f);
      m.colors[i] = Shade(0.85f);
    }
  }
  const Vec2 seeds[] = {{-0.3f, 0.05f}, {-0.12f, 0.22f}, {0.05f, 0.02f}, {0.2f, 0.25f},
                        {0.32f, 0.02f}, {-0.02f, 0.36f}, {-0.25f, -0.15f}, {0.15f, -0.18f}};
  for (const Vec2& s : seeds) {
    const float y = std::sqrt(std::max(0.25f - s.x * s.x - s.y * s.y, 0.f)) + 0.01f;
    Flat(m, Ellipse(s, Vec2(0.05f, 0.03f), 8), y, 1.f, Color(1.25f, 1.45f, 1.9f, 1.f));
  }
  return m;
}

struct Maker {
  const char* name;
  MeshData (*build)();
};
constexpr Maker kMakers[] = {{"rocket_body", RocketBody},     {"rocket_fin", RocketFin},     {"donut_icing", DonutIcing},
                             {"solar_panel", SolarPanel},     {"dish", Dish},                {"window_panes", WindowPanes},
                             {"phonebox_sign", PhoneBoxSign}, {"guitar_neck", GuitarNeck},   {"bun_bottom", BunBottom},
                             {"patty", Patty},                {"cheese", Cheese},            {"lettuce", Lettuce},
                             {"bun_top", BunTop}};

}  // namespace

const std::vector<std::string>& PopMeshNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Maker& k : kMakers) all.emplace_back(k.name);
    return all;
  }();
  return names;
}

bool BuildPopMesh(std::string_view name, MeshData* out) {
  for (const Maker& k : kMakers) {
    if (name == k.name) {
      *out = k.build();
      out->FinishBounds();
      return true;
    }
  }
  return false;
}

}  // namespace eh::gl
