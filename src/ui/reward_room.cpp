#include "ui/reward_room.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eh {

namespace {

constexpr float kEdge = 0.01f;  // pixels: rounding at the field's edges

float ClampCentre(float c, float lo, float hi, float size) {
  if (hi - lo <= size) return (lo + hi) * 0.5f;
  return std::clamp(c, lo + size * 0.5f, hi - size * 0.5f);
}

// The range of centres along one axis that keeps a box of `size` inside
// [lo, hi]; the middle alone when the box is larger.
Vec2 CentreRange(float lo, float hi, float size) {
  if (hi - lo <= size) return Vec2((lo + hi) * 0.5f);
  return Vec2(lo + size * 0.5f, hi - size * 0.5f);
}

// The order of candidates every search follows: columns nearest first, then
// rows up from the wanted place, then down.
float ColumnX(Vec2 start, Vec2 step, int k) {
  const float side = static_cast<float>((k + 1) / 2) * (k % 2 == 1 ? 1.f : -1.f);
  return start.x + side * step.x;
}
float RowY(Vec2 start, Vec2 step, float direction, int row) {
  return start.y + direction * static_cast<float>(row) * step.y;
}
constexpr float kDirections[2] = {1.f, -1.f};

// What one search needs of a box of `size` wanted at `want` inside `room`.
struct Lattice {
  Vec2 padded, half, xs, ys, start, step;
};
Lattice LatticeFor(const Vec4& room, Vec2 want, Vec2 size, float gap) {
  Lattice l;
  l.padded = size + Vec2(gap);  // half a gap all round
  l.half = l.padded * 0.5f;
  l.xs = CentreRange(room.x, room.x + room.z, size.x);
  l.ys = CentreRange(room.y, room.y + room.w, size.y);
  l.start = ClampInto(room, want, size);
  l.step = glm::max(l.padded, Vec2(1.f));
  return l;
}
bool InColumns(const Lattice& l, float x) { return !(x < l.xs.x - kEdge || x > l.xs.y + kEdge); }
bool InRows(const Lattice& l, float y) { return !(y < l.ys.x - kEdge || y > l.ys.y + kEdge); }

// The y half of Free's test for a box of a column whose taken boxes are `spans`.
bool FreeIn(const std::vector<Vec2>& spans, const Vec4& box) {
  const float top = box.y + box.w;
  for (const Vec2& s : spans) {
    if (box.y < s.y && s.x < top) return false;
  }
  return true;
}

// The first row from the first of direction `d` on whose y reaches `bound`
// (is at least it going up, at most it going down), or one outside the rows:
// from an estimate, checked with RowY itself (y moves one way along a
// direction, and every row before it lies between the start and it).
int FirstRowReaching(const Lattice& l, int d, float bound) {
  const float direction = kDirections[d];
  const auto reaches = [&](int row) {
    const float y = RowY(l.start, l.step, direction, row);
    return d == 0 ? y >= bound : y <= bound;
  };
  const float estimate = (bound - l.start.y) * direction / l.step.y;
  int row = d;
  if (estimate > static_cast<float>(d) + 2.f && estimate < 1e6f) row = static_cast<int>(estimate) - 1;
  while (row > d && reaches(row - 1)) --row;
  while (!reaches(row) && InRows(l, RowY(l.start, l.step, direction, row))) ++row;
  return row;
}

// Every part is finite (a sum too large for a float counts as not).
bool Finite(const Vec4& v) { return std::isfinite(std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) + std::fabs(v.w)); }

}  // namespace

Vec2 ClampInto(const Vec4& field, Vec2 c, Vec2 size) {
  return Vec2(ClampCentre(c.x, field.x, field.x + field.z, size.x),
              ClampCentre(c.y, field.y, field.y + field.w, size.y));
}

// ---- TakenBoxes ----

void TakenBoxes::Reset(std::vector<Vec4>* last) {
  if (last) last->swap(boxes_);
  boxes_.clear();
  right_.clear();
  top_.clear();
}

void TakenBoxes::Add(const Vec4& box) {
  boxes_.push_back(box);
  right_.push_back(box.x + box.z);
  top_.push_back(box.y + box.w);
}

bool TakenBoxes::Free(const Vec4& box) const {
  const float right = box.x + box.z, top = box.y + box.w;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    if (box.x < right_[i] && boxes_[i].x < right && box.y < top_[i] && boxes_[i].y < top) return false;
  }
  return true;
}

void TakenBoxes::Column(const Vec4& column, std::vector<Vec2>* spans) const {
  spans->clear();
  const float right = column.x + column.z;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    if (column.x < right_[i] && boxes_[i].x < right) spans->push_back(Vec2(boxes_[i].y, top_[i]));
  }
}

