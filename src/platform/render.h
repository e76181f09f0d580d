// Rendering data that the back ends draw: materials with named colours,
// mesh renderers, trails, particle effects and colour gradients. Nothing here
// draws; a renderer reads it from the scene.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

// Material colours by property name ("_BaseColor", "_EmissionColor", "_Color",
// "NoiseColor"). Materials are shared assets owned by a MaterialLibrary.
class Material : public Tracked {
 public:
  std::string name;
  // How a renderer draws it: "lit", "unlit", "blackhole", "ring", "additive",
  // "starfield" (a sky over the whole view in the material's colour, with stars).
  std::string shader = "lit";
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& c);
  bool HasColor(std::string_view property) const;
  // The main colour is "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(const Color& c) { SetColor("_Color", c); }
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

 private:
  std::vector<std::pair<std::string, Color>> colors_;
};

// Owns materials; lives as long as the engine (materials survive scene loads).
class MaterialLibrary {
 public:
  // Materials are tracked in `handles` when given (the engine's table).
  explicit MaterialLibrary(detail::SlotTable* handles = nullptr) : handles_(handles) {}
  // A new material, or the existing one of that name (so a scene that is loaded
  // again reuses its materials instead of piling up copies).
  Material* Create(const std::string& name);
  Material* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<Material>>& all() const { return materials_; }

 private:
  detail::SlotTable* handles_;
  std::vector<std::unique_ptr<Material>> materials_;
};

enum class MeshShape { Sphere, Cube, Disc, Ring, Quad, Capsule, Cone, Torus, Custom };

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Sphere;
  std::string meshName;  // for Custom shapes (e.g. "rocket", "donut"); drawn as the renderer knows it
  Material* material = nullptr;
  Color tint{1.f};  // per-renderer colour multiplier
  int sortingOrder = 0;
};

// A trail of recent world positions behind an object.
class TrailRenderer : public Component {
 public:
  float time = 0.5f;             // seconds a point lives
  float widthMultiplier = 1.f;
  float startWidth = 1.f;
  float endWidth = 0.f;
  bool autodestruct = false;     // destroy the object once no point is left and it stopped
  bool emitting = true;
  Material* material = nullptr;
  Color startColor{1.f};
  Color endColor{1.f, 1.f, 1.f, 0.f};

  struct Point {
    Vec3 position;
    double time;
  };
  const std::vector<Point>& points() const { return points_; }
  void Clear() { points_.clear(); }
  // Drops points older than `time` seconds, records the world position while
  // emitting, and (autodestruct) destroys the object once stopped and empty.
  void OnFrame() override;

 private:
  std::vector<Point> points_;
  bool destroyRequested_ = false;
};

// Colour over a 0..1 parameter, from colour keys and alpha keys (up to 8 each),
// blended linearly between keys and held beyond the first and last.
class Gradient {
 public:
  struct ColorKey {
    Color color;  // rgb used
    float time;
  };
  struct AlphaKey {
    float alpha;
    float time;
  };
  static constexpr size_t kMaxKeys = 8;
  // Keeps the first kMaxKeys of each list and sorts them by time.
  void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
  // With no keys of a kind, rgb (or alpha) is 1.
  Color Evaluate(float t) const;
  const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }

 private:
  std::vector<ColorKey> colorKeys_;
  std::vector<AlphaKey> alphaKeys_;
};

// A colour or a gradient, as a particle effect's start colour.
struct ColorOrGradient {
  bool isGradient = false;
  Color color{1.f};
  Gradient gradient;
  Color Sample(float t) const { return isGradient ? gradient.Evaluate(t) : color; }
};

// A simple emitter: particles born at the object with random directions, living
// `startLifetime` seconds, drawn as coloured points or quads.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size;
    float age;
    float lifetime;
  };

 private:
  // The state that every frame reads comes first, beside the component's own
  // fields: an idle emitter with no particle reads nothing else.
  std::vector<Particle> particles_;
  bool playing_ = false;
  float elapsed_ = 0.f;
  float emitDebt_ = 0.f;
  int playCount_ = 0;
  bool idleOff_ = false;  // switched itself off while idle; Play() switches it on

 public:
  // Main settings ("main module").
  struct MainModule {
    float duration = 1.f;
    bool loop = false;
    float startLifetime = 1.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    ColorOrGradient startColor;
    float gravity = 0.f;
    int maxParticles = 200;
  };
  MainModule main;
  float emissionRate = 20.f;  // per second while playing
  int burstCount = 0;         // emitted at once on Play
  bool playOnAwake = false;
  float shapeRadius = 0.f;    // particles start within this radius
  Material* material = nullptr;

  // Starts (or restarts) a cycle: the burst at once, then `emissionRate` per
  // second for main.duration seconds (forever when main.loop). An emitter that
  // neither plays nor holds particles disables itself in its next frame; Play
  // enables it again.
  void Play();
  // Stops emitting; living particles play out.
  void Stop();
  // Removes every particle at once (emission is not affected).
  void Clear();
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  int playCount() const { return playCount_; }

  const std::vector<Particle>& particles() const { return particles_; }

  void OnCreate() override;  // Play() when playOnAwake
  // Ages, moves (velocity, then gravity pulling along -y in units/s²) and emits.
  void OnFrame() override;

 private:
  void Emit(int count);
};

}  // namespace eh
