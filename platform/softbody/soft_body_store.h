#pragma once
/// A fixed-size array of plain records whose storage is not written when it is made.
///
/// The solver reserves every capacity at construction (a step never allocates), and most of it is rarely reached: a
/// game's tray uses a few thousand of the half million pair slots. Zero-filling those megabytes would touch every
/// page at construction, for every solver a program makes (the content check builds one per level); storage left
/// unwritten costs address space only, until a step writes into it.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace sm::softbody {

template <class T>
class Store {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a store holds plain records: they begin to exist when written");

 public:
  Store() = default;
  /// Makes room for `n` records, dropping the old ones; their values are unspecified until written.
  void Resize(size_t n) {
    data_.reset(n ? static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)})) : nullptr);
    size_ = n;
  }
  [[nodiscard]] size_t size() const { return size_; }
  [[nodiscard]] T* data() { return data_.get(); }
  [[nodiscard]] const T* data() const { return data_.get(); }
  [[nodiscard]] T& operator[](size_t i) { return data_[i]; }
  [[nodiscard]] const T& operator[](size_t i) const { return data_[i]; }
  [[nodiscard]] T* begin() { return data_.get(); }
  [[nodiscard]] const T* begin() const { return data_.get(); }

 private:
  struct Free {
    void operator()(T* p) const { ::operator delete(p, std::align_val_t{alignof(T)}); }
  };
  std::unique_ptr<T[], Free> data_;
  size_t size_ = 0;
};

}  // namespace sm::softbody
