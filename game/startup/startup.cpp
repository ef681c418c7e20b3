#include "game/startup/startup.h"

#include "game/startup/startup_types.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_settings.h"

namespace sm {
namespace fs = std::filesystem;

void GameStart::ApplyTo(World& world) const { world.GetSystem<InputSystem>().SetSettings(input); }

Result<GameStart> StartGame(const fs::path& contentDir) {
  RegisterStartupTypes();

  // Both files are read before either is applied, so that a start-up that fails changes nothing, and a content
  // author sees every bad file at once.
  std::string problems;
  auto note = [&](const std::string& why) { problems += (problems.empty() ? "" : "\n") + why; };
  std::error_code ec;
  GameStart start;
  start.contentDir = contentDir;
  start.input = InputSettings::Defaults();
  if (fs::exists(contentDir / "input.json", ec)) {
    if (auto p = InputSettings::Load(contentDir / "input.json")) start.input = std::move(*p);
    else note(p.error());
  }
  PhysicsSettings physics = PhysicsSettings::Defaults();
  if (fs::exists(contentDir / "physics.json", ec)) {
    if (auto p = PhysicsSettings::Load(contentDir / "physics.json")) physics = std::move(*p);
    else note(p.error());
  }
  if (!problems.empty()) return Result<GameStart>::Fail(std::move(problems));
  PhysicsSettings::SetProject(physics);
  return Result<GameStart>::Ok(std::move(start));
}

}  // namespace sm
