// World batches: mesh renderers with their shading and glow, trails,
// particles and world-space labels, culled against the orthographic view.
#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_inverse.hpp>

#include "backends/gl/renderer_impl.h"
#include "backends/gl/text_layout.h"

namespace eh::gl {

// Picks the mesh for the current quality: set 1 of the built-in shapes in low quality, set 0
// otherwise. The shape's enum value is the index into the set, so both sets must keep the enum's
// order. Custom meshes are found by name and have a single detail level.
const MeshData& Renderer::Impl::MeshFor(const MeshRenderer& mr) const {
  const int detail = lowQuality ? 1 : 0;
  if (mr.shape == MeshShape::Custom) {
    for (const auto& [name, mesh] : customs) {
      if (name == mr.meshName) return mesh;
    }
    // A custom name that isn't registered draws as a sphere instead of failing.
    return shapes[detail][static_cast<size_t>(MeshShape::Sphere)];
  }
  return shapes[detail][static_cast<size_t>(mr.shape)];
}

// Turns material and tint into a base colour, an emission and the batch that draws them. Without a
// material the mesh counts as "lit"; a shader name not listed below ends up in the lit batches
// too.
Shading Renderer::Impl::ShadingFor(const MeshRenderer& mr) const {
  Shading s;
  const Material* mat = mr.material;
  std::string_view shader = mat ? std::string_view(mat->shader) : std::string_view("lit");
  if (mat) {
    s.base = mat->GetColor("_Color") * mat->GetColor("_BaseColor");
    if (mat->HasColor("_EmissionColor")) {
      s.emission = mat->GetColor("_EmissionColor");
      // Emission whose brightest channel is 0.02 or less counts as none, which also spares the
      // mesh a halo.
      s.hasEmission = std::max({s.emission.r, s.emission.g, s.emission.b}) > 0.02f;
    }
  }
  s.base *= mr.tint;
  // Tested after the tint, so fading a mesh through its tint alone moves it from the opaque to the
  // blended batch.
  const bool transparent = s.base.a < 0.995f;
  if (shader == "blackhole") {
    // The swirl takes the noise colour the game sets, else the emission.
    const float alpha = s.base.a;
    if (mat && mat->HasColor("NoiseColor")) {
      s.base = mat->GetColor("NoiseColor") * mr.tint;
    } else if (s.hasEmission) {
      s.base = s.emission * mr.tint;
    }
    // The colour that replaced the base brought its own alpha. Put back the one from material and
    // tint, since it chooses the batch on the next line.
    s.base.a = alpha;
    s.batch = alpha < 0.99f ? kBlackHoleGlow : kBlackHole;
  } else if (shader == "ring") {
    // Rings are light added over the swirl: keep them thin and let the halo carry the glow.
    s.base = Color(Vec3(s.base) * 0.45f, s.base.a);
    // Halving also weakens the halo: a ring with emission 4 drops to 2, and AddHalo's strength
    // goes from 0.12 + 0.24 = 0.36 to 0.12 + 0.12 = 0.24.
    s.emission *= 0.5f;
    s.batch = kAdditive;
  } else if (shader == "starfield") {
    s.batch = kSky;
  } else if (shader == "additive") {
    s.batch = kAdditive;
  } else if (shader == "unlit") {
    s.batch = transparent ? kBlendUnlit : kOpaqueUnlit;
  } else {
    s.batch = transparent ? kBlendLit : kOpaqueLit;
  }
  return s;
}

// Appends the mesh, transformed to world space, to the batch ShadingFor chose, then adds its halo.
// Sky meshes leave early: their own geometry isn't drawn, and they skip the culling because AddSky
// covers the whole view wherever the mesh stands.
void Renderer::Impl::AddMesh(const MeshRenderer& mr, const Object& obj) {
  const MeshData& mesh = MeshFor(mr);
  const glm::mat4 model = obj.transform().LocalToWorld();
  const Vec3 centre(model[3]);
  // The longest of the three axes, so that the bounding radius still encloses a mesh scaled
  // unevenly.
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = mesh.radius * scale;
  const Shading sh = ShadingFor(mr);
  if (sh.batch == kSky) {
    // The sky stands in for the background's top face (what lies below it stays hidden).
    if (mr.material && mr.material->HasColor("_StarColor")) skyStars = mr.material->GetColor("_StarColor");
    // The star and wisp colours are shared by the whole sky: with several sky meshes, the last one
    // that sets a colour wins.
    if (mr.material && mr.material->HasColor("_WispColor")) skyWisp = mr.material->GetColor("_WispColor");
    // Half the length of the model's y axis above the centre: at y = -10 with a y scale of 4, the
    // sky lies at -8.
    AddSky(sh, centre.y + 0.5f * glm::length(Vec3(model[1])));
    AddHalo(mr, model, radius, sh);
    return;
  }
  // Cull against the orthographic view (the camera looks straight down; depth is never an issue).
  const Vec3 d = centre - camPos;
  // The radius widens the view on each side. With halfW 10 and radius 2, a centre 11 to the right
  // stays and one 12.5 to the right is dropped.
  if (std::fabs(glm::dot(d, camRight)) > halfW + radius || std::fabs(glm::dot(d, camUp)) > halfH + radius) return;

  // A mesh with no visible alpha is still kept if it has emission.
  if (sh.base.a <= 0.003f && !sh.hasEmission) return;
  Stream<WorldVertex>& stream = batches[sh.batch];
  auto& chunk = stream.Reserve(mesh.positions.size());
  // Indices count from the start of the chunk, so read the base after Reserve has returned it and
  // before adding vertices.
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  // Normals need the inverse transpose to stay perpendicular to the surface under uneven scale. It
  // changes their length, hence the normalize below.
  const glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));

  const float emax = std::max({sh.emission.r, sh.emission.g, sh.emission.b, 1e-6f});
  // Emission is stored as a colour within 0..1 plus an intensity in eighths. (4, 2, 0) becomes (1,
  // 0.5, 0) with 4 / 8 = 0.5. The divisor never falls below 1, so dim emission stays dim instead
  // of being stretched to full brightness.
  const float enorm = emax > 1.f ? emax : 1.f;
  WorldVertex v{};
  v.er = ToByte(sh.emission.r / enorm);
  v.eg = ToByte(sh.emission.g / enorm);
  v.eb = ToByte(sh.emission.b / enorm);
  // Additive light over the scene saturates fast: hold it to a soft glow.
  const float intensity = sh.batch == kAdditive ? std::min(enorm, 1.2f) : enorm;
  v.ea = sh.hasEmission ? ToByte(intensity / 8.f) : 0;
  // For these two batches the uv comes from the untransformed x and z: with a mesh radius of 0.5,
  // x = 0.25 gives 0.25 / 1 + 0.5 = 0.75.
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

  // The black hole's translucent disc is its own glow.
  if (!blackHole && sh.batch != kBlendUnlit) AddHalo(mr, model, radius, sh);
}

