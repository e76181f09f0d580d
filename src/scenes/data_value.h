#pragma once
// One value of the scene data as the reader checks it: null, true/false, an
// integer (signed, or unsigned when it was written without a minus sign), a
// floating-point number, a text, a list or an object (members kept in the
// order of their names). Its read access has the names of the JSON library's
// that the reader uses, so the reader reads either. A value also travels in a
// compact binary form (the web page carries its data so, packed at build time).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eh {

class DataValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

  DataValue() = default;
  static DataValue Bool(bool b);
  static DataValue Int(int64_t i);
  static DataValue Uint(uint64_t u);
  static DataValue Float(double d);
  static DataValue String(std::string s);
  static DataValue Array(std::vector<DataValue> items);
  static DataValue Object();
  // Adds a member to an object; a key it already holds gets the new value.
  void Set(const std::string& key, DataValue value);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_boolean() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Int || kind_ == Kind::Uint || kind_ == Kind::Float; }
  bool is_number_integer() const { return kind_ == Kind::Int || kind_ == Kind::Uint; }
  bool is_number_unsigned() const { return kind_ == Kind::Uint; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }
  bool is_structured() const { return is_array() || is_object(); }

  // The value as T (bool, float, double, int64_t, uint64_t, std::string);
  // numbers convert between their kinds, anything else reads as zero or empty.
  template <class T>
  T get() const;
  // The text itself (R is const std::string&).
  template <class R>
  R get_ref() const {
    return text_;
  }

  // Entries of a list or members of an object; 0 for anything else.
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const DataValue& operator[](size_t i) const { return items_[i]; }
  // The member named `key`, which must exist.
  const DataValue& operator[](const std::string& key) const;
  bool contains(const std::string& key) const { return find(key) != end(); }

  // Walks a list's entries or an object's members (key() names a member).
  class const_iterator {
   public:
    const_iterator(const DataValue* owner, size_t index) : owner_(owner), index_(index) {}
    const DataValue& operator*() const { return owner_->items_[index_]; }
    const DataValue* operator->() const { return &owner_->items_[index_]; }
    const std::string& key() const { return owner_->keys_[index_]; }
    const DataValue& value() const { return **this; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return owner_ == o.owner_ && index_ == o.index_; }
    bool operator!=(const const_iterator& o) const { return !(*this == o); }

   private:
    const DataValue* owner_;
    size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, items_.size()}; }
  const_iterator find(const std::string& key) const;

  // The value written as compact JSON, numbers as the JSON library writes them.
  std::string dump() const;

  bool operator==(const DataValue& o) const;
  bool operator!=(const DataValue& o) const { return !(*this == o); }

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double float_ = 0.0;
  std::string text_;
  std::vector<DataValue> items_;    // list entries, or object member values
  std::vector<std::string> keys_;  // object member names, in order
};

template <>
bool DataValue::get<bool>() const;
template <>
double DataValue::get<double>() const;
template <>
float DataValue::get<float>() const;
template <>
int64_t DataValue::get<int64_t>() const;
template <>
uint64_t DataValue::get<uint64_t>() const;
template <>
std::string DataValue::get<std::string>() const;

// The compact binary form: a tag byte per value, lengths and integers as
// variable-length numbers, floating-point numbers as the shortest digits that
// read back the same.
std::vector<uint8_t> PackDataValue(const DataValue& v);
// Reads what PackDataValue wrote. False with a reason (cut off, an unknown
// tag, bytes left over, nested too deep) and `out` untouched otherwise.
bool UnpackDataValue(const uint8_t* bytes, size_t size, DataValue* out, std::string* error);

}  // namespace eh
