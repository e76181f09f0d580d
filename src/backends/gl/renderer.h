// The OpenGL ES 2.0 / WebGL renderer: reads the current scene and draws it
// through the main camera, then the interface on top. Shared by the desktop
// and web back ends; needs a current ES 2 context (GLSL ES 1.00 shaders).
//
// Draws: mesh renderers (every MeshShape; custom meshes by name), batched by
// shader into streamed vertex buffers (no instancing in ES 2), emission glow,
// trails, particles, world-space labels and every visible interface graphic
// (sprites drawn procedurally into one atlas, text as distance-field glyphs).
// Buffers are kept between frames: steady frames allocate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/atlas.h"
#include "platform/engine.h"

namespace eh::gl {

struct RenderStats {
  int drawCalls = 0;   // glDrawElements calls this frame
  int vertices = 0;    // vertices streamed this frame
  int meshes = 0;      // mesh renderers drawn (after culling)
  int graphics = 0;    // interface graphics drawn
  double buildMs = 0;  // CPU time reading the scene and filling the batches
  double submitMs = 0; // CPU time in GL calls (uploads, draws; a software GL rasterises here)
};

// Where the game is drawn inside the framebuffer, in pixels from the bottom-left corner.
struct Viewport {
  int x = 0, y = 0, width = 1, height = 1;
  bool operator==(const Viewport&) const = default;
};

// The widest the game is laid out (width / height): a framebuffer wider than
// this (a landscape desktop window) keeps the game in a centred column of this
// shape, full height, between dark side bands.
inline constexpr float kWidestGameAspect = 3.f / 4.f;
// The game's part of a framebuffer of that size.
[[nodiscard]] Viewport GameViewport(int framebufferWidth, int framebufferHeight);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders, builds the meshes and the atlas (with the font at
  // `fontPath`) and uploads them. Needs a current context. False with a reason
  // when the GL side fails; a missing font only costs the text (logged by the caller).
  bool Init(const std::string& fontPath, std::string* error, std::string* warning);
  // The same with an atlas built already (the font's bytes in memory, or one read from a cache).
  // `checkAtFirstFrame` leaves the shaders compiling: the first Render waits
  // for them and checks them, and draws nothing if they failed (failure() says why).
  bool Init(Atlas atlas, std::string* error, bool checkAtFirstFrame = false);
  // Why the shaders failed, found by a Render after Init(..., true); empty while they work.
  const std::string& failure() const;

  // Draws the engine's scene into the current framebuffer of `width` x `height`
  // pixels. `lowQuality` skips the glow and halves the particles.
  void Render(Engine& engine, int width, int height, bool lowQuality);
  // The same into `game`, a part of the framebuffer of `width` x `height`
  // pixels; the rest is painted as the dark bands beside the game.
  void Render(Engine& engine, int width, int height, const Viewport& game, bool lowQuality);

  const RenderStats& stats() const { return stats_; }

  // An atlas built deferred: draws about `rows` rows of it that no frame has
  // named yet (uploaded with the next frame); false once it is all drawn.
  bool DrawAtlasAhead(int rows);

  // Reads the framebuffer back as RGBA rows, top row first.
  void ReadPixels(int width, int height, std::vector<uint8_t>* rgba) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace eh::gl
