// The search for room on the screen behind RewardTextLayout: the boxes taken so
// far (pixels from the bottom-left corner: x, y, width, height) and the first
// free place for one more box in a fixed order of candidates. Pure geometry,
// no scene: every result depends only on the boxes taken and the arguments.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace eh {

// Boxes a and b share some area (touching edges do not count).
inline bool Overlaps(const Vec4& a, const Vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The box of `size` centred on `centre`.
inline Vec4 BoxAt(Vec2 centre, Vec2 size) { return Vec4(centre - size * 0.5f, size); }

// A centre for a box of `size` that keeps it inside `field` (its middle where
// the box is larger).
Vec2 ClampInto(const Vec4& field, Vec2 centre, Vec2 size);

// The boxes taken so far on the screen, each with its right and top edges.
class TakenBoxes {
 public:
  // Empties the set; the boxes it held go to `last` when given.
  void Reset(std::vector<Vec4>* last = nullptr);
  void Add(const Vec4& box);
  // No taken box overlaps `box` (the same test as Overlaps(box, taken)).
  bool Free(const Vec4& box) const;
  // The x half of Free's test, done once for a column of boxes spanning
  // `column` along x: the bottom and top edges of the taken boxes it meets.
  void Column(const Vec4& column, std::vector<Vec2>* spans) const;
  size_t size() const { return boxes_.size(); }
  const Vec4& operator[](size_t i) const { return boxes_[i]; }

 private:
  std::vector<Vec4> boxes_;
  std::vector<float> right_, top_;  // each box's x + width and y + height
};

// The taken boxes of one layout and the search for room among them. Each
// search gives the first free place inside `room` for a box of `size` wanted
// at `want`, at least the gap from every taken box: `remembered` (where it
// stood the frame before) if still free, else the wanted place (held inside
// the room), then higher step by step, then lower, then the same in the
// columns beside it, nearest first; false when the room is full.
//
// Once a size has found no room, the search keeps, for boxes of that size, the
// part of the field where their centres might still fit (every other centre
// overlaps a taken box by a clear margin), cut down as boxes are taken; later
// searches for that size or a larger one test only the candidates inside it,
// with the same test, so they find the same place as testing every candidate
// in turn.
class RewardRoom {
 public:
  // Starts a layout: no box taken yet; rooms lie in `field` and boxes keep
  // `gap` pixels apart. The sizes that found no room in the last layout keep
  // an area from the start.
  void Reset(const Vec4& field, float gap);
  void Take(const Vec4& box);

  // What a search found, kept by whoever searched: the next layout gives it
  // back without searching again while the boxes taken before it and the
  // search's own arguments are the same.
  struct Memo {
    uint64_t layout = 0;  // the layout it holds for; 0 for none
    size_t taken = 0;     // boxes taken before it
    Vec4 room{0.f};
    Vec2 want{0.f}, size{0.f}, at{0.f};
    bool found = false;
  };
  bool Find(const Vec4& room, Vec2 want, Vec2 size, const Vec2* remembered, Vec2* at, Memo* memo = nullptr);
  const TakenBoxes& taken() const { return taken_; }

 private:
  // Where centres of one size of box might still be free: closed rectangles
  // (x0, y0, x1, y1), cut by the first `through` taken boxes.
  struct OpenArea {
    Vec2 size{0.f};
    std::vector<Vec4> rects;
    size_t through = 0;
    bool usable = true;  // false once cut into too many pieces
    size_t from = 0;     // used once this many boxes are taken
    bool used = false;   // by a search of this layout, or started by one
  };
  static constexpr size_t kMaxSizes = 16;
  static constexpr size_t kMaxRects = 64;

  bool Search(const Vec4& room, Vec2 want, Vec2 size, Vec2* at);
  bool SearchAll(const Vec4& room, Vec2 want, Vec2 size, Vec2* at);
  bool SearchOpen(OpenArea& area, const Vec4& room, Vec2 want, Vec2 size, Vec2* at, bool* decided);
  OpenArea* AreaFor(Vec2 size);
  OpenArea* StartArea(Vec2 size, size_t from);
  void RestartArea(OpenArea& area, size_t from);
  void CutArea(OpenArea& area);

  TakenBoxes taken_;
  uint64_t layouts_ = 0;       // layouts started
  std::vector<Vec4> before_;   // the last layout's boxes, in the order taken
  size_t matched_ = 0;         // boxes taken so far that are the same as the last layout's
  Vec4 field_{0.f};
  float gap_ = 0.f;
  std::array<OpenArea, kMaxSizes> areas_;
  size_t areasInUse_ = 0;
  std::vector<Vec4> pieces_;
  std::vector<Vec2> column_;  // the bottoms and tops of the area's rectangles across one column
  std::vector<Vec2> spans_;   // the taken boxes across one column
};

}  // namespace eh
