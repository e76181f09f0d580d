#include "ui/reward_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eh {
namespace {

// The search written plainly: every candidate in turn, in the search's order,
// against every taken box.
bool EveryCandidate(const std::vector<Vec4>& taken, const Vec4& room, Vec2 want, Vec2 size, float gap,
                    const Vec2* remembered, Vec2* at) {
  const auto isFree = [&](Vec2 c) {
    for (const Vec4& t : taken) {
      if (Overlaps(BoxAt(c, size + Vec2(gap)), t)) return false;
    }
    return true;
  };
  if (remembered && isFree(*remembered)) {
    *at = *remembered;
    return true;
  }
  const auto range = [](float lo, float hi, float s) {
    return hi - lo <= s ? Vec2((lo + hi) * 0.5f) : Vec2(lo + s * 0.5f, hi - s * 0.5f);
  };
  const Vec2 xs = range(room.x, room.x + room.z, size.x), ys = range(room.y, room.y + room.w, size.y);
  const Vec2 start = ClampInto(room, want, size);
  const Vec2 step = glm::max(size + Vec2(gap), Vec2(1.f));
  for (int k = 0; k < 9; ++k) {
    const float side = static_cast<float>((k + 1) / 2) * (k % 2 == 1 ? 1.f : -1.f);
    const float x = start.x + side * step.x;
    if (x < xs.x - 0.01f || x > xs.y + 0.01f) continue;
    for (const float direction : {1.f, -1.f}) {
      for (int row = direction > 0.f ? 0 : 1;; ++row) {
        const Vec2 c(x, start.y + direction * static_cast<float>(row) * step.y);
        if (c.y < ys.x - 0.01f || c.y > ys.y + 0.01f) break;
        if (isFree(c)) {
          *at = c;
          return true;
        }
      }
    }
  }
  return false;
}

// Fills a field as the reward layout does, a few sizes of box wanted all over
// it, some still standing where they stood, and checks that every search finds
// what testing every candidate finds, bit for bit, from an empty field to a
// full one (past the point where the taken boxes are filed in a grid).
TEST(RewardRoomTest, FindsWhatTestingEveryCandidateFinds) {
  struct Screen {
    const char* name;
    int w, h;
    Vec4 field;
    float gap;
    std::vector<Vec2> sizes;
  };
  const Screen screens[] = {
      {"1080x1920 large texts", 1080, 1920, Vec4(16.f, 656.f, 1048.f, 1018.f), 4.f,
       {{212.f, 61.f}, {248.5f, 61.f}, {301.25f, 73.5f}}},
      {"1080x1920 small texts", 1080, 1920, Vec4(16.f, 656.f, 1048.f, 1018.f), 4.f, {{40.f, 14.f}, {52.3f, 14.f}}},
      {"390x844", 390, 844, Vec4(5.8f, 237.f, 378.4f, 367.6f), 1.44f, {{76.6f, 22.1f}, {90.1f, 22.1f}}},
      {"box taller than the field", 390, 844, Vec4(5.8f, 237.f, 378.4f, 20.f), 1.44f, {{76.6f, 22.1f}}},
  };
  for (const Screen& s : screens) {
    std::mt19937 random(7);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int layout = 0; layout < 40; ++layout) {
      RewardRoom room;
      room.Reset(s.w, s.h, s.field, s.gap);
      std::vector<Vec4> taken;
      const auto take = [&](const Vec4& box) {
        room.Take(box);
        taken.push_back(box);
      };
      if (layout % 3 == 0) take(Vec4(uniform(0.f, 300.f), uniform(600.f, 1400.f), 300.f, 120.f));  // a dialog
      for (int i = 0; i < 200; ++i) {
        const Vec2 size = s.sizes[random() % s.sizes.size()];
        Vec4 r = s.field;
        r.w = std::max(r.w - uniform(0.f, 60.f), 0.f);  // the rest of its rise
        const Vec2 want(uniform(-100.f, s.field.x + s.field.z + 100.f), uniform(s.field.y - 50.f, s.field.y + s.field.w));
        const Vec2 before = want + Vec2(uniform(-30.f, 30.f), uniform(-80.f, 80.f));
        const Vec2* remembered = i % 4 == 0 ? &before : nullptr;
        Vec2 expected(0.f), got(0.f);
        const bool expectFound = EveryCandidate(taken, r, want, size, s.gap, remembered, &expected);
        const bool found = room.Find(r, want, size, remembered, &got);
        ASSERT_EQ(found, expectFound) << s.name << " layout " << layout << " box " << i;
        if (!found) continue;
        ASSERT_EQ(got.x, expected.x) << s.name << " layout " << layout << " box " << i;
        ASSERT_EQ(got.y, expected.y) << s.name << " layout " << layout << " box " << i;
        take(BoxAt(got, size));
      }
    }
  }
}

}  // namespace
}  // namespace eh
