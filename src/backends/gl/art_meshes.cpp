#include "backends/gl/art_meshes.h"

#include <algorithm>
#include <cmath>

namespace eh::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// A fixed pseudo-random value in [0, 1) for an index (the art's own; the game's
// random numbers are never drawn for looks).
float Hash(float n) {
  const float s = std::sin(n * 12.9898f + 78.233f) * 43758.5453f;
  return s - std::floor(s);
}

void Push(MeshData& m, Vec3 p, Vec3 n, float shade) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(Vec2(0.f));
  m.colors.push_back(Color(shade, shade, shade, 1.f));
}

void Tri(MeshData& m, size_t a, size_t b, size_t c) {
  m.indices.push_back(static_cast<uint16_t>(a));
  m.indices.push_back(static_cast<uint16_t>(b));
  m.indices.push_back(static_cast<uint16_t>(c));
}

// Stitches a grid of `rows` x `cols` vertices starting at `first` (row-major).
void Grid(MeshData& m, size_t first, int rows, int cols) {
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < cols; ++c) {
      const size_t a = first + static_cast<size_t>(r * cols + c), b = a + 1;
      const size_t d = a + static_cast<size_t>(cols), e = d + 1;
      Tri(m, a, d, b);
      Tri(m, b, d, e);
    }
  }
}

// Unit vectors across the plane facing `n`.
void Basis(Vec3 n, Vec3* t1, Vec3* t2) {
  const Vec3 up = std::fabs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  *t1 = glm::normalize(glm::cross(up, n));
  *t2 = glm::cross(n, *t1);
}

// Latitude bands (from the south pole, 0, to the north pole, 1) of a sphere
// whose axis is z, so that seen from above the bands run across the disc.
struct Band {
  float to;
  float shade;
};

MeshData BandedSphere(const std::vector<Band>& bands, int segments) {
  std::vector<Vec2> profile, normals;
  std::vector<float> shades;
  float from = 0.f;
  for (const Band& b : bands) {
    const int steps = std::max(1, static_cast<int>((b.to - from) * 18.f + 0.5f));
    for (int k = 0; k <= steps; ++k) {  // each band's rows start on its edge: sharp colour changes
      const float phi = kPi * (from + (b.to - from) * static_cast<float>(k) / static_cast<float>(steps));
      const Vec2 n(std::sin(phi), -std::cos(phi));
      profile.push_back(n * 0.5f);
      normals.push_back(n);
      shades.push_back(b.shade);
    }
    from = b.to;
  }
  MeshData m = Revolve(profile, normals, segments);
  const size_t stride = static_cast<size_t>(segments) + 1;
  for (size_t i = 0; i < m.colors.size(); ++i) {
    const float s = shades[i / stride];
    m.colors[i] = Color(s, s, s, 1.f);
  }
  MeshData out;
  out.Append(m, glm::mat4_cast(AngleAxis(90.f, {1, 0, 0})));
  return out;
}

// A round patch lying on the sphere of radius 0.5 around `dir`: rings at
// `fractions` of `angle` (radians) with their shades; `bend` leans each ring's
// normals towards the centre (a bowl) or away (a rim).
void AddPatch(MeshData& m, Vec3 dir, float angle, Vec2 stretch, const std::vector<float>& fractions,
              const std::vector<float>& shades, const std::vector<float>& bends, float lift) {
  const Vec3 c = glm::normalize(dir);
  Vec3 t1, t2;
  Basis(c, &t1, &t2);
  const int seg = 18;
  const size_t first = m.positions.size();
  for (size_t r = 0; r < fractions.size(); ++r) {
    for (int s = 0; s <= seg; ++s) {
      const float th = 2.f * kPi * static_cast<float>(s) / seg;
      const float rho = angle * fractions[r];
      const Vec3 side = t1 * (std::cos(th) * stretch.x) + t2 * (std::sin(th) * stretch.y);
      const Vec3 d = glm::normalize(c * std::cos(rho) + side * std::sin(rho));
      const Vec3 n = glm::normalize(d + (c - d) * bends[r]);
      Push(m, d * (0.5f * lift), n, shades[r]);
    }
  }
  Grid(m, first, static_cast<int>(fractions.size()), seg + 1);
}

