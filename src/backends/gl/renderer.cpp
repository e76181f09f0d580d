// The renderer's GL side: programs, the atlas texture, the unit meshes, and the
// frame: batches filled from the scene, then drawn in a fixed order.
#include "backends/gl/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "backends/gl/renderer_impl.h"
#include "backends/gl/shaders.h"
#include "backends/gl/sky_shaders.h"
#include "platform/camera.h"

namespace eh::gl {

namespace {

// A shader's compile status, asked only once every program has been started.
bool Compiled(GLuint shader, std::string* log) {
  // Starts at 0, so a status query that fails counts as a failed compile. The log below is cut to
  // 1023 characters and its closing zero.
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char buf[1024];
  glGetShaderInfoLog(shader, sizeof buf, nullptr, buf);
  *log = buf;
  return false;
}

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Needs the GL context that made these objects to be current still. An id of 0 means nothing was
// made. The shader ids are 0 once FinishPrograms has checked them, so they are deleted here just
// when that check did not run.
Renderer::~Renderer() {
  if (impl_->texture) glDeleteTextures(1, &impl_->texture);
  if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
  if (impl_->ibo) glDeleteBuffers(1, &impl_->ibo);
  for (auto& p : impl_->programs) {
    if (p.vs) glDeleteShader(p.vs);
    if (p.fs) glDeleteShader(p.fs);
    if (p.id) glDeleteProgram(p.id);
  }
}

// Starts every compile and link without asking for a result, since asking makes the CPU wait for
// the driver. FinishPrograms asks later, and the driver can work on several programs in the
// meantime.
void Renderer::Impl::StartPrograms() {
  struct Src {
    const char* vs;
    const char* fs;
  };
  // The rows must stand in the order of the Program values: UseProgram picks programs[p] by that
  // value, and the loop below tells the UI layout from the world one by it.
  const Src srcs[kProgCount] = {{kWorldVertexShader, kLitFragmentShader},
                                {kWorldVertexShader, kUnlitFragmentShader},
                                {kWorldVertexShader, kBlackHoleFragmentShader},
                                {kUIVertexShader, kUIFragmentShader},
                                {kSkyVertexShader, kSkyFragmentShader}};
  const auto compile = [](GLenum type, const char* src) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  for (int i = 0; i < kProgCount; ++i) {
    Prog& pr = programs[i];
    pr.vs = compile(GL_VERTEX_SHADER, srcs[i].vs);
    pr.fs = compile(GL_FRAGMENT_SHADER, srcs[i].fs);
    const GLuint p = pr.id = glCreateProgram();
    glAttachShader(p, pr.vs);
    glAttachShader(p, pr.fs);
    // Fixed attribute slots shared by every program of a vertex kind.
    if (i == kProgUI) {
      // These slots must match the glVertexAttribPointer calls in DrawUIStream; the ones in the
      // other branch must match DrawWorldStream.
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
    // Attribute slots take effect at link time, so the bindings above have to come first.
    glLinkProgram(p);
  }
}

// Checks the programs on the first call and keeps the outcome. Later calls ask GL nothing and
// return the same answer, copying the stored message to `error` again if there is one, so Render
// can call this each frame.
bool Renderer::Impl::FinishPrograms(std::string* error) {
  if (!programsChecked) {
    programsChecked = true;
    for (int i = 0; i < kProgCount && programError.empty(); ++i) {
      Prog& pr = programs[i];
      std::string log;
      // The vertex shader is asked first; if it fails, the fragment shader is not asked, so `log`
      // holds the message of the one that failed.
      if (!Compiled(pr.vs, &log) || !Compiled(pr.fs, &log)) {
        programError = "shader " + std::to_string(i) + " does not compile: " + log;
        break;
      }
      GLint ok = 0;
      glGetProgramiv(pr.id, GL_LINK_STATUS, &ok);
      if (!ok) {
        char buf[1024];
        glGetProgramInfoLog(pr.id, sizeof buf, nullptr, buf);
        programError = std::string("shader program does not link: ") + buf;
        break;
      }
      const GLuint p = pr.id;
      // A uniform that a program lacks, or that its linker dropped, gives -1 here. UseProgram
      // tests for that before it sets the optional ones.
      pr.viewProj = glGetUniformLocation(p, "uViewProj");
      pr.time = glGetUniformLocation(p, "uTime");
      pr.light = glGetUniformLocation(p, "uLight");
      pr.tex = glGetUniformLocation(p, "uTex");
      pr.view = glGetUniformLocation(p, "uView");
      pr.stars = glGetUniformLocation(p, "uStars");
      pr.wisp = glGetUniformLocation(p, "uWisp");
    }
    // Runs after a failure too. GL keeps a shader that is still attached until its program is
    // deleted, so the programs go on working; the zeroed ids stop the destructor from deleting the
    // shaders a second time.
    for (Prog& pr : programs) {
      glDeleteShader(pr.vs);
      glDeleteShader(pr.fs);
      pr.vs = pr.fs = 0;
    }
  }
  if (!programError.empty() && error) *error = programError;
  return programError.empty();
}

// A font that fails to load is reported through `warning` and does not stop the start: the atlas
// goes on to the other Init as Build left it. A false result therefore comes from the shader
// programs.
bool Renderer::Init(const std::string& fontPath, std::string* error, std::string* warning) {
  Atlas atlas;
  std::string fontError;
  if (!atlas.Build(fontPath, &fontError) && warning) *warning = fontError;
  return Init(std::move(atlas), error);
}

// With `checkAtFirstFrame`, true does not mean that the shaders compiled: the check waits for the
// first Render, and failure() then holds the message. Without it, a bad program returns here
// before the texture, buffers and meshes are made.
bool Renderer::Init(Atlas atlas, std::string* error, bool checkAtFirstFrame) {
  Impl& m = *impl_;
  m.StartPrograms();
  if (!checkAtFirstFrame && !m.FinishPrograms(error)) return false;
  m.atlas = std::move(atlas);
  glGenTextures(1, &m.texture);
  glBindTexture(GL_TEXTURE_2D, m.texture);
  // The texture has one level only. GL's default minifying filter expects mipmaps and would leave
  // the texture incomplete, so a plain filter has to be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  // WebGL starts a texture at zero: a deferred atlas sends only the rows it draws.
  const uint8_t* texels = m.atlas.blankBeyondDrawnRows() ? nullptr : m.atlas.pixels().data();
#else
  const uint8_t* texels = m.atlas.pixels().data();
#endif
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Atlas::kSize, Atlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);

  const MeshShape all[] = {MeshShape::Sphere, MeshShape::Cube,    MeshShape::Disc,
                           MeshShape::Ring,   MeshShape::Quad,    MeshShape::Capsule,
                           MeshShape::Cone,   MeshShape::Torus,   MeshShape::Custom};
  // The first index of `shapes` is the detail: 0 holds the full meshes, 1 the low ones. The second
  // is the MeshShape value itself.
  for (int detail = 0; detail < 2; ++detail) {
    for (MeshShape s : all) m.shapes[detail][static_cast<size_t>(s)] = BuildShape(s, detail == 1);
  }
  for (const std::string& name : CustomMeshNames()) {
    MeshData d;
    if (BuildCustomMesh(name, &d)) m.customs.emplace_back(name, std::move(d));
  }
  m.glowRing = BuildGlowRing(64);
  for (auto& b : m.batches) b.chunks.front().vertices.reserve(8192);
  return true;
}

// Empty until FinishPrograms has found an error, so with a deferred check an empty string before
// the first frame proves nothing.
const std::string& Renderer::failure() const { return impl_->programError; }

// A deferred atlas draws what a frame names: its rows go up before the frame is drawn.
void Renderer::Impl::UploadDrawnAtlasRows() {
  // The range is half open: first = 100 and end = 140 send 40 rows, read from byte 100 * kSize *
  // 4. Rows go up at full width, so the source bytes lie in one unbroken run.
  const auto [first, end] = atlas.TakeDrawnRows();
  if (first >= end) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, Atlas::kSize, end - first, GL_RGBA, GL_UNSIGNED_BYTE,
                  atlas.pixels().data() + static_cast<size_t>(first) * Atlas::kSize * 4);
}

bool Renderer::DrawAtlasAhead(int rows) { return impl_->atlas.DrawAhead(rows); }

// Uniforms belong to the program in use, so glUseProgram comes before them. The values are sent
// again at each call because the matrix and the frame's state can differ from the last use.
void Renderer::Impl::UseProgram(Program p, const glm::mat4& matrix) {
  const Prog& pr = programs[p];
  glUseProgram(pr.id);
  glUniformMatrix4fv(pr.viewProj, 1, GL_FALSE, &matrix[0][0]);
  if (pr.time >= 0) glUniform1f(pr.time, time);
  if (pr.light >= 0) {
    const Vec3 l = glm::normalize(Vec3(-0.45f, 0.8f, 0.4f));
    glUniform3f(pr.light, l.x, l.y, l.z);
  }
  // The sampler reads texture unit 0, where Submit binds the atlas.
  if (pr.tex >= 0) glUniform1i(pr.tex, 0);
  if (pr.stars >= 0) glUniform3f(pr.stars, skyStars.r, skyStars.g, skyStars.b);
  if (pr.wisp >= 0) glUniform4f(pr.wisp, skyWisp.r, skyWisp.g, skyWisp.b, skyWisp.a);
  // The last component is the world size of one pixel for an orthographic camera: a half height of
  // 5 on 1000 rows gives 2 * 5 / 1000 = 0.01.
  if (pr.view >= 0) glUniform4f(pr.view, camPos.x, camPos.z, halfH, 2.f * halfH / static_cast<float>(screenHeight));
}

// Uploads and draws a stream chunk by chunk through the one shared buffer pair. Indices are 16
// bits and count from the start of their own chunk's vertices, so each chunk needs its own upload
// and draw call. An empty first chunk skips the whole stream before any program is set.
void Renderer::Impl::DrawWorldStream(Stream<WorldVertex>& s, Program p) {
  if (s.chunks[0].indices.empty()) return;
  UseProgram(p, viewProj);
  for (size_t i = 0; i < s.used; ++i) {
    auto& c = s.chunks[i];
    if (c.indices.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Gives the buffer a new store each time, so the driver can keep the old one for a draw still
    // waiting on it instead of stalling.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(WorldVertex)), c.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices.size() * sizeof(uint16_t)),
                 c.indices.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(WorldVertex);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the bind
    // must come first. GL_TRUE scales integers to fractions: a normal byte of 127 reads as 1.0, as
    // do a uv of 65535 and a colour of 255.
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

// Works like DrawWorldStream but with the UI vertex layout, and takes its matrix from the caller:
// the same program draws text in the world with viewProj and the HUD in pixels.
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
    // Normalised like a colour, so the shader receives each of these bytes divided by 255.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, mode)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats->drawCalls;
    stats->vertices += static_cast<int>(c.vertices.size());
  }
}

// Without a camera it sets just the clear colour, to black, and the matrices and camera fields
// keep their earlier values.
void Renderer::Impl::SetView(Camera* cam, int width, int height, Color* clear) {
  *clear = Color(0.f, 0.f, 0.f, 1.f);
  if (!cam) return;
  *clear = cam->backgroundColor;
  view = cam->ViewMatrix();
  proj = cam->ProjectionMatrix();
  // The view applies first, then the projection; swapping the factors would break every world
  // position.
  viewProj = proj * view;
  camPos = cam->transform().position();
  camRight = cam->transform().right();
  camUp = cam->transform().up();
  camForward = cam->transform().forward();
  // A perspective camera has no single half height, so its far distance stands in. The width
  // follows from the aspect: a half height of 5 at 1920 x 1080 gives about 8.89.
  halfH = cam->orthographic ? cam->ViewHalfExtents().y : cam->farClipPlane;
  halfW = halfH * (static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
}

// Draws the collected batches back to front by kind. The order of the calls and the depth and
// blend state set between them belong together, so moving one draw changes what covers what.
void Renderer::Impl::Submit(const Viewport& game, const Color& clear) {
  const int width = game.width, height = game.height;
  // The viewport does not limit glClear, the scissor does. When there are bands, PaintBands has
  // left the scissor on the game's rectangle, so the clear below spares them.
  glViewport(game.x, game.y, width, height);
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClearDepthf(1.f);
  // glClear obeys the depth mask, so writing must be on before the depth buffer can be cleared.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The view matrix mirrors (determinant -1), so winding flips: draw both sides.
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);

  // The sky lies behind everything: drawn first, at the background's depth.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);  // (a disabled test would not write depth)
  DrawWorldStream(batches[kSky], kProgSky);
  // Less or equal, so that geometry at the very depth the sky wrote still shows over it.
  glDepthFunc(GL_LEQUAL);
  DrawWorldStream(batches[kOpaqueUnlit], kProgUnlit);
  DrawWorldStream(batches[kOpaqueLit], kProgLit);

  // Blended surfaces are still tested against the opaque depth but write none, so they cannot cut
  // holes in one another; their draw order decides the result.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The black hole blends over what fell under it and leaves depth to the rings.
  DrawWorldStream(batches[kBlackHoleGlow], kProgBlackHole);
  DrawWorldStream(batches[kBlackHole], kProgBlackHole);
  DrawWorldStream(batches[kBlendUnlit], kProgUnlit);
  DrawWorldStream(batches[kBlendLit], kProgLit);
  // Light adds up over everything below it (rings dip under the background's top).
  glDisable(GL_DEPTH_TEST);
  // The destination factor of one keeps what is there and adds the source times its alpha, so the
  // order within this batch does not matter, short of clamping.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawWorldStream(batches[kAdditive], kProgUnlit);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawUIStream(worldText, viewProj);
  // Maps HUD pixels to the game's viewport with the origin at its bottom left and y up: at a width
  // of 1600, x = 800 lands in the middle.
  const glm::mat4 pixels = glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f);
  DrawUIStream(hud, pixels);
  glDepthMask(GL_TRUE);
}

// Keeps the full height and limits only the width, centred. If the limit were 2.0, a 3000 x 1000
// framebuffer would give {500, 0, 2000, 1000}. Narrower windows are used whole, and sizes below 1
// count as 1.
Viewport GameViewport(int framebufferWidth, int framebufferHeight) {
  const int w = std::max(framebufferWidth, 1), h = std::max(framebufferHeight, 1);
  const int widest = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * kWidestGameAspect)));
  if (w <= widest) return Viewport{0, 0, w, h};
  return Viewport{(w - widest) / 2, 0, widest, h};
}

