// The fuzz input read front to back as a stream of choices; past its end every
// byte reads as zero, so a short input still makes a whole case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t Next() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // Eight bytes, big end first.
  int64_t Wide() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | Next();
    return static_cast<int64_t>(v);
  }
};

}  // namespace fuzz
