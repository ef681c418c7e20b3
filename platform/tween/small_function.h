#pragma once
/// SmallFunction: a copyable callable wrapper that keeps callables of up to `Cap` bytes inline (no heap), falling back
/// to the heap only for larger ones. The tween engine stores every callback in one, so that starting, stepping and
/// completing tweens allocates nothing for the usual captures (`this`, a pointer or two, a few floats).
///
/// Two wrappers can be compared with SameTarget(): true only when both hold a trivially copyable callable of the same
/// closure type with identical bytes — for example two copies of `[this](GameEventArgs e) { OnEvent(e); }` made by
/// the same component at the same place. This stands in for "the same function on the same object" in the event
/// listener table. Equal bytes mean equal captures; the buffer is zeroed first so padding rarely differs, and when
/// it does the two only count as different (never the other way round).
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace sm {

template <class Sig, size_t Cap = 24>
class SmallFunction;

template <class R, class... A, size_t Cap>
class SmallFunction<R(A...), Cap> {
  struct Ops {
    R (*invoke)(void* self, A... args);
    void (*copy)(void* dst, const void* src);
    void (*move)(void* dst, void* src);  // move-constructs dst and destroys src
    void (*destroy)(void* self);
    size_t size;      // bytes of the inline callable (comparison), 0 on the heap
    bool comparable;  // SameTarget may compare bytes
  };

  template <class F>
  static constexpr bool kInline = sizeof(F) <= Cap && alignof(F) <= alignof(void*) &&
                                  std::is_nothrow_move_constructible_v<F>;

  template <class F>
  struct InlineOps {
    static R Invoke(void* p, A... a) { return (*static_cast<F*>(p))(std::forward<A>(a)...); }
    static void Copy(void* d, const void* s) { ::new (d) F(*static_cast<const F*>(s)); }
    static void Move(void* d, void* s) {
      ::new (d) F(std::move(*static_cast<F*>(s)));
      static_cast<F*>(s)->~F();
    }
    static void Destroy(void* p) { static_cast<F*>(p)->~F(); }
    static constexpr Ops ops{&Invoke, &Copy, &Move, &Destroy, sizeof(F), std::is_trivially_copyable_v<F>};
  };

  template <class F>
  struct HeapOps {
    static F*& Ptr(void* p) { return *static_cast<F**>(p); }
    static R Invoke(void* p, A... a) { return (*Ptr(p))(std::forward<A>(a)...); }
    static void Copy(void* d, const void* s) { ::new (d) F*(new F(**static_cast<F* const*>(s))); }
    static void Move(void* d, void* s) { ::new (d) F*(Ptr(s)); }
    static void Destroy(void* p) { delete Ptr(p); }
    static constexpr Ops ops{&Invoke, &Copy, &Move, &Destroy, 0, false};
  };

 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}

  /// Wraps any copyable callable that can be called with A... and returns something convertible to R.
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, A...> &&
                                     std::is_copy_constructible_v<D>>>
  SmallFunction(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    }
    if constexpr (kInline<D>) {
      std::memset(buf_, 0, sizeof buf_);
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &InlineOps<D>::ops;
    } else {
      ::new (static_cast<void*>(buf_)) D*(new D(std::forward<F>(f)));
      ops_ = &HeapOps<D>::ops;
    }
  }

  SmallFunction(const SmallFunction& o) {
    if (o.ops_) {
      std::memset(buf_, 0, sizeof buf_);
      o.ops_->copy(buf_, o.buf_);
      ops_ = o.ops_;
    }
  }
  SmallFunction(SmallFunction&& o) noexcept { StealFrom(o); }
  SmallFunction& operator=(const SmallFunction& o) {
    if (this != &o) {
      SmallFunction tmp(o);
      Reset();
      StealFrom(tmp);
    }
    return *this;
  }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      StealFrom(o);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~SmallFunction() { Reset(); }

  [[nodiscard]] explicit operator bool() const { return ops_ != nullptr; }
  /// Calls the callable; the wrapper must not be empty.
  R operator()(A... a) const { return ops_->invoke(const_cast<unsigned char*>(buf_), std::forward<A>(a)...); }
  /// Drops the callable (its destructor runs now).
  void Reset() {
    if (ops_) {
      const Ops* o = ops_;
      ops_ = nullptr;
      o->destroy(buf_);
    }
  }
  /// True when both hold equal copies of one comparable callable (see the file comment).
  [[nodiscard]] bool SameTarget(const SmallFunction& o) const {
    return ops_ && ops_ == o.ops_ && ops_->comparable && std::memcmp(buf_, o.buf_, ops_->size) == 0;
  }
  /// True when the callable lives inline (no heap block).
  [[nodiscard]] bool IsInline() const { return !ops_ || ops_->size != 0; }

 private:
  void StealFrom(SmallFunction& o) noexcept {
    if (!o.ops_) return;
    std::memset(buf_, 0, sizeof buf_);
    o.ops_->move(buf_, o.buf_);
    ops_ = std::exchange(o.ops_, nullptr);
  }

  const Ops* ops_ = nullptr;
  alignas(void*) unsigned char buf_[Cap < sizeof(void*) ? sizeof(void*) : Cap];
};

}  // namespace sm