void AddCrater(MeshData& m, Vec3 dir, float angle, float lift) {
  AddPatch(m, dir, angle, Vec2(1.f), {0.f, 0.45f, 0.72f, 0.86f, 1.f, 1.25f}, {0.62f, 0.66f, 0.72f, 1.f, 1.f, 0.93f},
           {0.f, 1.6f, 1.6f, -1.2f, -0.6f, 0.f}, lift);
}

struct Crater {
  Vec3 dir;
  float angle;
};

// The craters a moon shows from above (the camera sees the +y half).
const Crater kCraters[] = {{{0.35f, 0.8f, 0.3f}, 0.36f},   {{-0.5f, 0.7f, -0.35f}, 0.3f},
                           {{0.2f, 0.72f, -0.6f}, 0.22f},  {{-0.62f, 0.55f, 0.5f}, 0.22f},
                           {{0.75f, 0.45f, -0.25f}, 0.17f}, {{-0.05f, 0.98f, -0.05f}, 0.13f},
                           {{0.5f, 0.3f, 0.75f}, 0.19f},   {{-0.3f, 0.35f, -0.85f}, 0.18f},
                           {{-0.9f, 0.4f, -0.05f}, 0.15f}};

MeshData CrateredSphere() {
  MeshData m = BuildSphere(28, 18);
  for (Color& c : m.colors) c = Color(0.93f, 0.93f, 0.93f, 1.f);
  float lift = 1.008f;
  for (const Crater& c : kCraters) {
    AddCrater(m, c.dir, c.angle, lift);
    lift += 0.002f;  // a later crater lies over an earlier one
  }
  return m;
}

// A flat ring (inner 0.3, outer 0.5) in pale bands, tilted so that seen from
// above it reads as an ellipse around its planet.
MeshData TiltedRing() {
  MeshData m;
  const float radii[] = {0.3f, 0.34f, 0.36f, 0.41f, 0.43f, 0.47f, 0.5f};
  const float shades[] = {0.75f, 0.95f, 0.6f, 1.f, 0.7f, 0.9f, 0.8f};
  const int seg = 48;
  for (size_t r = 0; r < std::size(radii); ++r) {
    for (int s = 0; s <= seg; ++s) {
      const float a = 2.f * kPi * static_cast<float>(s) / seg;
      Push(m, Vec3(std::cos(a), 0.f, std::sin(a)) * radii[r], {0, 1, 0}, shades[r]);
    }
  }
  Grid(m, 0, static_cast<int>(std::size(radii)), seg + 1);
  MeshData out;
  out.Append(m, glm::mat4_cast(AngleAxis(24.f, {1, 0, 0})));
  return out;
}

// An oval storm on the sphere of radius 0.5, facing up and to the right.
MeshData StormSpot() {
  MeshData m;
  AddPatch(m, {0.35f, 0.8f, -0.25f}, 0.32f, Vec2(1.f, 0.55f), {0.f, 0.5f, 0.8f, 1.f}, {0.8f, 0.9f, 1.f, 1.f},
           {0.f, 0.f, 0.f, 0.f}, 1.01f);
  return m;
}

