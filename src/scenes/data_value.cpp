/*
 * Holds a JSON-like value in memory, writes it as JSON text and turns it into a compact byte form
 * and back. The kind says which field of a value counts; an object keeps its names and its values
 * in two parallel vectors sorted by name, which lookup, comparison and packing rely on. Text
 * output goes through a temporary JSON library value, and packing borrows that same text for
 * floating-point numbers. Unpacking reads the bytes once from front to back, checks each length
 * against what is left, and hands over a result only when the whole input was used up.
 */
#include "scenes/data_value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

namespace eh {

DataValue DataValue::Bool(bool b) {
  DataValue v;
  v.kind_ = Kind::Bool;
  v.bool_ = b;
  return v;
}

DataValue DataValue::Int(int64_t i) {
  DataValue v;
  v.kind_ = Kind::Int;
  v.int_ = i;
  return v;
}

DataValue DataValue::Uint(uint64_t u) {
  DataValue v;
  v.kind_ = Kind::Uint;
  v.uint_ = u;
  return v;
}

DataValue DataValue::Float(double d) {
  DataValue v;
  v.kind_ = Kind::Float;
  v.float_ = d;
  return v;
}

DataValue DataValue::String(std::string s) {
  DataValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(s);
  return v;
}

DataValue DataValue::Array(std::vector<DataValue> items) {
  DataValue v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}

DataValue DataValue::Object() {
  DataValue v;
  v.kind_ = Kind::Object;
  return v;
}

// Finds the place by binary search and inserts there, so members end up sorted whatever order they
// arrive in: setting "b" and then "a" stores "a", "b".
void DataValue::Set(const std::string& key, DataValue value) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
  // The position is kept as an index because inserting into keys_ makes the iterator unusable, and
  // the same position is needed for items_.
  const size_t i = static_cast<size_t>(at - keys_.begin());
  if (at != keys_.end() && *at == key) {
    items_[i] = std::move(value);
    return;
  }
  keys_.insert(at, key);
  // Must mirror the insertion above. If the two vectors got out of step, values would be read
  // under the wrong names.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), std::move(value));
}

DataValue::const_iterator DataValue::find(const std::string& key) const {
  // A value that is not an object answers end(), so contains() can be asked of a value of another
  // kind.
  if (!is_object()) return end();
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (at == keys_.end() || *at != key) return end();
  return {this, static_cast<size_t>(at - keys_.begin())};
}

// Follows the result of find without a test. For a name that may be absent, ask contains() or
// find() first.
const DataValue& DataValue::operator[](const std::string& key) const { return *find(key); }

template <>
bool DataValue::get<bool>() const {
  // Reads the field directly without looking at the kind; for a value that is not a Bool this is
  // the default, false.
  return bool_;
}
template <>
double DataValue::get<double>() const {
  switch (kind_) {
    case Kind::Int: return static_cast<double>(int_);
    case Kind::Uint: return static_cast<double>(uint_);
    case Kind::Float: return float_;
    default: return 0.0;
  }
}
template <>
float DataValue::get<float>() const {
  // From the kind itself, as the JSON library converts.
  switch (kind_) {
    // Converted straight from the integer. Going through double first could round twice for
    // integers beyond 2^53 and end on a neighbouring float.
    case Kind::Int: return static_cast<float>(int_);
    case Kind::Uint: return static_cast<float>(uint_);
    case Kind::Float: return static_cast<float>(float_);
    default: return 0.f;
  }
}
template <>
int64_t DataValue::get<int64_t>() const {
  switch (kind_) {
    case Kind::Int: return int_;
    // A value above the signed maximum does not fit and comes out negative, so test
    // is_number_unsigned() first where such values can occur.
    case Kind::Uint: return static_cast<int64_t>(uint_);
    case Kind::Float: return static_cast<int64_t>(float_);
    default: return 0;
  }
}
template <>
uint64_t DataValue::get<uint64_t>() const {
  switch (kind_) {
    case Kind::Int: return static_cast<uint64_t>(int_);
    case Kind::Uint: return uint_;
    case Kind::Float: return static_cast<uint64_t>(float_);
    default: return 0;
  }
}
template <>
std::string DataValue::get<std::string>() const {
  return text_;
}

