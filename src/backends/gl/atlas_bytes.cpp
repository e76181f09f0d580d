// The atlas as bytes and back: what the desktop's cache on disk holds.
#include <cstring>

#include "backends/gl/atlas.h"

namespace eh::gl {

namespace {

// FromBytes turns away bytes with another number, so any change to the order, width or set of
// fields below needs a new one; otherwise old bytes would be read into the wrong fields.
constexpr uint32_t kBytesVersion = 1;

class Writer {
 public:
  template <class T>
  void Put(const T& v) {
    // Copies the value's bytes as they lie in memory, so T must be a plain number. Structs and
    // strings have overloads of their own, which keep padding and pointers out of the bytes.
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  void Put(const AtlasRegion& r) {
    Put(r.uv0.x), Put(r.uv0.y), Put(r.uv1.x), Put(r.uv1.y), Put(r.width), Put(r.height);
  }
  void Put(const Glyph& g) {
    Put(g.region), Put(g.x0), Put(g.y0), Put(g.x1), Put(g.y1), Put(g.advance), Put(static_cast<uint8_t>(g.present));
  }
  void Put(const std::string& s) {
    Put(static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> out;
};

class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : at_(p), end_(p + n) {}
  template <class T>
  bool Get(T* v) {
    // Compares sizes rather than moving the pointer first, so at_ stays within the buffer. The
    // copy goes through memcpy because a value after a string can start at any address.
    if (static_cast<size_t>(end_ - at_) < sizeof *v) return false;
    std::memcpy(v, at_, sizeof *v);
    at_ += sizeof *v;
    return true;
  }
  bool Get(AtlasRegion* r) {
    return Get(&r->uv0.x) && Get(&r->uv0.y) && Get(&r->uv1.x) && Get(&r->uv1.y) && Get(&r->width) &&
           Get(&r->height);
  }
  bool Get(Glyph* g) {
    // Read as a byte and then compared, since a damaged byte such as 7 is no valid bool.
    uint8_t present = 0;
    if (!(Get(&g->region) && Get(&g->x0) && Get(&g->y0) && Get(&g->x1) && Get(&g->y1) && Get(&g->advance) &&
          Get(&present))) {
      return false;
    }
    g->present = present != 0;
    return true;
  }
  bool Get(std::string* s) {
    uint32_t n = 0;
    // The length is checked before assign, so a damaged one can neither read past the end nor ask
    // for a huge string.
    if (!Get(&n) || static_cast<size_t>(end_ - at_) < n) return false;
    s->assign(reinterpret_cast<const char*>(at_), n);
    at_ += n;
    return true;
  }
  bool Bytes(std::vector<uint8_t>* v, size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) return false;
    v->assign(at_, at_ + n);
    at_ += n;
    return true;
  }
  // A count of entries each at least `least` bytes long: more than the rest holds is damage.
  bool Count(uint32_t* n, size_t least) { return Get(n) && *n <= static_cast<size_t>(end_ - at_) / least; }
  bool done() const { return at_ == end_; }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

}  // namespace

// The order of the Puts is the format: FromBytes has to read the same fields in the same order.
std::vector<uint8_t> Atlas::ToBytes() const {
  Writer w;
  w.Put(kBytesVersion);
  w.Put(static_cast<uint32_t>(kSize));
  w.out.insert(w.out.end(), pixels_.begin(), pixels_.end());
  w.Put(static_cast<uint32_t>(sprites_.size()));
  for (const auto& [name, region] : sprites_) w.Put(name), w.Put(region);
  w.Put(static_cast<uint32_t>(glyphs_.size()));
  for (const Glyph& g : glyphs_) w.Put(g);
  w.Put(static_cast<uint32_t>(extraGlyphs_.size()));
  for (const auto& [cp, g] : extraGlyphs_) w.Put(cp), w.Put(g);
  w.Put(missing_);
  w.Put(static_cast<uint8_t>(hasFont_));
  w.Put(ascent_), w.Put(descent_), w.Put(lineGap_), w.Put(whiteUv_.x), w.Put(whiteUv_.y);
  return std::move(w.out);
}

// Everything is read into a local atlas that is moved over this one after the last check, so each
// early return leaves this one as it was.
bool Atlas::FromBytes(const uint8_t* bytes, size_t size) {
  Reader r(bytes, size);
  Atlas a;
  uint32_t version = 0, texels = 0, n = 0;
  uint8_t hasFont = 0;
  if (!r.Get(&version) || version != kBytesVersion || !r.Get(&texels) || texels != kSize) return false;
  // The least sprite entry is 4 bytes, the length of an empty name; checking the count against
  // that bounds the resize before it happens.
  if (!r.Bytes(&a.pixels_, static_cast<size_t>(kSize) * kSize * 4) || !r.Count(&n, 4)) return false;
  a.sprites_.resize(n);
  for (auto& [name, region] : a.sprites_) {
    if (!r.Get(&name) || !r.Get(&region)) return false;
  }
  // The table holds code points 0..255, so any other count is refused.
  if (!r.Count(&n, 1) || n != 256) return false;
  a.glyphs_.resize(n);
  for (Glyph& g : a.glyphs_) {
    if (!r.Get(&g)) return false;
  }
  if (!r.Count(&n, 4)) return false;
  a.extraGlyphs_.resize(n);
  for (auto& [cp, g] : a.extraGlyphs_) {
    if (!r.Get(&cp) || !r.Get(&g)) return false;
  }
  // Bytes left over after the last field also count as damage.
  if (!r.Get(&a.missing_) || !r.Get(&hasFont) || !r.Get(&a.ascent_) || !r.Get(&a.descent_) ||
      !r.Get(&a.lineGap_) || !r.Get(&a.whiteUv_.x) || !r.Get(&a.whiteUv_.y) || !r.done()) {
    return false;
  }
  a.hasFont_ = hasFont != 0;
  *this = std::move(a);
  return true;
}

}  // namespace eh::gl