// Shared by the chunk variants: the (+x, +y, +z) eighth of a sphere of radius
// 0.5, in the frame of a piece placed at (0.2, 0.12, 0.2) with scale 0.6 (a
// piece of another eighth turns it there by its rotation). Dark edges along the
// cuts make the whole planet read as cracked.
MeshData PlanetChunk(bool craters) {
  const Vec3 origin(0.2f, 0.12f, 0.2f);
  const float scale = 0.6f, gap = 0.012f;
  auto local = [&](Vec3 world) { return (world + Vec3(gap) - origin) / scale; };
  const float steps[] = {0.f, 0.05f, 0.12f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.88f, 0.95f, 1.f};
  const int n = static_cast<int>(std::size(steps));
  MeshData m;
  for (int i = 0; i < n; ++i) {      // from the pole (+y) to the cut at y = 0
    for (int j = 0; j < n; ++j) {    // from the cut at z = 0 to the cut at x = 0
      const float p = 0.5f * kPi * steps[i], a = 0.5f * kPi * steps[j];
      const Vec3 d(std::sin(p) * std::cos(a), std::cos(p), std::sin(p) * std::sin(a));
      const bool crack = steps[j] <= 0.05f || steps[j] >= 0.95f || steps[i] >= 0.95f;
      float shade = crack ? 0.42f : 1.f;
      if (craters && !crack) {
        for (const Crater& c : kCraters) {
          const float t = std::acos(Clamp(glm::dot(glm::normalize(c.dir), d), -1.f, 1.f)) / (c.angle * 1.2f);
          if (t < 1.f) shade = std::min(shade, 0.62f + 0.38f * t * t);
        }
      }
      Push(m, local(d * 0.485f), d, shade);
    }
  }
  Grid(m, 0, n, n);
  // The three cut faces (seen only while the piece flies): a darker core.
  const Vec3 axes[3][2] = {{{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}}};
  const Vec3 faceNormals[3] = {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}};
  for (int f = 0; f < 3; ++f) {
    const size_t centre = m.positions.size();
    Push(m, local(Vec3(0.f)), faceNormals[f], 0.5f);
    for (int s = 0; s <= 6; ++s) {
      const float a = 0.5f * kPi * static_cast<float>(s) / 6.f;
      Push(m, local((axes[f][0] * std::cos(a) + axes[f][1] * std::sin(a)) * 0.485f), faceNormals[f], 0.5f);
      if (s > 0) Tri(m, centre, centre + static_cast<size_t>(s), centre + static_cast<size_t>(s) + 1);
    }
  }
  m.FinishBounds();
  return m;
}

// A faceted rock: a twice-split octahedron pushed in and out by fixed waves,
// flat-shaded, with faces of slightly different shades.
MeshData Rock(float seed, Vec3 stretch, float roughness) {
  std::vector<Vec3> tris = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::vector<Vec3> all;
  for (int oct = 0; oct < 8; ++oct) {
    const Vec3 s((oct & 1) ? -1.f : 1.f, (oct & 2) ? -1.f : 1.f, (oct & 4) ? -1.f : 1.f);
    for (const Vec3& v : tris) all.push_back(v * s);
  }
  for (int split = 0; split < 2; ++split) {
    std::vector<Vec3> next;
    for (size_t i = 0; i + 2 < all.size(); i += 3) {
      const Vec3 a = all[i], b = all[i + 1], c = all[i + 2];
      const Vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c), ca = glm::normalize(c + a);
      for (const Vec3& v : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca}) next.push_back(v);
    }
    all = std::move(next);
  }
  auto shape = [&](Vec3 d) {
    const float w = std::sin(d.x * 3.1f + seed) * std::cos(d.z * 2.7f - seed * 1.3f) +
                    0.6f * std::sin(d.y * 4.3f + d.x * 2.2f + seed * 2.1f) + 0.35f * std::sin(d.z * 7.f + seed * 3.7f);
    return d * stretch * (0.5f * (1.f + roughness * w));
  };
  MeshData m;
  for (size_t i = 0; i + 2 < all.size(); i += 3) {
    const Vec3 a = shape(all[i]), b = shape(all[i + 1]), c = shape(all[i + 2]);
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(n, a + b + c) < 0.f) n = -n;
    const float shade = 0.8f + 0.2f * Hash(static_cast<float>(i) + seed * 17.f);
    for (const Vec3& p : {a, b, c}) Push(m, p, n, shade);
    Tri(m, i, i + 1, i + 2);
  }
  m.FinishBounds();
  return m;
}

