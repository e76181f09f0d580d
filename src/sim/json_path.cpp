/*
 * Finds a value in a JSON tree by a dotted path, and compares two JSON values with an operator.
 * ResolvePath splits the path at the dots, then walks down from the root, spending one or more
 * parts at an object and one at an array, until the parts run out. CompareValues works on values
 * alone and knows nothing of paths. Both report through a bool and an error string; from
 * CompareValues, false with an empty error means that the comparison was possible but did not
 * hold.
 */
#include "sim/json_path.h"

#include <vector>

namespace eh::sim {

namespace {

std::vector<std::string> SplitDots(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = path.find('.', start);
    // Empty parts are kept: "a..b" gives "a", "" and "b", so a stray dot is not silently skipped.
    parts.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    if (i > from) s += '.';
    s += parts[i];
  }
  return s;
}

bool ParseIndex(const std::string& s, long long* out) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  // At most 18 characters keep std::stoll below from overflowing (18 nines still fit in 64 bits),
  // and a lone "-" has no digits to read.
  if (i == s.size() || s.size() > 18) return false;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
  }
  *out = std::stoll(s);
  return true;
}

}  // namespace

bool ResolvePath(const Json& root, std::string_view path, Json* out, std::string* error) {
  if (path.empty()) {
    *error = "empty path";
    return false;
  }
  const std::vector<std::string> parts = SplitDots(path);
  const Json* node = &root;
  std::string where = "the dump";
  size_t i = 0;
  while (i < parts.size()) {
    const bool last = i + 1 == parts.size();
    if (node->is_object()) {
      bool found = false;
      // Tries the longest key first. For buttons.buy.0.interactable, inside "buttons" it looks up
      // "buy.0.interactable", then "buy.0", and if that is there goes on with "interactable". The
      // choice is final: a shorter key is not tried later if the rest of the path fails.
      for (size_t end = parts.size(); end > i; --end) {
        const std::string key = Joined(parts, i, end);
        auto it = node->find(key);
        if (it != node->end()) {
          node = &*it;
          where = key;
          i = end;
          found = true;
          break;
        }
      }
      if (found) continue;
      // Comes after the key search, so a real key named "length" wins over the count.
      if (last && parts[i] == "length") {
        *out = node->size();
        return true;
      }
      *error = "no key '" + parts[i] + "' in " + where;
      return false;
    }
    if (node->is_array()) {
      long long index = 0;
      if (ParseIndex(parts[i], &index)) {
        const long long size = static_cast<long long>(node->size());
        // With 3 elements, -1 becomes 2, while -4 becomes -1 and is refused by the check below.
        const long long at = index < 0 ? size + index : index;
        if (at < 0 || at >= size) {
          *error = "index " + parts[i] + " out of range in " + where + " (" + std::to_string(size) +
                   " elements)";
          return false;
        }
        node = &(*node)[static_cast<size_t>(at)];
        where = where + "." + parts[i];
        ++i;
        continue;
      }
      if (last && parts[i] == "length") {
        *out = node->size();
        return true;
      }
      *error = "'" + parts[i] + "' is not an index into the array " + where;
      return false;
    }
    if (node->is_string() && last && parts[i] == "length") {
      *out = node->get_ref<const std::string&>().size();
      return true;
    }
    *error = where + " is " + (node->is_null() ? std::string("null")
                                            : node->dump(-1, ' ', false, Json::error_handler_t::replace)) +
             ", which has no part '" + parts[i] + "'";
    return false;
  }
  *out = *node;
  return true;
}

bool CompareValues(const Json& actual, ExpectOp op, const Json& expected, std::string* error) {
  error->clear();
  switch (op) {
    case ExpectOp::Eq:
      // Values of different kinds, such as 1 and "1", are simply unequal here and set no error.
      return actual == expected;
    case ExpectOp::Ne:
      return actual != expected;
    case ExpectOp::Lt:
    case ExpectOp::Le:
    case ExpectOp::Gt:
    case ExpectOp::Ge: {
      int cmp = 0;
      if (actual.is_number() && expected.is_number()) {
        // Integers compare exactly; a float on either side compares as double.
        if (actual.is_number_float() || expected.is_number_float()) {
          const double a = actual.get<double>(), b = expected.get<double>();
          cmp = a < b ? -1 : a > b ? 1 : 0;
        } else if (actual.is_number_unsigned() && expected.is_number_unsigned()) {
          const auto a = actual.get<uint64_t>(), b = expected.get<uint64_t>();
          cmp = a < b ? -1 : a > b ? 1 : 0;
        } else {
          // At most one unsigned above INT64_MAX could differ here; dump values never are.
          const auto a = actual.get<int64_t>(), b = expected.get<int64_t>();
          cmp = a < b ? -1 : a > b ? 1 : 0;
        }
      } else if (actual.is_string() && expected.is_string()) {
        // Strings are ordered byte by byte, not as numbers: "10" comes before "9".
        const int c = actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>());
        cmp = c < 0 ? -1 : c > 0 ? 1 : 0;
      } else {
        *error = std::string("cannot order ") + actual.type_name() + " and " + expected.type_name();
        return false;
      }
      if (op == ExpectOp::Lt) return cmp < 0;
      if (op == ExpectOp::Le) return cmp <= 0;
      if (op == ExpectOp::Gt) return cmp > 0;
      return cmp >= 0;
    }
    case ExpectOp::NotContains: {
      const bool has = CompareValues(actual, ExpectOp::Contains, expected, error);
      // Negation alone would make !contains hold for operands that cannot be compared, such as a
      // number as the container, so an error forces false.
      return error->empty() && !has;
    }
    case ExpectOp::Contains:
      if (actual.is_string()) {
        if (!expected.is_string()) {
          *error = "a string contains only strings";
          return false;
        }
        return actual.get_ref<const std::string&>().find(expected.get_ref<const std::string&>()) !=
               std::string::npos;
      }
      if (actual.is_array()) {
        for (const Json& e : actual) {
          if (e == expected) return true;
        }
        return false;
      }
      if (actual.is_object()) {
        if (!expected.is_string()) {
          *error = "an object contains only keys (strings)";
          return false;
        }
        return actual.contains(expected.get_ref<const std::string&>());
      }
      *error = std::string("contains needs a string, array or object, not ") + actual.type_name();
      return false;
  }
  return false;
}

}  // namespace eh::sim
