#pragma once
/// The game's start-up, the one path the executable, the tests, the benchmarks and the tools take before they read
/// any content: every component type registered, and the engine settings of the content folder read
/// (physics.json made the project's physics settings, input.json kept for the worlds to come).
///
///   Result<GameStart> start = StartGame(contentDir);
///   if (!start) return Fail(start.error());
///   World world(...);
///   start->ApplyTo(world);
#include <filesystem>

#include "platform/core/result.h"
#include "platform/input/input_settings.h"

namespace sm {

class World;

/// What start-up read from a content folder, for the worlds made on it.
struct GameStart {
  std::filesystem::path contentDir;
  /// input.json of the folder, or the built-in defaults when it has none.
  InputSettings input;

  /// Gives `world` the folder's input settings (call before its first frame).
  void ApplyTo(World& world) const;
};

/// Registers every type (RegisterStartupTypes) and reads `contentDir`/physics.json and `contentDir`/input.json;
/// a file that is absent means the built-in defaults. A file that is there but does not read or parse fails the
/// start-up with one line per bad file ("<file>: <json path>: <what was expected>"), and leaves the project
/// physics settings as they were.
[[nodiscard]] Result<GameStart> StartGame(const std::filesystem::path& contentDir);

}  // namespace sm