// ---- RewardRoom ----

void RewardRoom::Reset(const Vec4& field, float gap) {
  ++layouts_;
  taken_.Reset(&before_);
  if (gap != gap_) before_.clear();
  matched_ = 0;
  field_ = field;
  gap_ = gap;
  // A size that found the field full last time most likely finds it full
  // again once as many boxes are taken: its area is used from then on,
  // without a search of every candidate first.
  size_t kept = 0;
  for (size_t i = 0; i < areasInUse_; ++i) {
    if (!areas_[i].usable || !areas_[i].used) continue;
    if (i != kept) std::swap(areas_[kept], areas_[i]);
    RestartArea(areas_[kept], areas_[kept].from);
    ++kept;
  }
  areasInUse_ = kept;
}

bool RewardRoom::Find(const Vec4& room, Vec2 want, Vec2 size, const Vec2* remembered, Vec2* at, Memo* memo) {
  if (remembered && taken_.Free(BoxAt(*remembered, size + Vec2(gap_)))) {
    *at = *remembered;
    return true;
  }
  if (memo && memo->layout != 0 && memo->layout + 1 == layouts_ && memo->taken == taken_.size() &&
      matched_ == taken_.size() && memo->room == room && memo->want == want && memo->size == size) {
    memo->layout = layouts_;
    if (memo->found) *at = memo->at;
    return memo->found;
  }
  const bool found = Search(room, want, size, at);
  if (memo) *memo = {layouts_, taken_.size(), room, want, size, found ? *at : Vec2(0.f), found};
  return found;
}

void RewardRoom::Take(const Vec4& box) {
  if (matched_ == taken_.size() && matched_ < before_.size() && before_[matched_] == box) ++matched_;
  taken_.Add(box);
}

bool RewardRoom::Search(const Vec4& room, Vec2 want, Vec2 size, Vec2* at) {
  // The open areas hold for rooms that share the field's sides and bottom and
  // take a box of this size with room to spare.
  const bool inField = room.x == field_.x && room.z == field_.z && room.y == field_.y && room.w <= field_.w &&
                       room.z > size.x && room.w > size.y && Finite(room) && Finite(Vec4(want, size)) &&
                       std::isfinite(gap_);
  if (OpenArea* area = inField ? AreaFor(size) : nullptr) {
    bool decided = false;
    const bool found = SearchOpen(*area, room, want, size, at, &decided);
    if (decided) return found;
  }
  const bool found = SearchAll(room, want, size, at);
  if (!found && inField) {
    OpenArea* own = nullptr;
    for (size_t i = 0; i < areasInUse_ && !own; ++i) {
      if (areas_[i].size == size) own = &areas_[i];
    }
    if (!own) {
      if (OpenArea* started = StartArea(size, taken_.size())) started->used = true;
    } else if (!own->usable) {
      RestartArea(*own, taken_.size());  // the field is fuller now than when it broke up
    } else {
      own->from = std::min(own->from, taken_.size());
    }
  }
  return found;
}

bool RewardRoom::SearchAll(const Vec4& room, Vec2 want, Vec2 size, Vec2* at) {
  const Lattice l = LatticeFor(room, want, size, gap_);
  for (int k = 0; k < 9; ++k) {
    const float x = ColumnX(l.start, l.step, k);
    if (!InColumns(l, x)) continue;
    taken_.Column(BoxAt(Vec2(x, 0.f), l.padded), &spans_);
    for (int d = 0; d < 2; ++d) {
      for (int row = d;; ++row) {
        const Vec2 c(x, RowY(l.start, l.step, kDirections[d], row));
        if (!InRows(l, c.y)) break;
        if (FreeIn(spans_, BoxAt(c, l.padded))) {
          *at = c;
          return true;
        }
      }
    }
  }
  return false;
}

// Every centre free for a box is free for a box no larger, so an area kept
// for a size no larger in either direction serves; the loosest does, so that
// a layout cuts one area where it can (the few more candidates it leaves are
// cheaper to test than a second area is to cut).
RewardRoom::OpenArea* RewardRoom::AreaFor(Vec2 size) {
  OpenArea* best = nullptr;
  for (size_t i = 0; i < areasInUse_; ++i) {
    OpenArea& a = areas_[i];
    if (!a.usable || taken_.size() < a.from || a.size.x > size.x || a.size.y > size.y) continue;
    if (!best || a.size.x * a.size.y < best->size.x * best->size.y) best = &a;
  }
  return best;
}

RewardRoom::OpenArea* RewardRoom::StartArea(Vec2 size, size_t from) {
  if (areasInUse_ == kMaxSizes) return nullptr;
  OpenArea& area = areas_[areasInUse_++];
  area.size = size;
  RestartArea(area, from);
  return &area;
}

