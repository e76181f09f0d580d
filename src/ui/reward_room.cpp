#include "ui/reward_room.h"

#include <algorithm>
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

// A candidate box from `bottom` to `top` is clear of every span (bottom, top
// pairs) of its column.
bool ClearOf(const std::vector<float>& spans, float bottom, float top) {
  for (size_t i = 0; i < spans.size(); i += 2) {
    if (bottom < spans[i + 1] && spans[i] < top) return false;
  }
  return true;
}

bool Finite(const Vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

Vec2 ClampInto(const Vec4& field, Vec2 c, Vec2 size) {
  return Vec2(ClampCentre(c.x, field.x, field.x + field.z, size.x),
              ClampCentre(c.y, field.y, field.y + field.w, size.y));
}

// ---- TakenBoxes ----

void TakenBoxes::Reset(int screenWidth, int screenHeight) {
  columns_ = std::clamp(screenWidth / kCell + 1, 1, 64);
  rows_ = std::clamp(screenHeight / kCell + 1, 1, 64);
  boxes_.clear();
  right_.clear();
  top_.clear();
  if (filed_) {
    for (std::vector<uint32_t>& cell : cells_) cell.clear();
  }
  filed_ = false;
}

void TakenBoxes::Add(const Vec4& box) {
  boxes_.push_back(box);
  right_.push_back(box.x + box.z);
  top_.push_back(box.y + box.w);
  if (filed_) {
    File(boxes_.size() - 1);
  } else if (boxes_.size() >= kFewBoxes) {
    cells_.resize(static_cast<size_t>(columns_ * rows_));
    filed_ = true;
    for (size_t i = 0; i < boxes_.size(); ++i) File(i);
  }
}

bool TakenBoxes::Free(const Vec4& box) const {
  if (!filed_) {
    const float right = box.x + box.z, top = box.y + box.w;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      if (box.x < right_[i] && boxes_[i].x < right && box.y < top_[i] && boxes_[i].y < top) return false;
    }
    return true;
  }
  const Reach r = ReachOf(box);
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      for (const uint32_t i : cells_[static_cast<size_t>(y * columns_ + x)]) {
        if (Overlaps(box, boxes_[i])) return false;
      }
    }
  }
  return true;
}

void TakenBoxes::ColumnSpans(float left, float right, std::vector<float>* out) const {
  for (size_t i = 0; i < boxes_.size(); ++i) {
    if (left < right_[i] && boxes_[i].x < right) {
      out->push_back(boxes_[i].y);
      out->push_back(top_[i]);
    }
  }
}

void TakenBoxes::File(size_t index) {
  const Reach r = ReachOf(boxes_[index]);
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      cells_[static_cast<size_t>(y * columns_ + x)].push_back(static_cast<uint32_t>(index));
    }
  }
}

int TakenBoxes::Cell(float v, int count) {
  const float c = std::floor(v / static_cast<float>(kCell));
  if (!(c > 0.f)) return 0;  // also NaN
  return c >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(c);
}

TakenBoxes::Reach TakenBoxes::ReachOf(const Vec4& box) const {
  return {Cell(box.x - 1.f, columns_), Cell(box.x + box.z + 1.f, columns_), Cell(box.y - 1.f, rows_),
          Cell(box.y + box.w + 1.f, rows_)};
}

// ---- RewardRoom ----

void RewardRoom::Reset(int screenWidth, int screenHeight, const Vec4& field, float gap) {
  taken_.Reset(screenWidth, screenHeight);
  field_ = field;
  gap_ = gap;
  areasInUse_ = 0;
}

bool RewardRoom::Find(const Vec4& room, Vec2 want, Vec2 size, const Vec2* remembered, Vec2* at) {
  if (remembered && taken_.Free(BoxAt(*remembered, size + Vec2(gap_)))) {
    *at = *remembered;
    return true;
  }
  // The open areas hold for rooms that share the field's sides and bottom and
  // take a box of this size with room to spare.
  const bool inField = room.x == field_.x && room.z == field_.z && room.y == field_.y && room.w <= field_.w &&
                       room.z > size.x && room.w > size.y && Finite(room) && Finite(want) && Finite(size) &&
                       std::isfinite(gap_);
  OpenArea* area = inField ? AreaFor(size) : nullptr;
  if (area && area->usable) {
    bool decided = false;
    const bool found = SearchOpen(*area, room, want, size, at, &decided);
    if (decided) return found;
  }
  const bool found = SearchAll(room, want, size, at);
  if (!found && inField && !area) StartArea(size);
  return found;
}

// Every candidate of a column shares its left and right edges, so the taken
// boxes beside the column are set aside once and each candidate is tested only
// against the spans of those in it: the overlap test of the candidate's whole
// box against every taken box, split by axis.
bool RewardRoom::SearchAll(const Vec4& room, Vec2 want, Vec2 size, Vec2* at) {
  const Lattice l = LatticeFor(room, want, size, gap_);
  for (int k = 0; k < 9; ++k) {
    const float x = ColumnX(l.start, l.step, k);
    if (!InColumns(l, x)) continue;
    const float left = x - l.half.x;
    spans_.clear();
    taken_.ColumnSpans(left, left + l.padded.x, &spans_);
    for (int d = 0; d < 2; ++d) {
      for (int row = d; ; ++row) {
        const float y = RowY(l.start, l.step, kDirections[d], row);
        if (!InRows(l, y)) break;
        const float bottom = y - l.half.y;
        if (ClearOf(spans_, bottom, bottom + l.padded.y)) {
          *at = Vec2(x, y);
          return true;
        }
      }
    }
  }
  return false;
}