void Renderer::Impl::AddHalo(const MeshRenderer& mr, const glm::mat4& model, float radius, const Shading& sh) {
  // Emissive meshes glow around them.
  if (lowQuality || !sh.hasEmission) return;
  // Strength grows with emission and fades with the mesh's alpha. At emission 4 an opaque sphere
  // gets 0.35 + 0.24 = 0.59; at 12 the sum of 1.07 is clamped to 1 before the alpha is applied.
  const float enorm = std::max({sh.emission.r, sh.emission.g, sh.emission.b, 1.f});
  Color glow = sh.emission / enorm;
  const bool ring = mr.shape == MeshShape::Ring || mr.shape == MeshShape::Torus;
  glow.a = Clamp01((ring ? 0.12f : 0.35f) + 0.06f * enorm) * sh.base.a;
  AddGlow(mr, model, radius, glow);
}

// Adds one quad centred on the camera in x and z, so the sky follows the view, while its height
// stays that of the background and keeps the depth order.
void Renderer::Impl::AddSky(const Shading& sh, float height) {
  // The whole view, a little wider than the screen, at the background's height.
  auto& chunk = batches[kSky].Reserve(4);
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  const float emax = std::max({sh.emission.r, sh.emission.g, sh.emission.b, 1.f});
  WorldVertex v{};
  v.ny = 127;
  v.r = ToByte(sh.base.r);
  v.g = ToByte(sh.base.g);
  v.b = ToByte(sh.base.b);
  v.a = 255;
  v.er = ToByte(sh.emission.r / emax);
  v.eg = ToByte(sh.emission.g / emax);
  v.eb = ToByte(sh.emission.b / emax);
  v.ea = ToByte(emax / 8.f);
  const Vec3 centre(camPos.x, height, camPos.z);
  const Vec3 r = camRight * (halfW * 1.05f), u = camUp * (halfH * 1.05f);
  const Vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
  for (const Vec3& c : corners) {
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    chunk.vertices.push_back(v);
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2; this relies on the corners
  // running round the quad in order.
  const uint16_t q[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                         base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
  chunk.indices.insert(chunk.indices.end(), q, q + 6);
  ++stats->meshes;
}

// Rings and tori get a band that follows their transform, since a disc would also fill the hole.
// Other shapes get a billboard. Without the "glow" sprite nothing is added.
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
      // Samples a single row through the middle of the sprite, with the band's own x coordinate
      // running from its left edge to its right.
      const Vec2 uv(Lerp(g->uv0.x, g->uv1.x, glowRing.uvs[i].x), (g->uv0.y + g->uv1.y) * 0.5f);
      v.u = ToUnorm16(uv.x);
      v.v = ToUnorm16(uv.y);
      chunk.vertices.push_back(v);
    }
    for (uint16_t idx : glowRing.indices) chunk.indices.push_back(static_cast<uint16_t>(base + idx));
    return;
  }
  // This is half the side: a radius of 2 gives a quad 7.6 units wide.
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
  // Same order as the corners above; the two arrays must change together or the sprite is twisted.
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

