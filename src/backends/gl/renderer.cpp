#include "backends/gl/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>

#include <glm/gtc/matrix_inverse.hpp>

#include "backends/gl/atlas.h"
#include "backends/gl/meshes.h"
#include "backends/gl/shaders.h"
#include "backends/gl/text_layout.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace eh::gl {

namespace {

// 28 bytes: world position, packed normal, uv, colour and emission (rgb with
// the intensity / 8 in alpha, so glowing rings above 1.0 survive the packing).
struct WorldVertex {
  float x, y, z;
  int8_t nx, ny, nz, pad;
  uint16_t u, v;
  uint8_t r, g, b, a;
  uint8_t er, eg, eb, ea;
};
static_assert(sizeof(WorldVertex) == 28);

// 32 bytes: position, atlas uv, colour, position inside the element (for fills)
// and (mode, fill method, fill amount, edge softness).
struct UIVertex {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;
  uint16_t lu, lv;
  uint8_t mode, fillMethod, fillAmount, soft;
};
static_assert(sizeof(UIVertex) == 32);

constexpr size_t kMaxBatchVertices = 65000;  // 16-bit indices

uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }
uint16_t ToUnorm16(float v) { return static_cast<uint16_t>(Clamp01(v) * 65535.f + 0.5f); }
int8_t ToSnorm8(float v) { return static_cast<int8_t>(Clamp(v, -1.f, 1.f) * 127.f); }

// A growable vertex + index stream, split into chunks that 16-bit indices reach.
template <class V>
struct Stream {
  struct Chunk {
    std::vector<V> vertices;
    std::vector<uint16_t> indices;
  };
  std::vector<Chunk> chunks{1};
  size_t used = 1;  // chunks in use this frame

  void Clear() {
    for (size_t i = 0; i < used; ++i) {
      chunks[i].vertices.clear();
      chunks[i].indices.clear();
    }
    used = 1;
  }
  // The chunk that has room for `vertexCount` more vertices.
  Chunk& Reserve(size_t vertexCount) {
    Chunk* c = &chunks[used - 1];
    if (c->vertices.size() + vertexCount > kMaxBatchVertices) {
      if (used == chunks.size()) chunks.emplace_back();
      c = &chunks[used++];
    }
    return *c;
  }
  size_t VertexCount() const {
    size_t n = 0;
    for (size_t i = 0; i < used; ++i) n += chunks[i].vertices.size();
    return n;
  }
};

enum Batch { kOpaqueLit, kOpaqueUnlit, kBlackHoleGlow, kBlackHole, kBlendLit, kBlendUnlit, kAdditive, kBatchCount };

enum Program { kProgLit, kProgUnlit, kProgBlackHole, kProgUI, kProgCount };

struct Shading {
  Color base{1.f};
  Color emission{0.f};  // linear, may exceed 1
  bool hasEmission = false;
  Batch batch = kOpaqueLit;
};

