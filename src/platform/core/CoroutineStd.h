#pragma once
// The coroutine library types under one name, br::coro: the browser build's C++ library
// (libc++ 13) has them only as std::experimental, in <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace br::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace br::coro
#else
#include <experimental/coroutine>
namespace br::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace br::coro
#endif
