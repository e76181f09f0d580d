/*
 * Builds the vertices and triangles of the basic shapes and of the named models put together from
 * them. Round shapes describe an outline and hand it to Revolve, which spins it about the y axis;
 * the cube and the flat shapes push their vertices themselves. Models place and tint such parts
 * through Append, which copies them into one mesh. FinishBounds measures the result and has to run
 * after the last change to the positions. Callers pick a basic shape by its enum value in
 * BuildShape or a model by name in BuildCustomMesh.
 */
#include "backends/gl/meshes.h"

#include "backends/gl/art_meshes.h"
#include "backends/gl/pop_meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

namespace eh::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

void AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  // White, so that the tint given to Append decides the colour.
  m.colors.push_back(Color(1.f));
}

// Indices are cut to 16 bits, so a mesh can have at most 65536 vertices; a higher index would wrap
// round to a wrong vertex.
void AddTri(MeshData& m, int a, int b, int c) {
  m.indices.push_back(static_cast<uint16_t>(a));
  m.indices.push_back(static_cast<uint16_t>(b));
  m.indices.push_back(static_cast<uint16_t>(c));
}

}  // namespace

// Each profile point is (distance from the axis, height) and needs a normal at the same position
// in the second list. The profile has to run from the bottom up the outside: then the triangles
// turn counter-clockwise seen from outside.
MeshData Revolve(const std::vector<Vec2>& profile, const std::vector<Vec2>& profileNormals, int segments) {
  MeshData m;
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // One column more than there are segments: the last lies on the first but has u = 1, so a
    // texture doesn't run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      const Vec2 p = profile[static_cast<size_t>(r)];
      const Vec2 n = profileNormals[static_cast<size_t>(r)];
      // The tiny offset keeps a zero normal from being divided by its zero length.
      AddVertex(m, Vec3(p.x * c, p.y, p.x * sn), glm::normalize(Vec3(n.x * c, n.y, n.x * sn) + Vec3(1e-6f)),
                Vec2(static_cast<float>(s) / static_cast<float>(segments),
                     static_cast<float>(r) / static_cast<float>(std::max(rows - 1, 1))));
    }
  }
  const int stride = segments + 1;
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      // a and b are neighbours in one row, c and d the same two in the next. With 20 segments a
      // row has 21 vertices, so c = a + 21.
      const int a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      AddTri(m, a, c, b);
      AddTri(m, b, c, d);
    }
  }
  m.FinishBounds();
  return m;
}

namespace {

// Applied from right to left: scale, turn, then move. The scale therefore works along the part's
// own axes, before it is turned.
glm::mat4 Place(Vec3 t, Vec3 s, Quat r = Quat(1.f, 0.f, 0.f, 0.f)) {
  return glm::translate(glm::mat4(1.f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.f), s);
}

}  // namespace

// Takes a mesh other than this one, since it reads from one while it grows the other. The
// transform needs a scale other than zero on every axis, or its normal matrix has no inverse.
void MeshData::Append(const MeshData& other, const glm::mat4& transform, const Color& color) {
  const size_t base = positions.size();
  // The inverse transpose keeps normals at right angles to the surface when a part is squashed, as
  // the ufo's hull is to 0.22 of its height.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.f)));
    normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
    uvs.push_back(other.uvs[i]);
    colors.push_back(other.colors[i] * color);
  }
  // The part's indices count from its own first vertex, so they move up by the number of vertices
  // that were here before.
  for (uint16_t idx : other.indices) indices.push_back(static_cast<uint16_t>(idx + base));
  FinishBounds();
}

// The radius is taken from the origin, not from the middle of the mesh, so a part placed off
// centre makes it larger. A unit cube gets sqrt(0.75), about 0.87.
void MeshData::FinishBounds() {
  radius = 0.f;
  for (const Vec3& p : positions) radius = std::max(radius, glm::length(p));
}