GLuint Compile(GLenum type, const char* src, std::string* log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    *log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

struct Renderer::Impl {
  Atlas atlas;
  GLuint texture = 0;
  GLuint vbo = 0, ibo = 0;
  struct Prog {
    GLuint id = 0;
    GLint viewProj = -1, time = -1, light = -1, tex = -1;
  };
  std::array<Prog, kProgCount> programs;

  // Unit meshes by shape, high and low detail; custom meshes by name.
  std::array<MeshData, 9> shapes[2];
  std::vector<std::pair<std::string, MeshData>> customs;
  MeshData glowRing;  // three circles for the halo of rings (uv.x runs across the halo)

  std::array<Stream<WorldVertex>, kBatchCount> batches;
  Stream<UIVertex> worldText;
  Stream<UIVertex> hud;
  std::vector<Graphic*> graphics;
  std::vector<std::string> unknownSprites;  // logged once each

  // Per-frame view.
  glm::mat4 view{1.f}, proj{1.f}, viewProj{1.f};
  Vec3 camPos{0.f}, camRight{1, 0, 0}, camUp{0, 0, 1}, camForward{0, -1, 0};
  float halfW = 1, halfH = 1;
  bool lowQuality = false;
  int screenHeight = 1;
  float time = 0.f;
  RenderStats* stats = nullptr;

  bool BuildPrograms(std::string* error);
  const MeshData& MeshFor(const MeshRenderer& mr) const;
  void CollectWorld(Scene& scene, Camera* cam);
  void AddMesh(const MeshRenderer& mr, const Object& obj);
  void AddGlow(const MeshRenderer& mr, const glm::mat4& model, float worldRadius, const Color& glow);
  void AddTrail(const TrailRenderer& tr);
  void AddParticles(const ParticleSystem& ps, const Object& obj);
  void AddWorldText(const Text& text, const Object& obj);
  void AddBillboard(Stream<WorldVertex>& s, Vec3 centre, float halfSize, const AtlasRegion& r, const Color& c);
  void CollectHud(Engine& engine, int width, int height);
  void AddImage(const Image& img, const Vec4& rect, float canvasScale);
  void AddText(Stream<UIVertex>& s, const Text& text, const Vec4& rect, float pixelsPerUnit);
  void PushQuad(Stream<UIVertex>& s, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec2 l0, Vec2 l1, const Color& c,
                uint8_t mode, uint8_t fillMethod, uint8_t fill, uint8_t soft);
  void DrawWorldStream(Stream<WorldVertex>& s, Program p);
  void DrawUIStream(Stream<UIVertex>& s, const glm::mat4& matrix);
  void UseProgram(Program p, const glm::mat4& matrix);
  Shading ShadingFor(const MeshRenderer& mr) const;
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() {
  if (impl_->texture) glDeleteTextures(1, &impl_->texture);
  if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
  if (impl_->ibo) glDeleteBuffers(1, &impl_->ibo);
  for (auto& p : impl_->programs) {
    if (p.id) glDeleteProgram(p.id);
  }
}

bool Renderer::Impl::BuildPrograms(std::string* error) {
  struct Src {
    const char* vs;
    const char* fs;
  };
  const Src srcs[kProgCount] = {{kWorldVertexShader, kLitFragmentShader},
                                {kWorldVertexShader, kUnlitFragmentShader},
                                {kWorldVertexShader, kBlackHoleFragmentShader},
                                {kUIVertexShader, kUIFragmentShader}};
  for (int i = 0; i < kProgCount; ++i) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, srcs[i].vs, &log);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, srcs[i].fs, &log) : 0;
    if (!vs || !fs) {
      *error = "shader " + std::to_string(i) + " does not compile: " + log;
      return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Fixed attribute slots shared by every program of a vertex kind.
    if (i == kProgUI) {
      glBindAttribLocation(p, 0, "aPos");
      glBindAttribLocation(p, 1, "aUv");
      glBindAttribLocation(p, 2, "aCol");
      glBindAttribLocation(p, 3, "aLocal");
      glBindAttribLocation(p, 4, "aParams");
    } else {
      glBindAttribLocation(p, 0, "aPos");
      glBindAttribLocation(p, 1, "aNrm");
      glBindAttribLocation(p, 2, "aUv");
      glBindAttribLocation(p, 3, "aCol");
      glBindAttribLocation(p, 4, "aEmi");
    }
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[1024];
      glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
      *error = std::string("shader program does not link: ") + buf;
      return false;
    }
    programs[i].id = p;
    programs[i].viewProj = glGetUniformLocation(p, "uViewProj");
    programs[i].time = glGetUniformLocation(p, "uTime");
    programs[i].light = glGetUniformLocation(p, "uLight");
    programs[i].tex = glGetUniformLocation(p, "uTex");
  }
  return true;
}

