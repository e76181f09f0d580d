// The one place that knows where the coroutine library lives: <coroutine> on
// g++ and clang with libstdc++, <experimental/coroutine> on Emscripten's libc++.
#pragma once

#if defined(__EMSCRIPTEN__) || (defined(_LIBCPP_VERSION) && !__has_include(<coroutine>))
#include <experimental/coroutine>
namespace eh::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eh::coro
#else
#include <coroutine>
namespace eh::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eh::coro
#endif
