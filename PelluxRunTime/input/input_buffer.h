#pragma once
/// InputBuffer: a window that opens on request and closes by itself `bufferDuration` real seconds later, so an
/// input given a little too early is still honoured when its consumer becomes ready. Opening it again inside the
/// window restarts the full window.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"

namespace sm {

class InputBuffer : public Component {
  SM_COMPONENT(InputBuffer, Component)
  static void Reflect(TypeBuilder<InputBuffer>& t);

  float bufferDuration = 0.5f;  // seconds of unscaled time the window stays open
  bool hasBuffer = false;       // true while the window is open; read by the consumer
  TweenID bufferTween;          // the pending delayed call that closes the window

  /// Opens (or restarts) the window.
  void StartBuffer();
  /// Closes the window now and drops its pending close; safe to call at any time.
  void ResetBuffer();
};

}  // namespace sm