// Builds a strip facing the camera, two vertices per point. A single point has no direction, and a
// time of zero would divide by zero below.
void Renderer::Impl::AddTrail(const TrailRenderer& tr) {
  const auto& pts = tr.points();
  if (pts.size() < 2 || tr.time <= 0.f) return;
  Color tint(1.f);
  bool additive = true;
  if (tr.material) {
    tint = tr.material->GetColor("_Color") * tr.material->GetColor("_BaseColor");
    if (tr.material->HasColor("_EmissionColor")) {
      const Color e = tr.material->GetColor("_EmissionColor");
      // Takes the brighter of tint and emission per channel and keeps the tint's alpha, so
      // emission can't change the opacity.
      tint = glm::max(tint, Color(Vec3(e), tint.a));
    }
    additive = tr.material->shader != "unlit" && tr.material->shader != "lit";
  }
  Stream<WorldVertex>& s = batches[additive ? kAdditive : kBlendUnlit];
  auto& chunk = s.Reserve(pts.size() * 2);
  const uint16_t base = static_cast<uint16_t>(chunk.vertices.size());
  const Vec2 white = atlas.whiteUv();
  // Ages are measured from the last point, not from a clock, so the points must be in order of
  // time.
  const double newest = pts.back().time;
  WorldVertex v{};
  v.ny = 127;
  v.u = ToUnorm16(white.x);
  v.v = ToUnorm16(white.y);
  for (size_t i = 0; i < pts.size(); ++i) {
    // Age 0 at the head (newest point), 1 at the tail.
    const float age = Clamp01(static_cast<float>((newest - pts[i].time) / tr.time));
    // Half the width, as the strip extends to both sides. With time 0.5, a point 0.25 s older than
    // the newest has age 0.5; widths 1 to 0 then give 0.25 each way.
    const float width = Lerp(tr.startWidth, tr.endWidth, age) * tr.widthMultiplier * 0.5f;
    const Color c = LerpColor(tr.startColor, tr.endColor, age) * tint;
    // The direction runs between the two neighbours, which smooths corners; an end point stands in
    // for its missing neighbour.
    const Vec3 a = pts[i > 0 ? i - 1 : i].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
    Vec3 dir = b - a;
    Vec3 side = glm::cross(dir, camForward);
    const float len = glm::length(side);
    // The cross product vanishes when the neighbours coincide or lie along the view direction;
    // camRight avoids dividing by zero.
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
      // Joins the previous point's pair to the one just added: with base 0 and i = 1 the triangles
      // are 0, 1, 2 and 1, 3, 2.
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
  // Low quality draws every second particle by its index.
  const size_t step = lowQuality ? 2 : 1;
  for (size_t i = 0; i < parts.size(); i += step) {
    const auto& p = parts[i];
    // A particle without a lifetime stays at full alpha. For the others the fade is slow at first:
    // 0.75 is left at half of life, 0.19 at nine tenths.
    const float life = p.lifetime > 0.f ? Clamp01(p.age / p.lifetime) : 0.f;
    Color c = p.color * tint;
    c.a *= 1.f - life * life;  // fade out at the end of life
    AddBillboard(s, p.position, std::max(p.size, 0.05f) * 0.5f, *dot, c);
  }
  (void)obj;
}

void Renderer::Impl::AddWorldText(const Text& text, const Object& obj) {
  const Color c = text.EffectiveColor();
  if (c.a <= 0.003f || text.text.empty()) return;
  const glm::mat4 model = obj.transform().LocalToWorld();
  Vec2 size(0.f);
  if (const UIRect* r = obj.GetComponent<UIRect>()) size = r->sizeDelta;
  const Vec4 rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  // A glyph takes at least one byte of text, so four vertices per byte is enough. The loop at the
  // end transforms this chunk alone, so all glyphs must land in it.
  auto& chunk = worldText.Reserve(text.text.size() * 4);
  const size_t first = chunk.vertices.size();
  const float scale = std::max(glm::length(Vec3(model[1])), 1e-3f);
  // Height of the font on screen: size 2 at scale 1, with 1920 pixels over a halfH of 10, gives 2
  // * 96 = 192 pixels.
  const float pixels = text.fontSize * scale * static_cast<float>(screenHeight) / (2.f * std::max(halfH, 1e-3f));
  const float bakedPerPixel = Atlas::kBakePixels / std::max(pixels, 1.f);
  // Smaller text on screen gets a larger value: one baked pixel per screen pixel gives 14, and the
  // clamp holds the result between 2 and 114.
  const uint8_t soft = static_cast<uint8_t>(Clamp(bakedPerPixel * (128.f / 6.f) / 255.f * 0.7f, 0.01f, 0.45f) * 255.f);
  LayoutText(atlas, text.text, text.fontSize, rect, text.alignment, [&](const GlyphQuad& q) {
    PushQuad(worldText, q.p0, q.p1, q.uv0, q.uv1, Vec2(0.f), Vec2(0.f), c, text.bold ? 2 : 1, 0, 255, soft);
  });
  // The layout is in the label's own x-y plane: carry it into the world.
  for (size_t i = first; i < chunk.vertices.size(); ++i) {
    // Starting at `first` matters: earlier labels in the chunk are already in world space and
    // would be transformed twice.
    UIVertex& v = chunk.vertices[i];
    const Vec3 p = Vec3(model * Vec4(v.x, v.y, 0.f, 1.f));
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
  }
}

// Sorts each enabled component of the active objects to its Add method. The camera is merely
// tested for null here; the methods read camPos, camRight, camUp, halfW and halfH, which must be
// set for this view beforehand.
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

}  // namespace eh::gl
