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

  /// Parses a script; a failure says "<source>:<line>: <reason>".
  [[nodiscard]] static Result<std::unique_ptr<ScriptedInput>> Parse(std::string_view text, const std::string& source);
  /// Reads and parses a file; errors as for Parse (an unreadable file is named too).
  [[nodiscard]] static Result<std::unique_ptr<ScriptedInput>> Load(const std::filesystem::path& file);

  /// Feeds every entry that is due at the start of the current frame.
  void Emit(World& world, InputSystem& input);
  [[nodiscard]] bool finished() const { return next_ >= entries_.size(); }
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

 private:
  static std::unique_ptr<ScriptedInput> ParseLines(std::string_view text, const std::string& source,
                                                   std::string& error);
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

/// Writes every event the input model applies, stamped with its frame, in the script format.
class InputRecorder {
 public:
  /// Opens `file` for writing; check ok().
  explicit InputRecorder(const std::filesystem::path& file);
  [[nodiscard]] bool ok() const { return bool(out_); }
  /// Attaches to the input system (replaces its event listener).
  void Attach(InputSystem& input);
  /// One line for an event.
  [[nodiscard]] static std::string Format(const InputEvent& e, int64_t frame);

 private:
  std::ofstream out_;
};

}  // namespace sm