// Leaves the scissor test on, set to the game's rectangle, for Submit's clear; Render turns it off
// afterwards.
void Renderer::Impl::PaintBands(int fbWidth, int fbHeight, const Viewport& game) {
  // Clears only, through the scissor: the bands cost no draw call.
  glViewport(0, 0, fbWidth, fbHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.012f, 0.012f, 0.03f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  // A thin frame line on each side of the game, in the panels' colour.
  const int line = std::max(1, fbHeight / 540);
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0.12f, 0.13f, 0.26f, 1.f);
  // The line is 2 pixels wide at 1080 rows (1080 / 540). Both lines lie just outside the game's
  // rectangle, so the game covers neither.
  for (const int x : {game.x - line, game.x + game.width}) {
    glScissor(x, game.y, line, game.height);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glScissor(game.x, game.y, game.width, game.height);
}

void Renderer::Render(Engine& engine, int width, int height, bool lowQuality) {
  Render(engine, width, height, Viewport{0, 0, width, height}, lowQuality);
}

// Builds the frame on the CPU first, then sends it to GL. The batches must be cleared before the
// collectors fill them, and `stats` must be set before any draw, as the streams count into it.
void Renderer::Render(Engine& engine, int fbWidth, int fbHeight, const Viewport& game, bool lowQuality) {
  const int width = std::max(game.width, 1), height = std::max(game.height, 1);
  Impl& m = *impl_;
  stats_ = RenderStats{};
  m.stats = &stats_;
  m.lowQuality = lowQuality;
  m.screenHeight = height;
  m.time = static_cast<float>(engine.time().time());
  m.skyStars = Color(1.f);
  m.skyWisp = Color(0.f);
  for (auto& b : m.batches) b.Clear();
  m.worldText.Clear();
  m.hud.Clear();

  Camera* cam = engine.mainCamera();
  Color clear;
  m.SetView(cam, width, height, &clear);
  const auto t0 = std::chrono::steady_clock::now();
  m.CollectWorld(engine.scene(), cam);
  if (cam) m.AddWorldEffects(engine.effects());
  m.CollectHud(engine, width, height);
  // Comes after CollectHud as well as CollectWorld, so that rows named by either are on the GPU
  // before Submit.
  m.UploadDrawnAtlasRows();
  const auto t1 = std::chrono::steady_clock::now();
  // Programs checked at the first frame: it waits for them here, after its own work.
  if (!m.FinishPrograms(nullptr)) return;
  const bool bands = !(game == Viewport{0, 0, fbWidth, fbHeight});
  if (bands) m.PaintBands(fbWidth, fbHeight, game);
  m.Submit(game, clear);
  // Left on, the scissor would also crop whatever is cleared or drawn next.
  if (bands) glDisable(GL_SCISSOR_TEST);
  const auto t2 = std::chrono::steady_clock::now();
  stats_.buildMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  // Time spent issuing GL commands on the CPU; the GPU may still be working on them.
  stats_.submitMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
}

// Reads from the bottom left corner of the bound framebuffer and makes the CPU wait until the
// drawing is finished. The vector is resized to width * height * 4 bytes.
void Renderer::ReadPixels(int width, int height, std::vector<uint8_t>* rgba) const {
  rgba->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  // GL's rows run bottom to top; images run top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4, then 1 and 3, while row 2
  // stays. The two rows are thus distinct, as memcpy requires.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba->data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba->data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace eh::gl
