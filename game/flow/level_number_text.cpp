#include "game/flow/level_number_text.h"

#include "game/flow/level_loader.h"
#include "game/flow/level_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"

namespace sm::TarvelGUI {

void LevelNumberText::Reflect(TypeBuilder<LevelNumberText>& t) {
  t.Field<&LevelNumberText::label>("label");
  t.Field<&LevelNumberText::prefix>("prefix");
  t.Method<&LevelNumberText::Refresh>("Refresh");
}

int LevelNumberText::LevelNumber() const {
  // A template game inside a scene-based one advances its own index, so the scene's manager comes first.
  if (const LevelManager* m = world().FindObjectOfType<LevelManager>(true)) return m->saveIndex() + 1;
  if (LevelLoader::instance) return LevelLoader::level();
  return world().activeSceneIndex();
}

void LevelNumberText::Refresh() {
  Text* t = label ? label.get() : gameObject()->GetComponent<Text>();
  if (t) t->SetText(prefix + std::to_string(LevelNumber()));
}

}  // namespace sm::TarvelGUI
