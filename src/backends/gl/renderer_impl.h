// Insides of the GL renderer shared by its files: the vertex layouts, the
// streamed batches, the programs and the per-frame view. Only the renderer's
// own .cpp files include this.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/gl/atlas.h"
#include "backends/gl/meshes.h"
#include "backends/gl/renderer.h"
#include "platform/camera.h"
#include "platform/effects.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace eh::gl {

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

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }
inline uint16_t ToUnorm16(float v) { return static_cast<uint16_t>(Clamp01(v) * 65535.f + 0.5f); }
inline int8_t ToSnorm8(float v) { return static_cast<int8_t>(Clamp(v, -1.f, 1.f) * 127.f); }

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

enum Batch { kSky, kOpaqueLit, kOpaqueUnlit, kBlackHoleGlow, kBlackHole, kBlendLit, kBlendUnlit, kAdditive, kBatchCount };

enum Program { kProgLit, kProgUnlit, kProgBlackHole, kProgUI, kProgSky, kProgCount };

struct Shading {
  Color base{1.f};
  Color emission{0.f};  // linear, may exceed 1
  bool hasEmission = false;
  Batch batch = kOpaqueLit;
};

struct Renderer::Impl {
  Atlas atlas;
  GLuint texture = 0;
  GLuint vbo = 0, ibo = 0;
  struct Prog {
    GLuint id = 0;
    GLuint vs = 0, fs = 0;  // until the program is checked
    GLint viewProj = -1, time = -1, light = -1, tex = -1, view = -1, stars = -1, wisp = -1;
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
  // The sky's star tint and wisp colour this frame (its material's "_StarColor",
  // "_WispColor"; a wisp of alpha 0 keeps the sky's own).
  Color skyStars{1.f};
  Color skyWisp{0.f};
  RenderStats* stats = nullptr;

  // Compiles and links the programs without waiting for the driver: nothing
  // here asks it a question, so a browser's GPU process compiles them beside
  // the start-up work that follows.
  void StartPrograms();
  // Waits for them, then checks them and looks up their uniforms: false with
  // the driver's log when one fails. Once; later calls return the first answer.
  bool FinishPrograms(std::string* error);
  bool programsChecked = false;
  std::string programError;  // why the programs failed, once checked
  void SetView(Camera* cam, int width, int height, Color* clear);
  // Draws the batches into the game's part of the framebuffer (cleared first).
  void Submit(const Viewport& game, const Color& clear);
  // The side bands of a framebuffer wider than the game (the game's part untouched).
  void PaintBands(int framebufferWidth, int framebufferHeight, const Viewport& game);
  const MeshData& MeshFor(const MeshRenderer& mr) const;
  void CollectWorld(Scene& scene, Camera* cam);
  void AddMesh(const MeshRenderer& mr, const Object& obj);
  void AddSky(const Shading& sh, float height);
  void AddHalo(const MeshRenderer& mr, const glm::mat4& model, float radius, const Shading& sh);
  void AddGlow(const MeshRenderer& mr, const glm::mat4& model, float worldRadius, const Color& glow);
  void AddTrail(const TrailRenderer& tr);
  void AddParticles(const ParticleSystem& ps, const Object& obj);
  void AddWorldText(const Text& text, const Object& obj);
  void AddBillboard(Stream<WorldVertex>& s, Vec3 centre, float halfSize, const AtlasRegion& r, const Color& c);
  void CollectHud(Engine& engine, int width, int height);
  // Ripples and flashes under the interface; pops in the world's light.
  void AddScreenEffects(const Effects& fx, int width, int height, float canvasScale);
  void AddWorldEffects(const Effects& fx);
  void AddPop(const Effects::Effect& e, const AtlasRegion& glow, const AtlasRegion& dot);
  // The text's leading sprite, if any; returns the rectangle left for the text.
  Vec4 AddLeadingSprite(const Text& text, const Vec4& rect, float size, const Color& c);
  void AddImage(const Image& img, const Vec4& rect, float canvasScale);
  void AddText(Stream<UIVertex>& s, const Text& text, const Vec4& rect, float pixelsPerUnit);
  void PushQuad(Stream<UIVertex>& s, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec2 l0, Vec2 l1, const Color& c,
                uint8_t mode, uint8_t fillMethod, uint8_t fill, uint8_t soft);
  void DrawWorldStream(Stream<WorldVertex>& s, Program p);
  void DrawUIStream(Stream<UIVertex>& s, const glm::mat4& matrix);
  void UseProgram(Program p, const glm::mat4& matrix);
  void UploadDrawnAtlasRows();
  Shading ShadingFor(const MeshRenderer& mr) const;
};

}  // namespace eh::gl
