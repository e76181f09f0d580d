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

struct Want {
  Vec2 size;
  Vec4 room;
  Vec2 at, before;
  bool remembers;
};

// Lays out `wants` in turn as the reward layout does (each box found is taken)
// after `first` (a dialog, say), and checks every search against testing
// every candidate, bit for bit.
void LayOut(RewardRoom& room, const Vec4& field, float gap, const std::vector<Vec4>& first,
            const std::vector<Want>& wants, std::vector<RewardRoom::Memo>& memos, const std::string& where) {
  room.Reset(field, gap);
  std::vector<Vec4> taken;
  for (const Vec4& box : first) {
    room.Take(box);
    taken.push_back(box);
  }
  for (size_t i = 0; i < wants.size(); ++i) {
    const Want& x = wants[i];
    const Vec2* remembered = x.remembers ? &x.before : nullptr;
    Vec2 expected(0.f), got(0.f);
    const bool expectFound = EveryCandidate(taken, x.room, x.at, x.size, gap, remembered, &expected);
    const bool found = room.Find(x.room, x.at, x.size, remembered, &got, &memos[i]);
    ASSERT_EQ(found, expectFound) << where << " box " << i;
    if (!found) continue;
    ASSERT_EQ(got.x, expected.x) << where << " box " << i;
    ASSERT_EQ(got.y, expected.y) << where << " box " << i;
    room.Take(BoxAt(got, x.size));
    taken.push_back(BoxAt(got, x.size));
  }
}

// Fills a field with a few sizes of box wanted all over it, some still
// standing where they stood, from an empty field to a full one; then the same again, as a second
// layout in one frame gives the searches back, and again after a change that
// must not give back what no longer holds.
TEST(RewardRoomTest, FindsWhatTestingEveryCandidateFinds) {
  struct Screen {
    const char* name;
    Vec4 field;
    float gap;
    std::vector<Vec2> sizes;
  };
  const Screen screens[] = {
      {"1080x1920 large texts", Vec4(16.f, 656.f, 1048.f, 1018.f), 4.f,
       {{212.f, 61.f}, {248.5f, 61.f}, {301.25f, 73.5f}}},
      {"1080x1920 small texts", Vec4(16.f, 656.f, 1048.f, 1018.f), 4.f, {{40.f, 14.f}, {52.3f, 14.f}}},
      {"390x844", Vec4(5.8f, 237.f, 378.4f, 367.6f), 1.44f, {{76.6f, 22.1f}, {90.1f, 22.1f}}},
      {"box taller than the field", Vec4(5.8f, 237.f, 378.4f, 20.f), 1.44f, {{76.6f, 22.1f}}},
  };
  for (const Screen& s : screens) {
    std::mt19937 random(7);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    RewardRoom room;  // one for every layout, as the reward layout keeps it
    for (int layout = 0; layout < 40; ++layout) {
      std::vector<Vec4> first;
      if (layout % 3 == 0) first.emplace_back(uniform(0.f, 300.f), uniform(600.f, 1400.f), 300.f, 120.f);
      std::vector<Want> wants;
      for (int i = 0; i < 200; ++i) {
        Want x;
        x.size = s.sizes[random() % s.sizes.size()];
        x.room = s.field;
        x.room.w = std::max(x.room.w - uniform(0.f, 60.f), 0.f);  // the rest of its rise
        x.at = Vec2(uniform(-100.f, s.field.x + s.field.z + 100.f), uniform(s.field.y - 50.f, s.field.y + s.field.w));
        x.before = x.at + Vec2(uniform(-30.f, 30.f), uniform(-80.f, 80.f));
        x.remembers = i % 4 == 0;
        wants.push_back(x);
      }
      std::vector<RewardRoom::Memo> memos(wants.size());
      const std::string where = std::string(s.name) + " layout " + std::to_string(layout);
      LayOut(room, s.field, s.gap, first, wants, memos, where);
      LayOut(room, s.field, s.gap, first, wants, memos, where + " again");
      // A box moved halfway through, or one more taken at the start.
      if (layout % 2 == 0) {
        wants[100].at.x += 37.f;
        wants[100].remembers = false;
      } else {
        first.emplace_back(s.field.x + 100.f, s.field.y + 100.f, 150.f, 150.f);
      }
      LayOut(room, s.field, s.gap, first, wants, memos, where + " changed");
    }
  }
}

// A field one box high, so that each column holds one candidate: the taken
// boxes leave a single slot open, in the column `slot` steps to the side of
// the wanted place (the search's order goes 0, +1, -1, ... -4). A search of
// another place that finds no room keeps the field's open part first, so the
// search of the slot goes through it; and a box touching taken ones edge to
// edge fits between them.
TEST(RewardRoomTest, FindsTheOnlyOpenColumnAndBoxesThatTouch) {
  const Vec4 field(0.f, 0.f, 1000.f, 101.f);
  const Vec2 size(20.f, 100.f), want(500.f, 50.f);
  for (const float gap : {0.f, 2.f}) {
    const float step = size.x + gap;
    for (const int slot : {0, 1, -1, 2, -2, 3, -3, 4, -4}) {
      const float x = want.x + static_cast<float>(slot) * step;
      const std::vector<Vec4> taken = {Vec4(0.f, 0.f, x - size.x * 0.5f - gap, 101.f),
                                       Vec4(x + size.x * 0.5f + gap, 0.f, 1000.f, 101.f)};
      const std::string where = "gap " + std::to_string(gap) + " slot " + std::to_string(slot);
      RewardRoom room;
      room.Reset(field, gap);
      for (const Vec4& box : taken) room.Take(box);
      Vec2 at(0.f), expected(0.f);
      // Far from the slot: nothing within four columns is open.
      ASSERT_FALSE(EveryCandidate(taken, field, Vec2(100.f, 50.f), size, gap, nullptr, &expected)) << where;
      EXPECT_FALSE(room.Find(field, Vec2(100.f, 50.f), size, nullptr, &at)) << where;
      ASSERT_TRUE(EveryCandidate(taken, field, want, size, gap, nullptr, &expected)) << where;
      ASSERT_TRUE(room.Find(field, want, size, nullptr, &at)) << where;
      EXPECT_EQ(at.x, x) << where;
      EXPECT_EQ(at.x, expected.x) << where;
      EXPECT_EQ(at.y, expected.y) << where;
      // The same slot found by testing every candidate, in a fresh layout.
      RewardRoom plain;
      plain.Reset(field, gap);
      for (const Vec4& box : taken) plain.Take(box);
      ASSERT_TRUE(plain.Find(field, want, size, nullptr, &at)) << where;
      EXPECT_EQ(at.x, x) << where;
    }
  }
}

}  // namespace
}  // namespace eh
