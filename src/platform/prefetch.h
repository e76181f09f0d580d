// Prefetch: asks for the cache line at an address ahead of its use. A hint:
// it never faults, so an address that may have been freed since is harmless.
#pragma once

namespace eh {

inline void Prefetch(const void* p) {
  __builtin_prefetch(p);
  asm volatile("");  // keeps the compiler from dropping the request as unused
}

}  // namespace eh
