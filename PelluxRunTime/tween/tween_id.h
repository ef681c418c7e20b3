#pragma once
/// TweenID: the handle through which a component keeps hold of its own running tween (a cool-down, a flicker, a
/// move, a delayed call). It never owns the tween — the tween engine does — and holds only the id the engine gave
/// out. A stale id (its tween finished or was cancelled) is harmless: every question answers "not running" and
/// every action does nothing. Fill it with TweenExt::setTweenId, which first cancels what it held.
#include <optional>

#include "platform/tween/tween_descr.h"

namespace sm {

struct TweenID {
  /// The id of the tween (or tween sequence) last assigned; empty until the first assignment.
  std::optional<int> ID;
  /// The id that stands for no tween.
  static constexpr int NULL_TWEEN_ID = -1;

  TweenID() = default;
  /// A handle holding `id` (also when it is -1).
  TweenID(int id) : ID(id) {}
  /// unwrapValue.
  operator int() const { return unwrapValue(); }

  /// `ID` when it holds a value, else NULL_TWEEN_ID.
  [[nodiscard]] int unwrapValue() const { return ID ? *ID : NULL_TWEEN_ID; }
  /// True while the tween with this id runs; false for -1, stale ids, sequence ids and an empty handle.
  [[nodiscard]] bool isTweening() const;
  [[nodiscard]] bool isNotTweening() const { return !isTweening(); }
  /// The running tween's descriptor, or the empty descriptor.
  [[nodiscard]] TweenDescr tween() const;
  /// Cancels the tween (no completion callback); a sequence id cancels every tween of the sequence. `ID` is kept.
  void Cancel() const;
  /// Elapsed time := ratioPassed x duration, applied at once; returns the descriptor (empty when not running).
  TweenDescr UpdateRatio(float ratioPassed) const;
  /// Shows the tween's end value at once (a ping-pong's start value) and cancels it without its completion callback.
  void SkipToEnd() const;
};

}  // namespace sm