bool Renderer::Init(const std::string& fontPath, std::string* error, std::string* warning) {
  Impl& m = *impl_;
  if (!m.BuildPrograms(error)) return false;
  std::string fontError;
  if (!m.atlas.Build(fontPath, &fontError) && warning) *warning = fontError;
  glGenTextures(1, &m.texture);
  glBindTexture(GL_TEXTURE_2D, m.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Atlas::kSize, Atlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               m.atlas.pixels().data());
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);

  const MeshShape all[] = {MeshShape::Sphere, MeshShape::Cube,    MeshShape::Disc,
                           MeshShape::Ring,   MeshShape::Quad,    MeshShape::Capsule,
                           MeshShape::Cone,   MeshShape::Torus,   MeshShape::Custom};
  for (int detail = 0; detail < 2; ++detail) {
    for (MeshShape s : all) m.shapes[detail][static_cast<size_t>(s)] = BuildShape(s, detail == 1);
  }
  for (const std::string& name : CustomMeshNames()) {
    MeshData d;
    if (BuildCustomMesh(name, &d)) m.customs.emplace_back(name, std::move(d));
  }
  // The halo of a ring: from 0.6 to 1.4 of the ring's radius, brightest on it.
  {
    MeshData& g = m.glowRing;
    const int seg = 64;
    const float radii[3] = {0.3f, 0.46f, 0.7f};
    const float us[3] = {0.f, 0.5f, 1.f};
    for (int s = 0; s <= seg; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / seg;
      for (int k = 0; k < 3; ++k) {
        g.positions.push_back(Vec3(std::cos(a), 0.f, std::sin(a)) * radii[k]);
        g.normals.push_back(Vec3(0, 1, 0));
        g.uvs.push_back(Vec2(us[k], 0.5f));
        g.colors.push_back(Color(1.f));
      }
      if (s > 0) {
        const int b = 3 * s, p = b - 3;
        for (int k = 0; k < 2; ++k) {
          const uint16_t q[6] = {static_cast<uint16_t>(p + k), static_cast<uint16_t>(p + k + 1),
                                 static_cast<uint16_t>(b + k), static_cast<uint16_t>(p + k + 1),
                                 static_cast<uint16_t>(b + k + 1), static_cast<uint16_t>(b + k)};
          g.indices.insert(g.indices.end(), q, q + 6);
        }
      }
    }
    g.FinishBounds();
  }
  for (auto& b : m.batches) b.chunks.front().vertices.reserve(8192);
  return glGetError() == GL_NO_ERROR || true;
}

const MeshData& Renderer::Impl::MeshFor(const MeshRenderer& mr) const {
  const int detail = lowQuality ? 1 : 0;
  if (mr.shape == MeshShape::Custom) {
    for (const auto& [name, mesh] : customs) {
      if (name == mr.meshName) return mesh;
    }
    return shapes[detail][static_cast<size_t>(MeshShape::Sphere)];
  }
  return shapes[detail][static_cast<size_t>(mr.shape)];
}

Shading Renderer::Impl::ShadingFor(const MeshRenderer& mr) const {
  Shading s;
  const Material* mat = mr.material;
  std::string_view shader = mat ? std::string_view(mat->shader) : std::string_view("lit");
  if (mat) {
    s.base = mat->GetColor("_Color") * mat->GetColor("_BaseColor");
    if (mat->HasColor("_EmissionColor")) {
      s.emission = mat->GetColor("_EmissionColor");
      s.hasEmission = std::max({s.emission.r, s.emission.g, s.emission.b}) > 0.02f;
    }
  }
  s.base *= mr.tint;
  const bool transparent = s.base.a < 0.995f;
  if (shader == "blackhole") {
    // The swirl takes the noise colour the game sets, else the emission.
    const float alpha = s.base.a;
    if (mat && mat->HasColor("NoiseColor")) {
      s.base = mat->GetColor("NoiseColor") * mr.tint;
    } else if (s.hasEmission) {
      s.base = s.emission * mr.tint;
    }
    s.base.a = alpha;
    s.batch = alpha < 0.99f ? kBlackHoleGlow : kBlackHole;
  } else if (shader == "ring") {
    // Rings are light added over the swirl: keep them thin and let the halo carry the glow.
    s.base = Color(Vec3(s.base) * 0.45f, s.base.a);
    s.emission *= 0.5f;
    s.batch = kAdditive;
  } else if (shader == "additive") {
    s.batch = kAdditive;
  } else if (shader == "unlit") {
    s.batch = transparent ? kBlendUnlit : kOpaqueUnlit;
  } else {
    s.batch = transparent ? kBlendLit : kOpaqueLit;
  }
  return s;
}

