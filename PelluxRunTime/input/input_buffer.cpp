#include "PelluxRunTime/input/input_buffer.h"

#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

void InputBuffer::Reflect(TypeBuilder<InputBuffer>& t) {
  t.Field<&InputBuffer::bufferDuration>("bufferDuration");
  t.Method<&InputBuffer::StartBuffer>("StartBuffer");
  t.Method<&InputBuffer::ResetBuffer>("ResetBuffer");
}

void InputBuffer::StartBuffer() {
  hasBuffer = true;
  // A handle, not `this`: the call lives on the object and must not reach a component destroyed on its own.
  Ref<InputBuffer> self = this;
  TweenDescr close = TweenExt::After(this, bufferDuration, [self] {
                       if (InputBuffer* b = self.get()) b->ResetBuffer();
                     }).SetUseUnscaledTime(true);
  TweenExt::setTweenId(close, bufferTween);  // cancels the close of an earlier window first
}

void InputBuffer::ResetBuffer() {
  hasBuffer = false;
  bufferTween.Cancel();
}

}  // namespace sm