// Diameter 1. The first and last rows are a whole ring of vertices gathered at a pole, so that
// each has its own u.
MeshData BuildSphere(int segments, int rings) {
  std::vector<Vec2> profile, normals;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom pole
    const Vec2 n(std::sin(phi), -std::cos(phi));
    profile.push_back(n * 0.5f);
    normals.push_back(n);
  }
  return Revolve(profile, normals, segments);
}

// Each face has four vertices of its own, 24 in all, because a shared corner could hold just one
// normal and the edges would look rounded.
MeshData BuildCube() {
  MeshData m;
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : axes) {
    // u must not be parallel to n, or the cross product would be zero; the top and bottom faces
    // therefore take x instead of y.
    const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 v = glm::cross(n, u);
    const int base = static_cast<int>(m.positions.size());
    for (int i = 0; i < 4; ++i) {
      // i goes round the face: (-,-), (+,-), (+,+), (-,+), the order the two triangles below count
      // on.
      const float su = (i == 1 || i == 2) ? 0.5f : -0.5f;
      const float sv = (i >= 2) ? 0.5f : -0.5f;
      AddVertex(m, n * 0.5f + u * su + v * sv, n, Vec2(su + 0.5f, sv + 0.5f));
    }
    AddTri(m, base, base + 1, base + 2);
    AddTri(m, base, base + 2, base + 3);
  }
  m.FinishBounds();
  return m;
}

MeshData BuildQuad() {
  MeshData m;
  AddVertex(m, {-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
  AddVertex(m, {0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
  AddVertex(m, {0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
  AddVertex(m, {-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
  AddTri(m, 0, 1, 2);
  AddTri(m, 0, 2, 3);
  m.FinishBounds();
  return m;
}

MeshData BuildDisc(int segments) {
  MeshData m;
  AddVertex(m, {0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {0.5f * std::cos(a), 0, 0.5f * std::sin(a)}, {0, 1, 0},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    // The centre is vertex 0, so the rim vertex of step s has index s + 1 and the triangle joins
    // it to the one before. Step 0 has none before it.
    if (s > 0) AddTri(m, 0, s, s + 1);
  }
  m.FinishBounds();
  return m;
}

// One edge lies at radius 0.5 and the other at innerRadius, where v is 0. A value above 0.5, such
// as saturn's 0.62, puts that edge on the outside.
MeshData BuildRing(int segments, float innerRadius) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const Vec3 d(std::cos(a), 0, std::sin(a));
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, d * innerRadius, {0, 1, 0}, {u, 0});
    AddVertex(m, d * 0.5f, {0, 1, 0}, {u, 1});
    if (s > 0) {
      // Each step adds two vertices, so b is this step's vertex at innerRadius, b + 1 its partner
      // at 0.5, and b - 2 and b - 1 are the pair before.
      const int b = 2 * s;
      AddTri(m, b - 2, b - 1, b);
      AddTri(m, b - 1, b + 1, b);
    }
  }
  m.FinishBounds();
  return m;
}

// Two half spheres of radius 0.5 around y = -0.5 and y = 0.5, so the whole is 1 wide and 2 high.
// Each cap ends in a row at its equator, and Revolve joins those two rows into the straight wall.
MeshData BuildCapsule(int segments, int rings) {
  std::vector<Vec2> profile, normals;
  const int half = std::max(rings / 2, 2);
  for (int r = 0; r <= half; ++r) {  // bottom cap
    const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(half);
    const Vec2 n(std::sin(phi), -std::cos(phi));
    profile.push_back(n * 0.5f + Vec2(0, -0.5f));
    normals.push_back(n);
  }
  for (int r = 0; r <= half; ++r) {  // top cap
    const float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(half);
    const Vec2 n(std::sin(phi), -std::cos(phi));
    profile.push_back(n * 0.5f + Vec2(0, 0.5f));
    normals.push_back(n);
  }
  return Revolve(profile, normals, segments);
}

MeshData BuildCone(int segments) {
  // The side goes in by 0.5 while it rises by 1, so (1, 0.5) is at right angles to it.
  const Vec2 side = glm::normalize(Vec2(1.f, 0.5f));
  // The rim point is there twice, once with the base's normal and once with the side's, which
  // keeps the edge sharp. The strip between the two has no area.
  std::vector<Vec2> profile = {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.5f}};
  std::vector<Vec2> normals = {{0, -1}, {0, -1}, side, side};
  return Revolve(profile, normals, segments);
}

MeshData BuildTorus(int segments, int sides, float majorRadius, float minorRadius) {
  std::vector<Vec2> profile, normals;
  for (int i = 0; i <= sides; ++i) {
    // Starts at the bottom of the tube and goes round by the outside. The last point repeats the
    // first and closes the tube.
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides) - 0.5f * kPi;
    const Vec2 n(std::cos(a), std::sin(a));
    profile.push_back(Vec2(majorRadius, 0) + n * minorRadius);
    normals.push_back(n);
  }
  return Revolve(profile, normals, segments);
}

MeshData BuildGlowRing(int segments) {
  // Three circles: uv.x runs 0 (inner), 0.5 (on the ring), 1 (outer) across the halo.
  MeshData g;
  const float radii[3] = {0.3f, 0.46f, 0.7f};
  const float us[3] = {0.f, 0.5f, 1.f};
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    for (int k = 0; k < 3; ++k) AddVertex(g, Vec3(std::cos(a), 0.f, std::sin(a)) * radii[k], {0, 1, 0}, {us[k], 0.5f});
    if (s > 0) {
      // Three vertices to a step: b is the first of this step and p the first of the one before.
      // Each of the two bands between them gets two triangles.
      const int b = 3 * s, p = b - 3;
      for (int k = 0; k < 2; ++k) {
        AddTri(g, p + k, p + k + 1, b + k);
        AddTri(g, p + k + 1, b + k + 1, b + k);
      }
    }
  }
  g.FinishBounds();
  return g;
}

// The list is made on the first call and kept, so the reference stays valid. The ten names written
// here have to match the branches of BuildCustomMesh.
const std::vector<std::string>& CustomMeshNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"rocket", "donut",  "ufo",   "satellite", "saturn",
                                    "star",   "burger", "heart", "duck",      "asteroid"};
    for (const std::string& n : ArtMeshNames()) all.push_back(n);
    for (const std::string& n : PopMeshNames()) all.push_back(n);
    return all;
  }();
  return names;
}