void Renderer::Impl::AddMesh(const MeshRenderer& mr, const Object& obj) {
  const MeshData& mesh = MeshFor(mr);
  const glm::mat4 model = obj.transform().LocalToWorld();
  const Vec3 centre(model[3]);
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = mesh.radius * scale;
  // Cull against the orthographic view (the camera looks straight down; depth is never an issue).
  const Vec3 d = centre - camPos;
  if (std::fabs(glm::dot(d, camRight)) > halfW + radius || std::fabs(glm::dot(d, camUp)) > halfH + radius) return;

  const Shading sh = ShadingFor(mr);
  if (sh.base.a <= 0.003f && !sh.hasEmission) return;
  Stream<WorldVertex>& stream = batches[sh.batch];
  auto& chunk = stream.Reserve(mesh.positions.size());
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  const glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));

  const float emax = std::max({sh.emission.r, sh.emission.g, sh.emission.b, 1e-6f});
  const float enorm = emax > 1.f ? emax : 1.f;
  WorldVertex v{};
  v.er = ToByte(sh.emission.r / enorm);
  v.eg = ToByte(sh.emission.g / enorm);
  v.eb = ToByte(sh.emission.b / enorm);
  // Additive light over the scene saturates fast: hold it to a soft glow.
  const float intensity = sh.batch == kAdditive ? std::min(enorm, 1.2f) : enorm;
  v.ea = sh.hasEmission ? ToByte(intensity / 8.f) : 0;
  const bool blackHole = sh.batch == kBlackHole || sh.batch == kBlackHoleGlow;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3& lp = mesh.positions[i];
    const Vec3 p = Vec3(model * Vec4(lp, 1.f));
    const Vec3 n = glm::normalize(nm * mesh.normals[i]);
    const Color c = sh.base * mesh.colors[i];
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.nx = ToSnorm8(n.x);
    v.ny = ToSnorm8(n.y);
    v.nz = ToSnorm8(n.z);
    // The black hole's shader draws its swirl from the position across the body;
    // the others sample the atlas's white texel (meshes are untextured).
    const Vec2 uv = blackHole ? Vec2(lp.x / (2.f * mesh.radius) + 0.5f, lp.z / (2.f * mesh.radius) + 0.5f)
                              : atlas.whiteUv();
    v.u = ToUnorm16(uv.x);
    v.v = ToUnorm16(uv.y);
    v.r = ToByte(c.r);
    v.g = ToByte(c.g);
    v.b = ToByte(c.b);
    v.a = ToByte(c.a);
    chunk.vertices.push_back(v);
  }
  for (uint16_t idx : mesh.indices) chunk.indices.push_back(static_cast<uint16_t>(base + idx));
  ++stats->meshes;

  // Emissive meshes get a halo (the black hole's translucent disc is its own glow).
  if (!lowQuality && sh.hasEmission && !blackHole && sh.batch != kBlendUnlit) {
    Color glow = sh.emission / enorm;
    const bool ring = mr.shape == MeshShape::Ring || mr.shape == MeshShape::Torus;
    glow.a = Clamp01((ring ? 0.12f : 0.35f) + 0.06f * enorm) * sh.base.a;
    AddGlow(mr, model, radius, glow);
  }
}