// The saucer's hull: a shallow lower dome, a dark rim and a raised upper deck.
MeshData SaucerHull() {
  const std::vector<Vec2> profile = {{0.f, -0.13f},  {0.18f, -0.14f}, {0.34f, -0.1f}, {0.46f, -0.04f},
                                     {0.5f, -0.01f}, {0.5f, 0.02f},   {0.44f, 0.05f}, {0.3f, 0.09f},
                                     {0.3f, 0.09f},  {0.18f, 0.11f},  {0.f, 0.12f}};
  const float shades[] = {0.55f, 0.6f, 0.7f, 0.75f, 0.4f, 0.4f, 0.95f, 1.f, 0.7f, 0.75f, 0.8f};
  std::vector<Vec2> normals;
  for (size_t i = 0; i < profile.size(); ++i) {
    const Vec2 a = profile[i > 0 ? i - 1 : i], b = profile[i + 1 < profile.size() ? i + 1 : i];
    const Vec2 t = glm::normalize(b - a + Vec2(1e-5f));
    normals.push_back(Vec2(t.y, -t.x));
  }
  normals.front() = {0.f, -1.f};
  normals.back() = {0.f, 1.f};
  MeshData m = Revolve(profile, normals, 36);
  for (size_t i = 0; i < m.colors.size(); ++i) {
    const float s = shades[i / 37];
    m.colors[i] = Color(s, s, s, 1.f);
  }
  return m;
}

// Ten lamps around the saucer's rim, every other one dimmer.
MeshData SaucerLights() {
  MeshData m;
  const MeshData lamp = BuildSphere(8, 5);
  for (int i = 0; i < 10; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / 10.f;
    const float s = i % 2 ? 0.65f : 1.f;
    m.Append(lamp, glm::translate(glm::mat4(1.f), Vec3(std::cos(a) * 0.47f, 0.f, std::sin(a) * 0.47f)) *
                       glm::scale(glm::mat4(1.f), Vec3(0.08f)),
             Color(s, s, s, 1.f));
  }
  return m;
}

}  // namespace

const std::vector<std::string>& ArtMeshNames() {
  static const std::vector<std::string> names = {
      "planet_bands", "planet_craters", "planet_ring", "planet_spot", "planet_chunk", "planet_chunk_craters",
      "rock_a",       "rock_b",         "rock_c",      "saucer",      "saucer_lights"};
  return names;
}

bool BuildArtMesh(std::string_view name, MeshData* out) {
  const std::vector<Band> bands = {{0.12f, 0.8f}, {0.22f, 1.f},  {0.3f, 0.72f}, {0.42f, 0.95f},
                                   {0.47f, 0.64f}, {0.58f, 1.f}, {0.64f, 0.76f}, {0.76f, 0.97f},
                                   {0.83f, 0.7f}, {0.9f, 1.f},   {1.f, 0.82f}};
  if (name == "planet_bands") {
    *out = BandedSphere(bands, 28);
  } else if (name == "planet_craters") {
    *out = CrateredSphere();
  } else if (name == "planet_ring") {
    *out = TiltedRing();
  } else if (name == "planet_spot") {
    *out = StormSpot();
  } else if (name == "planet_chunk" || name == "planet_chunk_craters") {
    *out = PlanetChunk(name == "planet_chunk_craters");
  } else if (name == "rock_a") {
    *out = Rock(1.f, {1.1f, 0.85f, 0.95f}, 0.22f);
  } else if (name == "rock_b") {
    *out = Rock(2.3f, {0.9f, 0.8f, 1.15f}, 0.26f);
  } else if (name == "rock_c") {
    *out = Rock(4.1f, {1.f, 0.9f, 1.f}, 0.32f);
  } else if (name == "saucer") {
    *out = SaucerHull();
  } else if (name == "saucer_lights") {
    *out = SaucerLights();
  } else {
    return false;
  }
  out->FinishBounds();
  return true;
}

}  // namespace eh::gl
