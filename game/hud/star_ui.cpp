/*
 * Pops a star in by scale alone: Hide sets the core to zero scale without deactivating it, and
 * Show grows it back to one while it spins.
 */
#include "game/hud/star_ui.h"

#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/transform.h"

namespace sm::TarvelGUI {

void StarUI::Reflect(TypeBuilder<StarUI>& t) {
  t.Field<&StarUI::starCore>("starCore");
  t.Field<&StarUI::showDelay>("showDelay");
  t.Method<&StarUI::Hide>("Hide");
  t.Method<&StarUI::Show>("Show");
  t.Method<&StarUI::DelayShow>("DelayShow");
}

void StarUI::Start() { Hide(); }

void StarUI::Hide() {
  if (Transform* core = starCore.get()) core->SetLocalScale(Vec3(0.0f));
}

void StarUI::Show() {
  Transform* core = starCore.get();
  if (!core) return;
  GameUtil::SpinZ(*core, 1.0f).SetDuration(0.4f);
  TweenExt::TweenScale(core, Vec3(1.0f), 0.4f);
}

void StarUI::DelayShow() {
  // Lets a star that already stands at full size grow from zero again.
  Hide();
  TweenExt::After(this, showDelay, [this] { Show(); });
}

}  // namespace sm::TarvelGUI
