// Paths into a dump and the comparisons of `expect`.
//
// A path is a list of parts separated by dots: `money`, `levels.0`,
// `store.playerCoins`, `buttons.buy.0.interactable`. In an object, the longest
// run of parts that names a key wins, so keys that hold dots ("buy.0") need no
// quoting. In an array a part is an index (negative counts from the end: -1
// is the last element). A last part `length` gives the number of elements of
// an array or object, or of bytes of a string, unless a key of that name exists.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sim/scenario.h"

namespace eh::sim {

using Json = nlohmann::ordered_json;

// Finds the value at `path`. False with a reason ("no key 'x' in buttons").
bool ResolvePath(const Json& root, std::string_view path, Json* out, std::string* error);

// Applies `op`: == and != compare JSON values (numbers by value, 1 == 1.0);
// <, <=, >, >= compare two numbers or two strings; contains finds a substring
// in a string, an equal element in an array, or a key in an object, and
// !contains is its negation. False
// when the comparison does not hold; `error` is set (and false returned) when
// the operands cannot be compared.
bool CompareValues(const Json& actual, ExpectOp op, const Json& expected, std::string* error);

}  // namespace eh::sim