void Renderer::Impl::AddGlow(const MeshRenderer& mr, const glm::mat4& model, float worldRadius, const Color& glow) {
  const AtlasRegion* g = atlas.Sprite("glow");
  if (!g) return;
  if (mr.shape == MeshShape::Ring || mr.shape == MeshShape::Torus) {
    auto& chunk = batches[kAdditive].Reserve(glowRing.positions.size());
    const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
    WorldVertex v{};
    v.ny = 127;
    v.r = ToByte(glow.r);
    v.g = ToByte(glow.g);
    v.b = ToByte(glow.b);
    v.a = ToByte(glow.a);
    for (size_t i = 0; i < glowRing.positions.size(); ++i) {
      const Vec3 p = Vec3(model * Vec4(glowRing.positions[i], 1.f));
      v.x = p.x;
      v.y = p.y;
      v.z = p.z;
      const Vec2 uv(Lerp(g->uv0.x, g->uv1.x, glowRing.uvs[i].x), (g->uv0.y + g->uv1.y) * 0.5f);
      v.u = ToUnorm16(uv.x);
      v.v = ToUnorm16(uv.y);
      chunk.vertices.push_back(v);
    }
    for (uint16_t idx : glowRing.indices) chunk.indices.push_back(static_cast<uint16_t>(base + idx));
    return;
  }
  AddBillboard(batches[kAdditive], Vec3(model[3]), worldRadius * 1.9f, *g, glow);
}

