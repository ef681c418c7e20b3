/*
 * Fades and recolours a text: the alpha starters build on TweenColor, which fixes its start colour
 * at the call and writes the whole colour through a weak reference.
 */
#include "PelluxRunTime/tween/tween_ext_text.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/tween/tween_engine.h"

namespace sm {

TweenDescr TweenExtText::TweenColor(Text* inputText, Color to) {
  if (!inputText) return {};
  return TweenEngine::Of(inputText->world())
      .Value(inputText->gameObject(), inputText->color, to, DEFAULT_TIME)
      .SetOnUpdateColor([ref = Ref<Text>(inputText)](Color c) {
        if (Text* t = ref.get()) t->color = c;
      });
}

TweenDescr TweenExtText::TweenAlpha(Text* inputText, float to) {
  if (!inputText) return {};
  // Red, green and blue are fixed here, so colour changes made while the tween runs are
  // overwritten.
  Color target = inputText->color;
  target.a = to;
  return TweenColor(inputText, target);
}

TweenDescr TweenExtText::TweenAlpha(Text* inputText, Vec2 range) {
  return TweenExt::setFromAlpha(TweenAlpha(inputText, range.y), range.x);
}

}  // namespace sm