RewardRoom::OpenArea* RewardRoom::AreaFor(Vec2 size) {
  for (size_t i = 0; i < areasInUse_; ++i) {
    if (areas_[i].size == size) return &areas_[i];
  }
  return nullptr;
}

void RewardRoom::StartArea(Vec2 size) {
  if (areasInUse_ == kMaxSizes) return;
  if (areasInUse_ == areas_.size()) areas_.emplace_back();
  OpenArea& area = areas_[areasInUse_++];
  area.size = size;
  area.through = 0;
  area.usable = true;
  const Vec2 xs = CentreRange(field_.x, field_.x + field_.z, size.x);
  const Vec2 ys = CentreRange(field_.y, field_.y + field_.w, size.y);
  area.rects.assign(1, Vec4(xs.x - kEdge, ys.x - kEdge, xs.y + kEdge, ys.y + kEdge));
}

// Takes out of the area the centres whose box overlaps a newly taken box by
// more than rounding could undo.
void RewardRoom::CutArea(OpenArea& area) {
  const Vec2 half = (area.size + Vec2(gap_)) * 0.5f;
  const float reach = std::max({std::fabs(field_.x) + field_.z, std::fabs(field_.y) + field_.w, half.x, half.y});
  for (; area.through < taken_.size() && area.usable; ++area.through) {
    const Vec4& b = taken_[area.through];
    if (!Finite(b)) continue;  // cuts nothing: the area stays a superset
    const float margin = 0.01f + 1e-6f * std::max({reach, std::fabs(b.x) + b.z, std::fabs(b.y) + b.w});
    const Vec4 cut(b.x - half.x + margin, b.y - half.y + margin, b.x + b.z + half.x - margin,
                   b.y + b.w + half.y - margin);
    if (cut.x > cut.z || cut.y > cut.w) continue;
    pieces_.clear();
    for (const Vec4& r : area.rects) {
      if (r.z < cut.x || r.x > cut.z || r.w < cut.y || r.y > cut.w) {
        pieces_.push_back(r);
        continue;
      }
      // What is left of r beside, under and over the cut (edges kept).
      if (r.x < cut.x) pieces_.emplace_back(r.x, r.y, cut.x, r.w);
      if (cut.z < r.z) pieces_.emplace_back(cut.z, r.y, r.z, r.w);
      const float x0 = std::max(r.x, cut.x), x1 = std::min(r.z, cut.z);
      if (r.y < cut.y) pieces_.emplace_back(x0, r.y, x1, cut.y);
      if (cut.w < r.w) pieces_.emplace_back(x0, cut.w, x1, r.w);
    }
    area.rects.swap(pieces_);
    if (area.rects.size() > kMaxRects) area.usable = false;
  }
}

// The candidates of each column that lie in the open area, in the search's
// order, tested as every candidate is; `decided` is false when the area was
// too broken up to use or held too many candidates (the caller then tests
// every candidate).
bool RewardRoom::SearchOpen(OpenArea& area, const Vec4& room, Vec2 want, Vec2 size, Vec2* at, bool* decided) {
  CutArea(area);
  *decided = area.usable;
  if (!area.usable) return false;
  const Lattice l = LatticeFor(room, want, size, gap_);
  for (int k = 0; k < 9 && !area.rects.empty(); ++k) {
    const float x = ColumnX(l.start, l.step, k);
    if (!InColumns(l, x)) continue;
    candidates_.clear();
    for (const Vec4& r : area.rects) {
      if (x < r.x || x > r.z) continue;
      for (int d = 0; d < 2; ++d) {
        // Rows whose centre may lie in [r.y, r.w], one more each side for rounding.
        const float lo = d == 0 ? r.y - l.start.y : l.start.y - r.w;
        const float hi = d == 0 ? r.w - l.start.y : l.start.y - r.y;
        if (hi < 0.f) continue;
        const int first = std::max(d, static_cast<int>(std::floor(lo / l.step.y)) - 1);
        const int last = static_cast<int>(std::ceil(hi / l.step.y)) + 1;
        for (int row = first; row <= last; ++row) {
          const float y = RowY(l.start, l.step, kDirections[d], row);
          if (y < r.y || y > r.w || !InRows(l, y)) continue;
          if (candidates_.size() == kMaxCandidates) {
            *decided = false;
            return false;
          }
          candidates_.push_back(static_cast<uint64_t>(d) << 32 | static_cast<uint32_t>(row));
        }
      }
    }
    std::sort(candidates_.begin(), candidates_.end());
    for (const uint64_t c : candidates_) {
      const Vec2 centre(x, RowY(l.start, l.step, kDirections[c >> 32], static_cast<int>(c & 0xffffffffu)));
      if (taken_.Free(BoxAt(centre, l.padded))) {
        *at = centre;
        return true;
      }
    }
  }
  return false;
}

}  // namespace eh