void Renderer::Impl::AddBillboard(Stream<WorldVertex>& s, Vec3 centre, float half, const AtlasRegion& r,
                                  const Color& c) {
  auto& chunk = s.Reserve(4);
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  WorldVertex v{};
  v.ny = 127;
  v.r = ToByte(c.r);
  v.g = ToByte(c.g);
  v.b = ToByte(c.b);
  v.a = ToByte(c.a);
  // Slightly towards the camera so a halo sits over what it surrounds.
  centre -= camForward * 2.f;
  const Vec3 corners[4] = {centre - camRight * half - camUp * half, centre + camRight * half - camUp * half,
                           centre + camRight * half + camUp * half, centre - camRight * half + camUp * half};
  const Vec2 uvs[4] = {r.uv0, {r.uv1.x, r.uv0.y}, r.uv1, {r.uv0.x, r.uv1.y}};
  for (int i = 0; i < 4; ++i) {
    v.x = corners[i].x;
    v.y = corners[i].y;
    v.z = corners[i].z;
    v.u = ToUnorm16(uvs[i].x);
    v.v = ToUnorm16(uvs[i].y);
    chunk.vertices.push_back(v);
  }
  const uint16_t q[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                         base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
  chunk.indices.insert(chunk.indices.end(), q, q + 6);
}

void Renderer::Impl::AddTrail(const TrailRenderer& tr) {
  const auto& pts = tr.points();
  if (pts.size() < 2 || tr.time <= 0.f) return;
  Color tint(1.f);
  bool additive = true;
  if (tr.material) {
    tint = tr.material->GetColor("_Color") * tr.material->GetColor("_BaseColor");
    if (tr.material->HasColor("_EmissionColor")) {
      const Color e = tr.material->GetColor("_EmissionColor");
      tint = glm::max(tint, Color(Vec3(e), tint.a));
    }
    additive = tr.material->shader != "unlit" && tr.material->shader != "lit";
  }
  Stream<WorldVertex>& s = batches[additive ? kAdditive : kBlendUnlit];
  auto& chunk = s.Reserve(pts.size() * 2);
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  const Vec2 white = atlas.whiteUv();
  const double newest = pts.back().time;
  WorldVertex v{};
  v.ny = 127;
  v.u = ToUnorm16(white.x);
  v.v = ToUnorm16(white.y);
  for (size_t i = 0; i < pts.size(); ++i) {
    // Age 0 at the head (newest point), 1 at the tail.
    const float age = Clamp01(static_cast<float>((newest - pts[i].time) / tr.time));
    const float width = Lerp(tr.startWidth, tr.endWidth, age) * tr.widthMultiplier * 0.5f;
    const Color c = LerpColor(tr.startColor, tr.endColor, age) * tint;
    const Vec3 a = pts[i > 0 ? i - 1 : i].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
    Vec3 dir = b - a;
    Vec3 side = glm::cross(dir, camForward);
    const float len = glm::length(side);
    side = len > 1e-6f ? side / len : camRight;
    const Vec3 p = pts[i].position - camForward * 1.f;
    for (int k = 0; k < 2; ++k) {
      const Vec3 q = p + side * (k == 0 ? -width : width);
      v.x = q.x;
      v.y = q.y;
      v.z = q.z;
      v.r = ToByte(c.r);
      v.g = ToByte(c.g);
      v.b = ToByte(c.b);
      v.a = ToByte(c.a);
      chunk.vertices.push_back(v);
    }
    if (i > 0) {
      const uint16_t p0 = static_cast<uint16_t>(base + 2 * (i - 1));
      const uint16_t q[6] = {p0, static_cast<uint16_t>(p0 + 1), static_cast<uint16_t>(p0 + 2),
                             static_cast<uint16_t>(p0 + 1), static_cast<uint16_t>(p0 + 3),
                             static_cast<uint16_t>(p0 + 2)};
      chunk.indices.insert(chunk.indices.end(), q, q + 6);
    }
  }
}

void Renderer::Impl::AddParticles(const ParticleSystem& ps, const Object& obj) {
  const auto& parts = ps.particles();
  if (parts.empty()) return;
  const AtlasRegion* dot = atlas.Sprite("dot");
  if (!dot) return;
  Color tint(1.f);
  bool additive = true;
  if (ps.material) {
    tint = ps.material->GetColor("_Color") * ps.material->GetColor("_BaseColor");
    if (ps.material->HasColor("_EmissionColor")) {
      const Color e = ps.material->GetColor("_EmissionColor");
      tint = glm::max(tint, Color(Vec3(e), tint.a));
    }
    additive = ps.material->shader != "unlit" && ps.material->shader != "lit";
  }
  Stream<WorldVertex>& s = batches[additive ? kAdditive : kBlendUnlit];
  const size_t step = lowQuality ? 2 : 1;
  for (size_t i = 0; i < parts.size(); i += step) {
    const auto& p = parts[i];
    const float life = p.lifetime > 0.f ? Clamp01(p.age / p.lifetime) : 0.f;
    Color c = p.color * tint;
    c.a *= 1.f - life * life;  // fade out at the end of life
    AddBillboard(s, p.position, std::max(p.size, 0.05f) * 0.5f, *dot, c);
  }
  (void)obj;
}

void Renderer::Impl::PushQuad(Stream<UIVertex>& s, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec2 l0, Vec2 l1,
                              const Color& c, uint8_t mode, uint8_t fillMethod, uint8_t fill, uint8_t soft) {
  auto& chunk = s.Reserve(4);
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
  if (c.a <= 0.003f || text.text.empty()) return;
  const float size = text.fontSize * pixelsPerUnit;
  // Half a pixel of distance-field softness at this size (a baked pixel spans 128/6 levels).
  const float bakedPerPixel = Atlas::kBakePixels / std::max(size, 1.f);
  const uint8_t soft = static_cast<uint8_t>(Clamp(bakedPerPixel * (128.f / 6.f) / 255.f * 0.7f, 0.01f, 0.45f) * 255.f);
  const uint8_t mode = text.bold ? 2 : 1;
  LayoutText(atlas, text.text, size, rect, text.alignment, [&](const GlyphQuad& q) {
    PushQuad(s, q.p0, q.p1, q.uv0, q.uv1, Vec2(0.f), Vec2(0.f), c, mode, 0, 255, soft);
  });
}

void Renderer::Impl::AddWorldText(const Text& text, const Object& obj) {
  const Color c = text.EffectiveColor();
  if (c.a <= 0.003f || text.text.empty()) return;
  const glm::mat4 model = obj.transform().LocalToWorld();
  Vec2 size(0.f);
  if (const UIRect* r = obj.GetComponent<UIRect>()) size = r->sizeDelta;
  const Vec4 rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  auto& chunk = worldText.Reserve(text.text.size() * 4);
  const size_t first = chunk.vertices.size();
  const float scale = std::max(glm::length(Vec3(model[1])), 1e-3f);
  const float pixels = text.fontSize * scale * static_cast<float>(screenHeight) / (2.f * std::max(halfH, 1e-3f));
  const float bakedPerPixel = Atlas::kBakePixels / std::max(pixels, 1.f);
  const uint8_t soft = static_cast<uint8_t>(Clamp(bakedPerPixel * (128.f / 6.f) / 255.f * 0.7f, 0.01f, 0.45f) * 255.f);
  LayoutText(atlas, text.text, text.fontSize, rect, text.alignment, [&](const GlyphQuad& q) {
    PushQuad(worldText, q.p0, q.p1, q.uv0, q.uv1, Vec2(0.f), Vec2(0.f), c, text.bold ? 2 : 1, 0, 255, soft);
  });
  // The layout is in the label's own x-y plane: carry it into the world.
  for (size_t i = first; i < chunk.vertices.size(); ++i) {
    UIVertex& v = chunk.vertices[i];
    const Vec3 p = Vec3(model * Vec4(v.x, v.y, 0.f, 1.f));
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
  }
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
      rounded = true;
      if (std::find(unknownSprites.begin(), unknownSprites.end(), name) == unknownSprites.end()) {
        unknownSprites.emplace_back(name);
      }
    }
  }
  if (rounded) {
    // Nine slices of the circle sprite: quarter circles at the corners, the rest stretched.
    const AtlasRegion* circle = atlas.Sprite("circle");
    const float radius = std::min({rect.z * 0.5f, rect.w * 0.5f, 36.f * canvasScale});
    const Vec2 cm = (circle->uv0 + circle->uv1) * 0.5f;
    const float xs[4] = {p0.x, p0.x + radius, p1.x - radius, p1.x};
    const float ys[4] = {p0.y, p0.y + radius, p1.y - radius, p1.y};
    const float us[4] = {circle->uv0.x, cm.x, cm.x, circle->uv1.x};
    const float vs[4] = {circle->uv0.y, cm.y, cm.y, circle->uv1.y};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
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
    uv0 = uv1 = atlas.whiteUv();
  }
  PushQuad(hud, p0, p1, uv0, uv1, Vec2(0.f), Vec2(1.f), c, 0, method, fill, 0);
}

