#pragma once
// Timed sequences: a component's routine that waits seconds of game time between its steps,
// written as a C++20 coroutine:
//
//   br::Sequence Loading::waitThenLoad() {
//       co_await br::waitSeconds(1.0);
//       br::scenes().load(levelName);
//   }
//
// Write sequences as member functions (never capturing lambdas: the lambda would be gone when the
// sequence resumes). A sequence runs at once up to its first wait when started, and is resumed in
// the engine's delayed-call pass once its wait is over. It stops when its component's object is
// deactivated or destroyed.
#include <exception>
#include <utility>

#include "platform/core/CoroutineStd.h"

namespace br {

class Sequence {
public:
    struct promise_type {
        double waitSeconds = 0;  // what the last co_await asked for
        bool waiting = false;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Runs until the next wait (or the end); returns the seconds asked for.
    double resume() {
        h_.promise().waiting = false;
        h_.resume();
        return h_.promise().waitSeconds;
    }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().waiting = true;
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time; 0 waits for the next frame.
inline WaitSeconds waitSeconds(double seconds) {
    return {seconds};
}

}  // namespace br
