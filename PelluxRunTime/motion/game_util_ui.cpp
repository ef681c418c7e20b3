// GameUtil's UI pointer tests.
#include "PelluxRunTime/motion/game_util.h"
#include "platform/input/input.h"
#include "platform/render/ui/event_system.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

bool GameUtil::ContainPoint(const RectTransform& rect, Vec2 pos) { return rect.ContainsScreenPoint(pos); }

// The pointer position is read at the time of the call.
bool GameUtil::ContainMousePos(const RectTransform& rect) { return ContainPoint(rect, Input::mousePosition()); }

bool GameUtil::IsPointerOverUI() {
  EventSystem* es = EventSystem::current();
  // The null test comes first, so a missing event system gives false instead of a call through a
  // null pointer.
  return es && es->IsPointerOverGameObject();
}

}  // namespace sm