void Renderer::Impl::CollectHud(Engine& engine, int width, int height) {
  engine.ui().CollectGraphics(graphics);
  const CanvasMapping map = MapCanvas(width, height);
  for (Graphic* g : graphics) {
    const UIRect* rect = g->GetComponent<UIRect>();
    if (!rect) continue;
    const Vec4 r = rect->ScreenRect(width, height);
    if (auto* img = dynamic_cast<Image*>(g)) {
      AddImage(*img, r, map.scale);
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      const float popped = std::fabs(g->transform().lossyScale().y);
      AddText(hud, *txt, r, map.scale * (popped > 0.f ? popped : 1.f));
    }
    ++stats->graphics;
  }
}

void Renderer::Impl::CollectWorld(Scene& scene, Camera* cam) {
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (const auto& comp : o->components()) {
      Component* c = comp.get();
      if (!c->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
        if (cam) AddMesh(*mr, *o);
      } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
        if (cam) AddTrail(*tr);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        if (cam) AddParticles(*ps, *o);
      } else if (auto* tx = dynamic_cast<Text*>(c)) {
        // Labels without a rectangle float in the world (the "+$" rewards).
        if (cam && !o->GetComponent<UIRect>()) AddWorldText(*tx, *o);
      }
    }
  }
}

void Renderer::Impl::UseProgram(Program p, const glm::mat4& matrix) {
  const Prog& pr = programs[p];
  glUseProgram(pr.id);
  glUniformMatrix4fv(pr.viewProj, 1, GL_FALSE, &matrix[0][0]);
  if (pr.time >= 0) glUniform1f(pr.time, time);
  if (pr.light >= 0) {
    const Vec3 l = glm::normalize(Vec3(-0.45f, 0.8f, 0.4f));
    glUniform3f(pr.light, l.x, l.y, l.z);
  }
  if (pr.tex >= 0) glUniform1i(pr.tex, 0);
}

