#pragma once
// C++20 coroutines under the standard's names. Some standard libraries (the libc++ of the
// emscripten toolchain) still keep them in <experimental/coroutine>; they are brought into std here.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