namespace {

// The JSON library's own writing, so that a message quotes a value exactly as
// it always did (shortest digits that read back the same, "1e+20", "2.0").
nlohmann::ordered_json ToJson(const DataValue& v) {
  using K = DataValue::Kind;
  switch (v.kind()) {
    case K::Null: return nullptr;
    case K::Bool: return v.get<bool>();
    case K::Int: return v.get<int64_t>();
    case K::Uint: return v.get<uint64_t>();
    case K::Float: return v.get<double>();
    case K::String: return v.get_ref<const std::string&>();
    case K::Array: {
      nlohmann::ordered_json a = nlohmann::ordered_json::array();
      for (const DataValue& e : v) a.push_back(ToJson(e));
      return a;
    }
    case K::Object: {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = ToJson(*it);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

// Compact output without line breaks, with non-ASCII text left as it is. The replace handler puts
// a substitute character where text is not valid UTF-8; the library's default would throw.
std::string DataValue::dump() const {
  return ToJson(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool DataValue::operator==(const DataValue& o) const {
  // Kinds must match before contents are compared, so Int(5) and Uint(5) differ although both read
  // as 5.
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == o.bool_;
    case Kind::Int: return int_ == o.int_;
    case Kind::Uint: return uint_ == o.uint_;
    // Compares the bits, not the numbers: 0.0 and -0.0 differ, and a NaN equals one with the same
    // bits.
    case Kind::Float: return std::memcmp(&float_, &o.float_, sizeof float_) == 0;
    case Kind::String: return text_ == o.text_;
    case Kind::Array:
    // One rule serves both kinds, since a list has no keys. Objects built in different orders
    // still match because their keys are sorted.
    case Kind::Object: return keys_ == o.keys_ && items_ == o.items_;
  }
  return false;
}

// ---- the packed form ------------------------------------------------------------

namespace {

// Bounds the recursion of the unpacker, so that deeply nested input ends in an error and not in an
// exhausted stack.
constexpr int kMaxPackedDepth = 256;

// Writes seven bits per byte, lowest first, with the top bit set on each byte but the last. 300
// becomes AC 02 in hex: the low seven bits are 2C, plus 80 for "more follows", then 300 >> 7 = 2.
void PutVarint(uint64_t x, std::vector<uint8_t>* out) {
  while (x >= 0x80) {
    out->push_back(static_cast<uint8_t>(x | 0x80));
    x >>= 7;
  }
  out->push_back(static_cast<uint8_t>(x));
}

void PutText(const std::string& s, std::vector<uint8_t>* out) {
  PutVarint(s.size(), out);
  out->insert(out->end(), s.begin(), s.end());
}

void Pack(const DataValue& v, std::vector<uint8_t>* out) {
  using K = DataValue::Kind;
  // The number of the Kind is the tag in the stored bytes. Reordering the enum, or inserting into
  // it, would change the meaning of data already packed.
  out->push_back(static_cast<uint8_t>(v.kind()));
  switch (v.kind()) {
    case K::Null: break;
    case K::Bool: out->push_back(v.get<bool>() ? 1 : 0); break;
    case K::Int: {
      const int64_t i = v.get<int64_t>();
      // Zigzag form puts the sign in the lowest bit so that small negative numbers stay short: 0,
      // -1, 1, -2 become 0, 1, 2, 3. Without it -1 would take ten bytes.
      PutVarint((static_cast<uint64_t>(i) << 1) ^ static_cast<uint64_t>(i >> 63), out);
      break;
    }
    case K::Uint: PutVarint(v.get<uint64_t>(), out); break;
    // The shortest digits that read back as the same double: smaller packed
    // and compressed than the 8 bytes.
    case K::Float: PutText(v.dump(), out); break;
    case K::String: PutText(v.get_ref<const std::string&>(), out); break;
    case K::Array:
      PutVarint(v.size(), out);
      for (const DataValue& e : v) Pack(e, out);
      break;
    case K::Object:
      PutVarint(v.size(), out);
      for (auto it = v.begin(); it != v.end(); ++it) {
        PutText(it.key(), out);
        Pack(*it, out);
      }
      break;
  }
}

// Reads the bytes with one moving position. Each reader returns false after noting a reason, and
// callers pass that false straight up, so the first fault is the one reported. The bytes are not
// owned and must outlive the object.
class Unpacker {
 public:
  Unpacker(const uint8_t* bytes, size_t size) : at_(bytes), end_(bytes + size), start_(bytes) {}

  bool Value(DataValue* out, int depth) {
    using K = DataValue::Kind;
    // The outermost value has depth 0 and each list or object adds one, so a value at depth 256 is
    // still read.
    if (depth > kMaxPackedDepth) return Fail("nested too deep");
    uint8_t tag = 0;
    if (!Byte(&tag)) return false;
    switch (static_cast<K>(tag)) {
      case K::Null: *out = DataValue(); return true;
      case K::Bool: {
        uint8_t b = 0;
        if (!Byte(&b)) return false;
        *out = DataValue::Bool(b != 0);
        return true;
      }
      case K::Int: {
        uint64_t z = 0;
        if (!Varint(&z)) return false;
        *out = DataValue::Int(static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1)));
        return true;
      }
      case K::Uint: {
        uint64_t u = 0;
        if (!Varint(&u)) return false;
        *out = DataValue::Uint(u);
        return true;
      }
      case K::Float: return FloatValue(out);
      case K::String: {
        std::string s;
        if (!Text(&s)) return false;
        *out = DataValue::String(std::move(s));
        return true;
      }
      case K::Array: return ArrayValue(out, depth);
      case K::Object: return ObjectValue(out, depth);
    }
    // Steps back over the tag already consumed, so the message gives the position of the tag
    // itself.
    --at_;
    return Fail("unknown tag " + std::to_string(tag));
  }

  // To be called after the value has been read: input that goes on after a complete value is an
  // error.
  bool Finish() { return at_ == end_ || Fail("bytes left over"); }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& why) {
    error_ = why + " at byte " + std::to_string(at_ - start_);
    return false;
  }
  bool Byte(uint8_t* b) {
    if (at_ == end_) return Fail("cut off");
    *b = *at_++;
    return true;
  }
  bool Varint(uint64_t* x) {
    *x = 0;
    // Ten rounds at most, shifts 0 to 63, which is enough for 64 bits. A tenth byte that still
    // announces another one is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!Byte(&b)) return false;
      *x |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return Fail("a number too long");
  }
  bool Count(uint64_t* n) {
    // Every entry takes at least one byte: a count past the end is damage.
    if (!Varint(n)) return false;
    // Comparing before anything is allocated means a damaged length cannot ask for more entries
    // than there are bytes left.
    return *n <= static_cast<uint64_t>(end_ - at_) || Fail("a count past the end");
  }
  bool Text(std::string* s) {
    uint64_t n = 0;
    if (!Count(&n)) return false;
    s->assign(reinterpret_cast<const char*>(at_), static_cast<size_t>(n));
    at_ += n;
    return true;
  }
  bool FloatValue(DataValue* out) {
    const uint8_t* at = at_;
    std::string digits;
    if (!Text(&digits)) return false;
    char* end = nullptr;
    const double d = std::strtod(digits.c_str(), &end);
    // Each test covers a different case: an empty text, characters after the number (a zero byte
    // inside the text included), and words such as "inf" or "nan" or a value too large, which
    // strtod accepts.
    if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(d)) {
      // Returns to the length in front of the digits, so the reported position is where the number
      // begins.
      at_ = at;
      return Fail("not a number");
    }
    *out = DataValue::Float(d);
    return true;
  }
  bool ArrayValue(DataValue* out, int depth) {
    uint64_t n = 0;
    if (!Count(&n)) return false;
    std::vector<DataValue> items(static_cast<size_t>(n));
    for (DataValue& e : items) {
      if (!Value(&e, depth + 1)) return false;
    }
    *out = DataValue::Array(std::move(items));
    return true;
  }
  bool ObjectValue(DataValue* out, int depth) {
    uint64_t n = 0;
    if (!Count(&n)) return false;
    DataValue o = DataValue::Object();
    for (uint64_t i = 0; i < n; ++i) {
      std::string key;
      DataValue value;
      if (!Text(&key) || !Value(&value, depth + 1)) return false;
      // Goes through Set, so the members are sorted even if the bytes were not. If a name occurs
      // twice, the later value stays.
      o.Set(key, std::move(value));
    }
    *out = std::move(o);
    return true;
  }

  const uint8_t* at_;
  const uint8_t* end_;
  const uint8_t* start_;
  std::string error_;
};

}  // namespace

std::vector<uint8_t> PackDataValue(const DataValue& v) {
  std::vector<uint8_t> out;
  Pack(v, &out);
  return out;
}

bool UnpackDataValue(const uint8_t* bytes, size_t size, DataValue* out, std::string* error) {
  Unpacker u(bytes, size);
  DataValue v;
  // Reads into a local value first. A fault halfway, or bytes left at the end, therefore leaves
  // the caller's value as it was.
  if (!u.Value(&v, 0) || !u.Finish()) {
    if (error) *error = u.error();
    return false;
  }
  *out = std::move(v);
  return true;
}

}  // namespace eh
