#include "platform/render.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/random.h"

namespace eh {

// ---- Material ----

Color Material::GetColor(std::string_view property) const {
  for (const auto& [name, c] : colors_) {
    if (name == property) return c;
  }
  return Color(1.f);
}

void Material::SetColor(std::string_view property, const Color& c) {
  for (auto& [name, value] : colors_) {
    if (name == property) {
      value = c;
      return;
    }
  }
  colors_.emplace_back(std::string(property), c);
}

bool Material::HasColor(std::string_view property) const {
  for (const auto& entry : colors_) {
    if (entry.first == property) return true;
  }
  return false;
}

// ---- MaterialLibrary ----

Material* MaterialLibrary::Create(const std::string& name) {
  if (Material* existing = Find(name)) return existing;
  materials_.push_back(std::make_unique<Material>());
  if (handles_) materials_.back()->Track(*handles_);
  materials_.back()->name = name;
  return materials_.back().get();
}

Material* MaterialLibrary::Find(std::string_view name) const {
  for (const auto& m : materials_) {
    if (m->name == name) return m.get();
  }
  return nullptr;
}

// ---- TrailRenderer ----

void TrailRenderer::OnFrame() {
  const double now = engine().time().time();
  // `time` (the member) is the lifetime of a point.
  const double oldest = now - static_cast<double>(time);
  size_t keep = 0;
  while (keep < points_.size() && points_[keep].time < oldest) ++keep;
  if (keep > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(keep));

  if (emitting) {
    points_.push_back({transform().position(), now});
  } else if (autodestruct && points_.empty() && !destroyRequested_) {
    destroyRequested_ = true;
    scene().Destroy(&object());
  }
}

// ---- Gradient ----

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
  // Extra keys beyond the limit are dropped in the order given, then the rest sorted.
  if (colorKeys.size() > kMaxKeys) colorKeys.resize(kMaxKeys);
  if (alphaKeys.size() > kMaxKeys) alphaKeys.resize(kMaxKeys);
  std::stable_sort(colorKeys.begin(), colorKeys.end(),
                   [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                   [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

namespace {

// Index i such that keys[i].time <= t < keys[i+1].time, for t inside the keys' span.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      const float span = b.time - a.time;
      const float u = span > 0.f ? (t - a.time) / span : 1.f;
      return get(a) + (get(b) - get(a)) * u;
    }
  }
  return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  const Vec3 rgb = Sample(colorKeys_, t, Vec3(1.f), [](const ColorKey& k) { return Vec3(k.color); });
  const float a = Sample(alphaKeys_, t, 1.f, [](const AlphaKey& k) { return k.alpha; });
  return Color(rgb, a);
}

// ---- ParticleSystem ----

void ParticleSystem::OnCreate() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (idleOff_) {
    idleOff_ = false;
    SetEnabled(true);
  }
  playing_ = true;
  elapsed_ = 0.f;
  emitDebt_ = 0.f;
  ++playCount_;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitDebt_ = 0.f;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  const int cap = std::max(main.maxParticles, 0);
  if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
  Random& rng = engine().random();
  const Vec3 origin = transform().position();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) {
    Vec3 dir = rng.InsideUnitSphere();
    const float len = glm::length(dir);
    dir = len > 1e-5f ? dir / len : Vec3(0.f, 1.f, 0.f);
    Particle p;
    p.position = origin + rng.InsideUnitSphere() * shapeRadius;
    p.velocity = dir * main.startSpeed;
    p.color = main.startColor.Sample(rng.Value());
    p.size = main.startSize;
    p.age = 0.f;
    p.lifetime = main.startLifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::OnFrame() {
  if (!playing_ && particles_.empty()) {
    // Idle: nothing to age, emit or draw. The emitter switches itself off until
    // the next Play() (unless a type built on it takes physics steps, which a
    // disabled one misses).
    if (!takesPhysicsSteps()) {
      idleOff_ = true;
      SetEnabled(false);
    }
    return;
  }
  const float dt = engine().time().deltaTime();

  if (engine().drawsVisuals()) {
    // Age and move the living particles, dropping the expired ones in place.
    const Vec3 fall(0.f, -main.gravity * dt, 0.f);
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
      Particle p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) continue;
      p.velocity += fall;
      p.position += p.velocity * dt;
      particles_[out++] = p;
    }
    particles_.resize(out);
  } else {
    // Nothing draws them: only the ages count (they end particles, and so make
    // room for the next emissions and their random numbers); they stay put.
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) continue;
      if (out != i) particles_[out] = p;
      ++out;
    }
    particles_.resize(out);
  }

  if (!playing_) return;
  elapsed_ += dt;
  emitDebt_ += emissionRate * dt;
  const int n = static_cast<int>(emitDebt_);
  if (n > 0) {
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  if (!main.loop && elapsed_ >= main.duration) {
    playing_ = false;
    emitDebt_ = 0.f;
  }
}

}  // namespace eh
