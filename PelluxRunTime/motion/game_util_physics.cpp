// GameUtil's tag tests and rigid-body constraint helpers.
#include "PelluxRunTime/motion/game_util.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"

namespace sm {

// A null collider is tested before it is used and gives false, so IsNot gives true for it.
bool GameUtil::Is(const Collider* _collider, std::string_view _tag) {
  return _collider && _collider->gameObject()->CompareTag(_tag);
}

bool GameUtil::Is(const Contact& _collision, std::string_view _tag) {
  Object* other = _collision.gameObject.get();
  return other && other->CompareTag(_tag);
}

RigidbodyData GameUtil::SaveData(const Rigidbody& rgBody) { return {rgBody.constraints()}; }

void GameUtil::Freeze(Rigidbody& rgBody) { rgBody.SetConstraints(RigidbodyConstraints::FreezeAll); }

void GameUtil::UnFreeze(Rigidbody& rgBody, std::optional<RigidbodyData> data) {
  // To bring back earlier constraints, call SaveData before Freeze and pass its result here;
  // without it, constraints that were set before the freeze are cleared too.
  rgBody.SetConstraints(data ? data->constraints : RigidbodyConstraints::None);
}

}  // namespace sm
