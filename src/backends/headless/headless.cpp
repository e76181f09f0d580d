/*
 * Runs the engine in fixed steps without a device. The constructor settles the store first, builds
 * the services on store, clock and bridge, and lets them make the engine. Step then drives input,
 * engine, audio and clock in that order, all by the same delta.
 */
#include "backends/headless/headless.h"

#include "platform/camera.h"

namespace eh {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(options), clock_(options.clockStart) {
  if (options_.store) {
    store_ = options_.store;
  } else {
    ownedStore_ = std::make_unique<MemoryStore>();
    store_ = ownedStore_.get();
  }
  ServiceParts parts;
  parts.store = store_;
  parts.clock = &clock_;
  parts.bridge = options_.bridge;
  services_ = std::make_unique<ServiceBundle>(parts);
  store_->SetLog(&services_->log());
  engine_ = services_->MakeEngine(options_.seed, options_.screenWidth, options_.screenHeight);
}

// The engine goes first, while the services it was made from still exist.
HeadlessPlatform::~HeadlessPlatform() { engine_.reset(); }

void HeadlessPlatform::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    touches_.Publish(engine_->input());
    engine_->Frame(options_.frameDelta);
    engine_->input().ClearKeys();
    if (options_.audioOut) {
      options_.audioOut(services_->audio().RenderFor(options_.frameDelta));
    } else {
      services_->audio().Skip(options_.frameDelta);
    }
    clock_.AdvanceSeconds(options_.frameDelta);
  }
}

void HeadlessPlatform::StepSeconds(double seconds) {
  // Rounds to the nearest frame: at 1/60, 0.1 s runs 6.
  int frames = static_cast<int>(seconds / options_.frameDelta + 0.5);
  Step(frames < 1 ? 1 : frames);
}

Vec2 HeadlessPlatform::WorldToScreen(float x, float z) {
  Camera* cam = engine_->mainCamera();
  if (!cam) return Vec2(0.f);
  Vec3 s = cam->WorldToScreenPoint(Vec3(x, 0.f, z));
  return Vec2(s.x, s.y);
}

}  // namespace eh