void RewardRoom::RestartArea(OpenArea& area, size_t from) {
  const Vec2 size = area.size;
  area.through = 0;
  area.usable = true;
  area.used = false;
  area.from = from;
  const Vec2 xs = CentreRange(field_.x, field_.x + field_.z, size.x);
  const Vec2 ys = CentreRange(field_.y, field_.y + field_.w, size.y);
  area.rects.clear();
  area.rects.push_back(Vec4(xs.x - kEdge, ys.x - kEdge, xs.y + kEdge, ys.y + kEdge));
}

// Takes out of the area the centres whose box overlaps a newly taken box by
// more than rounding could undo.
void RewardRoom::CutArea(OpenArea& area) {
  const Vec2 half = (area.size + Vec2(gap_)) * 0.5f;
  const float reach = std::fabs(field_.x) + field_.z + std::fabs(field_.y) + field_.w + half.x + half.y;
  for (; area.through < taken_.size() && area.usable; ++area.through) {
    const Vec4& b = taken_[area.through];
    if (!Finite(b)) continue;  // cuts nothing: the area stays a superset
    // Far more than the rounding of any overlap test of coordinates this large.
    const float margin = 0.01f + 1e-6f * (reach + std::fabs(b.x) + b.z + std::fabs(b.y) + b.w);
    const Vec4 cut(b.x - half.x + margin, b.y - half.y + margin, b.x + b.z + half.x - margin,
                   b.y + b.w + half.y - margin);
    if (cut.x > cut.z || cut.y > cut.w) continue;
    pieces_.clear();
    for (const Vec4& r : area.rects) {
      if (r.z < cut.x || r.x > cut.z || r.w < cut.y || r.y > cut.w) {
        pieces_.push_back(r);
        continue;
      }
      // What is left of r under and over the cut, then beside it (edges kept).
      if (r.y < cut.y) pieces_.push_back(Vec4(r.x, r.y, r.z, cut.y));
      if (cut.w < r.w) pieces_.push_back(Vec4(r.x, cut.w, r.z, r.w));
      const float y0 = std::max(r.y, cut.y), y1 = std::min(r.w, cut.w);
      if (r.x < cut.x) pieces_.push_back(Vec4(r.x, y0, cut.x, y1));
      if (cut.z < r.z) pieces_.push_back(Vec4(cut.z, y0, r.z, y1));
    }
    area.rects.swap(pieces_);
    if (area.rects.size() > kMaxRects) area.usable = false;
  }
}

// The candidates that lie in the open area, in the search's order, tested as
// every candidate is; `decided` is false when the area was too broken up to
// use (the caller then tests every candidate).
bool RewardRoom::SearchOpen(OpenArea& area, const Vec4& room, Vec2 want, Vec2 size, Vec2* at, bool* decided) {
  area.used = true;
  CutArea(area);
  *decided = area.usable;
  if (!area.usable || area.rects.empty()) return false;
  const Lattice l = LatticeFor(room, want, size, gap_);
  // The columns inside the room that cross the area, as bits in their order.
  float xs[9];
  unsigned inRoom = 0, crossing = 0;
  for (int k = 0; k < 9; ++k) {
    xs[k] = ColumnX(l.start, l.step, k);
    if (InColumns(l, xs[k])) inRoom |= 1u << k;
  }
  for (const Vec4& r : area.rects) {
    for (int k = 0; k < 9; ++k) crossing |= (r.x <= xs[k] && xs[k] <= r.z ? 1u : 0u) << k;
  }
  for (unsigned left = inRoom & crossing; left != 0; left &= left - 1) {
    const float x = xs[std::countr_zero(left)];
    column_.clear();
    Vec2 span(area.rects[0].y, area.rects[0].y);  // the lowest bottom and highest top
    for (const Vec4& r : area.rects) {
      if (!(r.x <= x && x <= r.z)) continue;
      column_.push_back(Vec2(r.y, r.w));
      span = column_.size() == 1 ? Vec2(r.y, r.w) : Vec2(std::min(span.x, r.y), std::max(span.y, r.w));
    }
    // Rows outside the column's open part are passed over: none of them is open.
    for (int d = 0; d < 2; ++d) {
      for (int row = FirstRowReaching(l, d, d == 0 ? span.x : span.y);; ++row) {
        const float y = RowY(l.start, l.step, kDirections[d], row);
        if (!InRows(l, y) || (d == 0 ? y > span.y : y < span.x)) break;
        const bool open = std::any_of(column_.begin(), column_.end(), [&](Vec2 r) { return r.x <= y && y <= r.y; });
        if (open && taken_.Free(BoxAt(Vec2(x, y), l.padded))) {
          *at = Vec2(x, y);
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace eh
