// The search for room on the screen behind RewardTextLayout: the boxes taken so
// far (pixels from the bottom-left corner: x, y, width, height) and the first
// free place for one more box in a fixed order of candidates. Pure geometry,
// no scene: every result depends only on the boxes taken and the arguments.
#pragma once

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

// The boxes taken so far on the screen. Past a few dozen they are also filed
// in a coarse grid of cells, so that a box is tested only against the boxes
// in the cells it touches (with the same overlap test as against every box).
// A box is filed in every cell its edges (and a pixel more) reach; cells past
// the grid's edges fold onto the edge cells, which keeps every pair that overlaps.
class TakenBoxes {
 public:
  // Empties the set for a screen of this size (pixels).
  void Reset(int screenWidth, int screenHeight);
  void Add(const Vec4& box);
  // No taken box overlaps `box`.
  bool Free(const Vec4& box) const;
  size_t size() const { return boxes_.size(); }
  const Vec4& operator[](size_t i) const { return boxes_[i]; }
  // The bottom and top edges (pairs of floats, appended to `out`) of the taken
  // boxes that overlap, along x, a box from `left` to `right`.
  void ColumnSpans(float left, float right, std::vector<float>* out) const;

 private:
  static constexpr int kCell = 64;         // pixels
  static constexpr size_t kFewBoxes = 24;  // fewer are tested one by one

  struct Reach {
    int x0, x1, y0, y1;  // cells, inclusive
  };
  void File(size_t index);
  static int Cell(float v, int count);
  Reach ReachOf(const Vec4& box) const;

  int columns_ = 1, rows_ = 1;
  std::vector<Vec4> boxes_;
  std::vector<float> right_, top_;            // each box's x + width and y + height
  std::vector<std::vector<uint32_t>> cells_;  // box indexes by cell; unused while the boxes are few
  bool filed_ = false;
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
// searches for that size test only the candidates inside it, with the same
// test, so they find the same place as testing every candidate in turn.
class RewardRoom {
 public:
  // Starts a layout: no box taken yet; rooms lie in `field` and boxes keep
  // `gap` pixels apart.
  void Reset(int screenWidth, int screenHeight, const Vec4& field, float gap);
  void Take(const Vec4& box) { taken_.Add(box); }
  bool Find(const Vec4& room, Vec2 want, Vec2 size, const Vec2* remembered, Vec2* at);
  const TakenBoxes& taken() const { return taken_; }

 private:
  // Where centres of one size of box might still be free: closed rectangles
  // (x0, y0, x1, y1), cut by the first `through` taken boxes.
  struct OpenArea {
    Vec2 size{0.f};
    std::vector<Vec4> rects;
    size_t through = 0;
    bool usable = true;  // false once cut into too many pieces
  };
  static constexpr size_t kMaxSizes = 16;
  static constexpr size_t kMaxRects = 64;
  static constexpr size_t kMaxCandidates = 64;

  bool SearchAll(const Vec4& room, Vec2 want, Vec2 size, Vec2* at);
  bool SearchOpen(OpenArea& area, const Vec4& room, Vec2 want, Vec2 size, Vec2* at, bool* decided);
  OpenArea* AreaFor(Vec2 size);
  void StartArea(Vec2 size);
  void CutArea(OpenArea& area);

  TakenBoxes taken_;
  Vec4 field_{0.f};
  float gap_ = 0.f;
  std::vector<OpenArea> areas_;
  size_t areasInUse_ = 0;
  std::vector<float> spans_;
  std::vector<Vec4> pieces_;
  std::vector<uint64_t> candidates_;
};

}  // namespace eh
