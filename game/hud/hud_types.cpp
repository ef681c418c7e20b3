#include "game/hud/hud_types.h"

#include "game/hud/card_ui.h"
#include "game/hud/star_ui.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterHudTypes() {
  TypeRegistry::Register<TarvelGUI::CardUI>();
  TypeRegistry::Register<TarvelGUI::StarUI>();
}

}  // namespace sm
