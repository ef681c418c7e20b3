#pragma once
/// A list that also hands out its items in random order, each exactly once per cycle.
///
/// The bag shuffles in place while it draws (one swap per draw, a partial Fisher-Yates walk from the back), so it
/// never builds a second list. Items at indices 0..cursor are still to come in this cycle; items above the cursor
/// have been drawn in it. A cycle over n >= 2 items is n - 1 random draws followed by the item left at index 0; the
/// call that returns that item starts the next cycle, so the last item of one cycle may also be the first of the
/// next. Adding, inserting and removing items start a fresh cycle. Draws use the engine's shared generator, which
/// the bag never seeds.
///
/// Index errors of Insert, RemoveAt and the indexer are those of an ordinary list: std::out_of_range, thrown
/// before anything changes.
#include <cmath>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace sm {

template <class T>
class ShuffleBag {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  /// An empty bag (`Cursor()` is -1).
  ShuffleBag() = default;
  /// A bag filled by Add with each element, in order.
  explicit ShuffleBag(std::span<const T> initalValues) {
    for (const T& v : initalValues) Add(v);
  }
  ShuffleBag(std::initializer_list<T> initalValues) {
    for (const T& v : initalValues) Add(v);
  }

  /// The index of the last item not yet drawn in this cycle (-1 for an empty bag).
  [[nodiscard]] int Cursor() const { return cursor; }

  /// The next item of the cycle; the default T for an empty bag. Constant time, no allocation.
  T Next() {
    if (cursor < 1) {
      // The item at index 0 is the last of the ending cycle (or the only item): no draw needed.
      cursor = Count() - 1;
      return data.empty() ? T{} : data[0];
    }
    int i = int(std::floor(double(Random::Value()) * double(cursor + 1)));
    if (i > cursor) i = cursor;  // guards the rounding of a fraction just below 1
    std::swap(data[size_t(i)], data[size_t(cursor)]);
    --cursor;
    return data[size_t(cursor + 1)];
  }

  /// Starts a fresh cycle without changing the items.
  void reShuffle() { cursor = Count() - 1; }

  /// Appends the item and starts a fresh cycle over all items.
  void Add(T item) {
    data.push_back(std::move(item));
    cursor = Count() - 1;
  }
  /// Inserts at `index` (0..Count()) and starts a fresh cycle.
  void Insert(int index, T item) {
    if (index < 0 || index > Count()) throw std::out_of_range(RangeMessage("Insert", index, Count()));
    cursor = Count();
    data.insert(data.begin() + index, std::move(item));
  }
  /// Removes the item at `index` (0..Count()-1) and starts a fresh cycle.
  void RemoveAt(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range(RangeMessage("RemoveAt", index, Count() - 1));
    cursor = Count() - 2;
    data.erase(data.begin() + index);
  }
  /// Removes the first equal item; false when there is none. The cursor moves as for a removal either way, so
  /// after a miss the last stored item counts as drawn until the cycle ends.
  bool Remove(const T& item) {
    cursor = Count() - 2;
    int i = IndexOf(item);
    if (i < 0) return false;
    data.erase(data.begin() + i);
    return true;
  }
  /// Storage index of the first equal item, or -1.
  [[nodiscard]] int IndexOf(const T& item) const {
    for (size_t i = 0; i < data.size(); ++i)
      if (data[i] == item) return int(i);
    return -1;
  }
  [[nodiscard]] bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  [[nodiscard]] int Count() const { return int(data.size()); }
  [[nodiscard]] bool IsReadOnly() const { return false; }

  /// The item at a storage index; writing through it replaces the item in place and leaves the cursor alone.
  T& operator[](int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range(RangeMessage("index", index, Count() - 1));
    return data[size_t(index)];
  }
  const T& operator[](int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range(RangeMessage("index", index, Count() - 1));
    return data[size_t(index)];
  }

  /// Removes every item; the bag then behaves as a new empty bag.
  void Clear() {
    data.clear();
    cursor = -1;
  }
  /// Writes the items in storage order into `array`, the first at `arrayIndex`; out_of_range when they do not fit.
  void CopyTo(std::span<T> array, int arrayIndex) const {
    if (arrayIndex < 0 || size_t(arrayIndex) + data.size() > array.size())
      throw std::out_of_range(RangeMessage("CopyTo", arrayIndex, int(array.size()) - Count()));
    for (size_t i = 0; i < data.size(); ++i) array[size_t(arrayIndex) + i] = data[i];
  }

  /// Enumeration in storage order (which drawing changes).
  [[nodiscard]] const_iterator begin() const { return data.begin(); }
  [[nodiscard]] const_iterator end() const { return data.end(); }

 private:
  static std::string RangeMessage(const char* what, int index, int last) {
    return "ShuffleBag " + std::string(what) + ": index " + std::to_string(index) + " is outside 0.." +
           std::to_string(last);
  }

  std::vector<T> data;  // storage order; drawing reorders it
  int cursor = -1;      // last index not yet drawn in this cycle
};

}  // namespace sm