// The art and pop builders are asked first, so a name they know wins over a branch below. The
// branches fill a local mesh that is moved to out at the end; a name none of them knows returns
// false before that.
bool BuildCustomMesh(std::string_view name, MeshData* out) {
  if (BuildArtMesh(name, out) || BuildPopMesh(name, out)) return true;
  MeshData m;
  const Quat none(1.f, 0.f, 0.f, 0.f);
  if (name == "rocket") {
    // Body along y, red nose, three fins, a blue window.
    m.Append(BuildCapsule(16, 8), Place({0, -0.05f, 0}, {0.3f, 0.35f, 0.3f}), Color(0.92f, 0.92f, 0.95f, 1));
    m.Append(BuildCone(16), Place({0, 0.45f, 0}, {0.3f, 0.3f, 0.3f}), Color(0.9f, 0.2f, 0.15f, 1));
    for (int i = 0; i < 3; ++i) {
      // The same turn moves the fin round the body and faces it outward, at 0, 120 and 240
      // degrees.
      const Quat r = AngleAxis(120.f * static_cast<float>(i), {0, 1, 0});
      m.Append(BuildCube(), Place(r * Vec3(0.16f, -0.32f, 0), {0.16f, 0.2f, 0.04f}, r), Color(0.9f, 0.2f, 0.15f, 1));
    }
    m.Append(BuildSphere(10, 6), Place({0, 0.08f, 0.12f}, {0.12f, 0.12f, 0.08f}), Color(0.3f, 0.6f, 1.f, 1));
  } else if (name == "donut") {
    m.Append(BuildTorus(24, 12, 0.32f, 0.18f), glm::mat4(1.f), Color(0.85f, 0.6f, 0.35f, 1));
    // The icing's tube is thinner but raised: its top is at 0.05 + 0.15 = 0.2, above the dough's
    // 0.18, while its outer edge at 0.47 stays inside the dough's 0.5.
    m.Append(BuildTorus(24, 12, 0.32f, 0.15f), Place({0, 0.05f, 0}, {1.f, 1.f, 1.f}), Color(1.f, 0.45f, 0.7f, 1));
  } else if (name == "ufo") {
    m.Append(BuildSphere(24, 8), Place({0, 0, 0}, {1.f, 0.22f, 1.f}), Color(0.7f, 0.72f, 0.78f, 1));
    m.Append(BuildSphere(16, 8), Place({0, 0.1f, 0}, {0.45f, 0.35f, 0.45f}), Color(0.4f, 1.f, 0.6f, 1));
    for (int i = 0; i < 6; ++i) {
      const Quat r = AngleAxis(60.f * static_cast<float>(i), {0, 1, 0});
      // At radius 0.4 the hull is about 0.066 high, so lamps centred at 0.06 sit half sunk in it.
      m.Append(BuildSphere(8, 4), Place(r * Vec3(0.4f, 0.06f, 0), Vec3(0.07f)), Color(1.f, 0.9f, 0.3f, 1));
    }
  } else if (name == "satellite") {
    m.Append(BuildCube(), Place({0, 0, 0}, {0.25f, 0.25f, 0.35f}), Color(0.85f, 0.75f, 0.3f, 1));
    m.Append(BuildCube(), Place({0.38f, 0, 0}, {0.5f, 0.03f, 0.28f}), Color(0.2f, 0.35f, 0.85f, 1));
    m.Append(BuildCube(), Place({-0.38f, 0, 0}, {0.5f, 0.03f, 0.28f}), Color(0.2f, 0.35f, 0.85f, 1));
    m.Append(BuildCone(12), Place({0, 0.2f, 0}, {0.2f, 0.12f, 0.2f}), Color(0.9f, 0.9f, 0.9f, 1));
  } else if (name == "saturn") {
    m.Append(BuildSphere(20, 12), Place({0, 0, 0}, Vec3(0.6f)), Color(1.f));
    m.Append(BuildRing(32, 0.62f), Place({0, 0, 0}, Vec3(1.f), AngleAxis(20.f, {1, 0, 1})), Color(0.9f, 0.8f, 0.6f, 1));
  } else if (name == "star") {
    // A five-pointed star prism lying in the x-z plane.
    const int base = 0;
    AddVertex(m, {0, 0.12f, 0}, {0, 1, 0}, {0.5f, 0.5f});
    // Even steps are tips at 0.5 and odd ones notches at 0.2. Step 10 repeats step 0, so the last
    // triangle closes the star.
    for (int i = 0; i <= 10; ++i) {
      const float a = 2.f * kPi * static_cast<float>(i) / 10.f + 0.5f * kPi;
      const float r = (i % 2 == 0) ? 0.5f : 0.2f;
      AddVertex(m, {r * std::cos(a), 0, r * std::sin(a)}, glm::normalize(Vec3(std::cos(a) * 0.3f, 1, std::sin(a) * 0.3f)),
                {0.5f, 0.5f});
      if (i > 0) AddTri(m, base, base + i, base + i + 1);
    }
    m.FinishBounds();
    // The lower half is the upper one mirrored in y. It is appended from a copy, since Append
    // would otherwise run over vectors that grow as it reads them.
    m.Append(MeshData(m), Place({0, 0, 0}, {1, -1, 1}));
  } else if (name == "burger") {
    m.Append(BuildSphere(20, 8), Place({0, 0.12f, 0}, {1.f, 0.45f, 1.f}), Color(0.85f, 0.55f, 0.25f, 1));
    // Turned by 45 degrees, the corners reach 0.85 * 0.71, about 0.6, and stick out past the bun's
    // 0.5.
    m.Append(BuildCube(), Place({0, 0.02f, 0}, {0.85f, 0.05f, 0.85f}, AngleAxis(45.f, {0, 1, 0})), Color(1.f, 0.8f, 0.1f, 1));
    m.Append(BuildDisc(24), Place({0, 0.0f, 0}, {1.05f, 1.f, 1.05f}), Color(0.3f, 0.75f, 0.2f, 1));
    m.Append(BuildTorus(24, 8, 0.38f, 0.1f), Place({0, -0.06f, 0}, {1.f, 0.8f, 1.f}), Color(0.45f, 0.25f, 0.12f, 1));
    m.Append(BuildSphere(20, 6), Place({0, -0.14f, 0}, {0.95f, 0.2f, 0.95f}), Color(0.85f, 0.55f, 0.25f, 1));
  } else if (name == "heart") {
    m.Append(BuildSphere(16, 10), Place({-0.14f, 0, 0.1f}, Vec3(0.42f)), Color(1.f));
    m.Append(BuildSphere(16, 10), Place({0.14f, 0, 0.1f}, Vec3(0.42f)), Color(1.f));
    // The turn points the cone's tip along -z, away from the two lobes. The scale comes first, so
    // 0.5 becomes the length along z and 0.3 the thickness in y.
    m.Append(BuildCone(16), Place({0, 0, -0.12f}, {0.6f, 0.5f, 0.3f}, AngleAxis(-90.f, {1, 0, 0})), Color(1.f));
  } else if (name == "duck") {
    m.Append(BuildSphere(16, 10), Place({0, 0, -0.05f}, {0.6f, 0.4f, 0.75f}), Color(1.f, 0.85f, 0.1f, 1));
    m.Append(BuildSphere(16, 10), Place({0, 0.2f, 0.25f}, Vec3(0.34f)), Color(1.f, 0.85f, 0.1f, 1));
    m.Append(BuildCone(12), Place({0, 0.2f, 0.46f}, {0.14f, 0.16f, 0.1f}, AngleAxis(90.f, {1, 0, 0})), Color(1.f, 0.5f, 0.1f, 1));
  } else if (name == "asteroid") {
    MeshData s = BuildSphere(12, 8);
    for (size_t i = 0; i < s.positions.size(); ++i) {
      const Vec3 p = s.positions[i];
      // Scales each vertex by 0.82 to 1.18. The factor depends on the position alone, so vertices
      // that share a place at the seam and the poles move together and no crack opens.
      const float bump = 1.f + 0.18f * std::sin(p.x * 17.f + p.y * 11.f) * std::cos(p.z * 13.f - p.y * 7.f);
      s.positions[i] = p * bump;
    }
    m.Append(s, glm::mat4(1.f));
  } else {
    return false;
  }
  (void)none;
  m.FinishBounds();
  *out = std::move(m);
  return true;
}

MeshData BuildShape(MeshShape shape, bool lowDetail) {
  const int seg = lowDetail ? 12 : 20;
  switch (shape) {
    case MeshShape::Sphere: return BuildSphere(seg, lowDetail ? 8 : 14);
    case MeshShape::Cube: return BuildCube();
    case MeshShape::Disc: return BuildDisc(lowDetail ? 24 : 48);
    case MeshShape::Ring: return BuildRing(lowDetail ? 32 : 64, 0.4f);
    case MeshShape::Quad: return BuildQuad();
    case MeshShape::Capsule: return BuildCapsule(seg, 10);
    case MeshShape::Cone: return BuildCone(seg);
    case MeshShape::Torus: return BuildTorus(lowDetail ? 24 : 40, lowDetail ? 8 : 12, 0.4f, 0.1f);
    case MeshShape::Custom: break;
  }
  // Custom, and any value outside the enum, ends here as a sphere; the named models come from
  // BuildCustomMesh.
  return BuildSphere(seg, 14);
}

}  // namespace eh::gl
