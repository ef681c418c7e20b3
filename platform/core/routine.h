#pragma once
/// Timed routines: C++20 coroutines owned by a component, resumed by the world at step 5 of the frame
/// (end-of-frame waits at step 8).
///
///   Routine Blink(Object* o) {
///     o->SetActive(false);
///     co_await WaitSeconds{0.2f};      // scaled game time: holds while the time scale is 0
///     o->SetActive(true);
///   }
///   component->StartRoutine(Blink(obj));   // runs at once up to its first co_await
///
/// A routine stops (its frame is destroyed, locals and all) when its component's object is destroyed or deactivated,
/// or on StopAllRoutines; disabling only the component does not stop it.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sm {

enum class WaitKind : uint8_t { None, Frame, Seconds, RealSeconds, Until, EndOfFrame };

/// What a suspended routine waits for.
struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;  // clock value (scaled or real) at which the wait ends
  std::function<bool()> predicate;
};

/// Storage of routine frames: a freed frame is kept (by size class, main thread only) for the next routine of
/// about its size, so that a routine started on every spawn costs no allocation once one of its size has ended.
/// Frames above a few kilobytes, and every frame under AddressSanitizer (to keep use-after-free reports), go to
/// the heap as usual.
class RoutineFrames {
 public:
  [[nodiscard]] static void* Allocate(std::size_t size);
  static void Free(void* frame, std::size_t size) noexcept;
};

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Free(frame, size); }
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

/// Waits until the next frame's step 5.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::Frame, 0, {}}; }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (ignores the time scale).
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until `predicate` is true (checked once per frame at step 5).
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) { h.promise().wait = {WaitKind::Until, 0, std::move(predicate)}; }
  void await_resume() const noexcept {}
};

/// Waits for the end of this frame (step 8, after rendering).
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::EndOfFrame, 0, {}}; }
  void await_resume() const noexcept {}
};

}  // namespace sm
