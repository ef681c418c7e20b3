#pragma once
/// Weak handles: index + generation into one process-wide table of live engine entities.
///
/// Every scene object and component owns a slot while it exists. A `Ref<T>` copies the slot's index and generation;
/// when the entity is destroyed the slot's generation moves on, so every holder reads the reference as none. Zero
/// (the default) is none. Refs are trivially copyable and cost one table lookup to read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace sm {

class Entity;

struct Handle {
  uint32_t index = 0;  // 0 = none
  uint32_t generation = 0;
  friend bool operator==(const Handle&, const Handle&) = default;
  [[nodiscard]] explicit operator bool() const { return index != 0; }
};

/// The table of live entities. Main thread only.
class HandleTable {
 public:
  [[nodiscard]] static Handle Acquire(Entity* e);
  static void Release(Handle h);
  /// The entity if the handle is still live, else nullptr.
  [[nodiscard]] static Entity* Get(Handle h) {
    const auto& s = slots_;
    if (h.index == 0 || h.index >= s.size()) return nullptr;
    const Slot& slot = s[h.index];
    return slot.generation == h.generation ? slot.entity : nullptr;
  }
  /// Number of live entities (for tests and leak checks).
  [[nodiscard]] static size_t LiveCount();
  /// Checks the table: every slot holds an entity or is on the free list exactly once, and the live count agrees.
  /// The first broken invariant found, or empty.
  [[nodiscard]] static std::string Validate();

 private:
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
  };
  // Inline so that every Ref read is a bounds check and a compare, with no call. Slot 0 is never used (index 0 means
  // none); Acquire puts it in on first use, so a constant-initialised empty vector is all static init sees.
  static inline std::vector<Slot> slots_;
};

/// Base of everything a Ref can point at.
class Entity {
 public:
  Entity() : handle_(HandleTable::Acquire(this)) {}
  virtual ~Entity() { HandleTable::Release(handle_); }
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  [[nodiscard]] Handle handle() const { return handle_; }

 private:
  friend class World;
  /// A new handle for the same entity: every Ref to the old one reads as none (a pooled clone parked for reuse).
  void RenewHandle() {
    HandleTable::Release(handle_);
    handle_ = HandleTable::Acquire(this);
  }
  Handle handle_;
};

/// A weak reference to an entity of type T (an object, a transform or a component).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : handle_(o.handle()) {}

  /// The target, or nullptr when none or destroyed.
  [[nodiscard]] T* get() const { return static_cast<T*>(HandleTable::Get(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
  [[nodiscard]] Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  /// Builds a Ref from a raw handle; the caller vouches that the handle names a T.
  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

 private:
  Handle handle_;
};

}  // namespace sm
