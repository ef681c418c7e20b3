#pragma once
/// Project-wide physics settings: layer names, the layer collision matrix, gravity and solver effort, read from
/// content/physics.json:
///
///   { "layers": { "Default": 0, "Ball": 8, "Tray": 9 },
///     "collisionMatrix": [["Ball", "Aim"]],          // pairs of layers that do NOT collide
///     "gravity": [0, -9.81, 0],                       // optional, units/s^2
///     "solverIterations": 10 }                        // optional, 1..100
///
/// Layer 0 is always present and is called "Default" unless the file names it. Every layer collides with every
/// layer except the listed pairs (a pair is symmetric; ["Ball", "Ball"] makes a layer ignore itself).
///
/// The project table (Project()/SetProject) is the physics module's one process-wide value: layer names are project
/// constants read by LayerMask from anywhere, tools included. The app driver sets it once at start-up from the
/// content file; a PhysicsWorld copies it when it is created. Tests reset it with SetProject(Defaults()).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "platform/core/math.h"

namespace sm {

inline constexpr int LAYER_COUNT = 32;

struct PhysicsSettings {
  std::array<std::string, LAYER_COUNT> layerNames{};  ///< "" = unnamed layer
  /// Bit b of collides[a] set: layers a and b collide (kept symmetric).
  std::array<uint32_t, LAYER_COUNT> collides{};
  Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< units/s^2
  int solverIterations = 10;         ///< contact solver passes per step

  /// Layer 0 named "Default", everything collides, standard gravity.
  [[nodiscard]] static PhysicsSettings Defaults();
  /// Parses JSON text; a failure says "<source>: <json path>: <what was expected>".
  [[nodiscard]] static Result<PhysicsSettings> Parse(std::string_view json, const std::string& source);
  /// Reads and parses a file; errors as for Parse (an unreadable file is named too).
  [[nodiscard]] static Result<PhysicsSettings> Load(const std::filesystem::path& file);

  /// The project table (Defaults() until SetProject is called). Main thread only.
  [[nodiscard]] static const PhysicsSettings& Project();
  /// Replaces the project table; worlds created afterwards use it, existing ones keep their copy.
  static void SetProject(const PhysicsSettings& settings);

  /// Whether layers a and b (0..31) collide; false for layers out of range.
  [[nodiscard]] bool Collide(int a, int b) const {
    return a >= 0 && a < LAYER_COUNT && b >= 0 && b < LAYER_COUNT && ((collides[size_t(a)] >> b) & 1u);
  }
  /// Sets whether layers a and b collide (both directions); out-of-range layers are logged and ignored.
  void SetCollide(int a, int b, bool collide);
};

}  // namespace sm
