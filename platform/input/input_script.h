#pragma once
/// Scripted input: a small text format of stamped events that feeds the input model (tests, bots, replays), and a
/// recorder that writes the same format from live input.
///
///   # comments and blank lines are ignored
///   <stamp> <event>
///   stamp:  a frame number ("12": applied at step 1 of frame 12, the first frame being 0)
///           or a time ("1.25s": applied at the first frame starting at or after 1.25 real seconds)
///           stamps never go backwards
///   event:  key down <key> | key up <key>            key: a name ("space", "left", "a") or a code ("32")
///           pointer down <x> <y> | pointer move <x> <y> | pointer up <x> <y>   pixels, origin bottom-left
///           touch <id> down|move|up <x> <y>
///           button down <name> | button up <name>    a virtual button ("Confirm")
///           axis <name> <value>                      a named axis forced to value in -1..1 (0 releases it)
///           gamepad <axis> <value>                   leftx, lefty, rightx, righty, lefttrigger, righttrigger
///           dt <seconds>                              the real seconds this frame lasted (0..1); given for every
///                                                     frame from 0 on, in order, by a recording of a windowed run,
///                                                     so that a headless replay steps each frame alike
///           screen <width> <height>                  the screen size in pixels from this frame on (1..16384)
///           seed <n>                                 the shared random generator's seed of the recorded run
///   Pixel coordinates lie within +-MAX_COORDINATE. A script is at most MAX_SCRIPT_BYTES and must be a regular file.
///   Scripts without dt, screen or seed lines (older recordings) read as before.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/input/input_event.h"

namespace sm {

class World;
class InputSystem;

class ScriptedInput {
 public:
  struct Entry {
    bool byTime = false;
    int64_t frame = 0;
    double time = 0;
    InputEvent event;
  };

  /// Largest script read (bytes); a longer one is refused, never read to its end.
  static constexpr size_t MAX_SCRIPT_BYTES = size_t(64) << 20;
  /// Largest pixel coordinate accepted (far beyond any screen; larger values are typing or format errors).
  static constexpr float MAX_COORDINATE = 100000;

  /// Parses a script; a failure says "<source>:<line>: <reason>".
  [[nodiscard]] static Result<std::unique_ptr<ScriptedInput>> Parse(std::string_view text, const std::string& source);
  /// Reads and parses a file; errors as for Parse (an unreadable file is named too). Refuses, without blocking, what
  /// is not a regular file (a folder, a FIFO, a device) and files over MAX_SCRIPT_BYTES.
  [[nodiscard]] static Result<std::unique_ptr<ScriptedInput>> Load(const std::filesystem::path& file);

  /// Feeds every entry that is due at the start of the current frame.
  void Emit(World& world, InputSystem& input);
  [[nodiscard]] bool finished() const { return next_ >= entries_.size(); }
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
  /// Real seconds of frames 0, 1, ... as recorded (empty for a script without dt lines).
  [[nodiscard]] const std::vector<float>& frameTimes() const { return frameTimes_; }
  /// The first recorded screen size (0 x 0 when none).
  [[nodiscard]] int screenWidth() const { return screenW_; }
  [[nodiscard]] int screenHeight() const { return screenH_; }
  /// The recorded seed, when the script names one.
  [[nodiscard]] const std::optional<uint64_t>& seed() const { return seed_; }

 private:
  struct ScreenChange {
    int64_t frame;
    int width, height;
  };

  static std::unique_ptr<ScriptedInput> ParseLines(std::string_view text, const std::string& source,
                                                   std::string& error);
  std::vector<Entry> entries_;
  std::vector<float> frameTimes_;
  std::vector<ScreenChange> screens_;
  int screenW_ = 0, screenH_ = 0;
  std::optional<uint64_t> seed_;
  size_t next_ = 0, nextScreen_ = 0;
};

/// Writes every event the input model applies, stamped with its frame, in the script format, with what a replay
/// needs besides: each frame's real duration and the screen size whenever it changes. Numbers are written so that
/// they read back to the same bits.
class InputRecorder {
 public:
  /// Opens `file` for writing; check ok().
  explicit InputRecorder(const std::filesystem::path& file);
  [[nodiscard]] bool ok() const { return bool(out_); }
  /// Notes the run's seed (call before the first frame).
  void WriteSeed(uint64_t seed);
  /// Attaches to the input system (replaces its event and frame listeners).
  void Attach(InputSystem& input);
  /// One line for an event.
  [[nodiscard]] static std::string Format(const InputEvent& e, int64_t frame);

 private:
  std::ofstream out_;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace sm