void Renderer::Impl::DrawWorldStream(Stream<WorldVertex>& s, Program p) {
  if (s.chunks[0].indices.empty()) return;
  UseProgram(p, viewProj);
  for (size_t i = 0; i < s.used; ++i) {
    auto& c = s.chunks[i];
    if (c.indices.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(WorldVertex)), c.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices.size() * sizeof(uint16_t)),
                 c.indices.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(WorldVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, x)));
    glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, nx)));
    glVertexAttribPointer(2, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, u)));
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, r)));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, er)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats->drawCalls;
    stats->vertices += static_cast<int>(c.vertices.size());
  }
}

void Renderer::Impl::DrawUIStream(Stream<UIVertex>& s, const glm::mat4& matrix) {
  if (s.chunks[0].indices.empty()) return;
  UseProgram(kProgUI, matrix);
  for (size_t i = 0; i < s.used; ++i) {
    auto& c = s.chunks[i];
    if (c.indices.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(UIVertex)), c.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices.size() * sizeof(uint16_t)),
                 c.indices.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(UIVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, r)));
    glVertexAttribPointer(3, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, lu)));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, mode)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats->drawCalls;
    stats->vertices += static_cast<int>(c.vertices.size());
  }
}

void Renderer::Render(Engine& engine, int width, int height, bool lowQuality) {
  Impl& m = *impl_;
  stats_ = RenderStats{};
  m.stats = &stats_;
  m.lowQuality = lowQuality;
  m.screenHeight = height;
  m.time = static_cast<float>(engine.time().time());
  for (auto& b : m.batches) b.Clear();
  m.worldText.Clear();
  m.hud.Clear();

  Camera* cam = engine.mainCamera();
  Color clear(0.f, 0.f, 0.f, 1.f);
  if (cam) {
    clear = cam->backgroundColor;
    m.view = cam->ViewMatrix();
    m.proj = cam->ProjectionMatrix();
    m.viewProj = m.proj * m.view;
    m.camPos = cam->transform().position();
    m.camRight = cam->transform().right();
    m.camUp = cam->transform().up();
    m.camForward = cam->transform().forward();
    m.halfH = cam->orthographic ? cam->orthographicSize : cam->farClipPlane;
    m.halfW = m.halfH * (static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
  }
  const auto t0 = std::chrono::steady_clock::now();
  m.CollectWorld(engine.scene(), cam);
  m.CollectHud(engine, width, height);
  const auto t1 = std::chrono::steady_clock::now();

  glViewport(0, 0, width, height);
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClearDepthf(1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The view matrix mirrors (determinant -1), so winding flips: draw both sides.
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.texture);
  for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  m.DrawWorldStream(m.batches[kOpaqueUnlit], kProgUnlit);
  m.DrawWorldStream(m.batches[kOpaqueLit], kProgLit);

  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The black hole blends over what fell under it and leaves depth to the rings.
  m.DrawWorldStream(m.batches[kBlackHoleGlow], kProgBlackHole);
  m.DrawWorldStream(m.batches[kBlackHole], kProgBlackHole);
  m.DrawWorldStream(m.batches[kBlendUnlit], kProgUnlit);
  m.DrawWorldStream(m.batches[kBlendLit], kProgLit);
  // Light adds up over everything below it (rings dip under the background's top).
  glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  m.DrawWorldStream(m.batches[kAdditive], kProgUnlit);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m.DrawUIStream(m.worldText, m.viewProj);
  const glm::mat4 pixels = glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f);
  m.DrawUIStream(m.hud, pixels);
  glDepthMask(GL_TRUE);
  const auto t2 = std::chrono::steady_clock::now();
  stats_.buildMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  stats_.submitMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
}

void Renderer::ReadPixels(int width, int height, std::vector<uint8_t>* rgba) const {
  rgba->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  // GL's rows run bottom to top; images run top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba->data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba->data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace eh::gl
