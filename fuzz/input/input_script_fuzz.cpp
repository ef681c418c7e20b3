// Fuzz target for the input-script parser. Whatever parses must survive being written back by the recorder's
// formatter and read again to the same events (the recorder and the parser agree on every value), and must play
// through a world's input model without harm.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"

namespace {

bool SameEvent(const sm::InputEvent& a, const sm::InputEvent& b) {
  return a.type == b.type && a.key == b.key && std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
         a.touchId == b.touchId && a.axis == b.axis && std::memcmp(&a.value, &b.value, sizeof a.value) == 0 &&
         a.name == b.name;
}

}  // namespace

/// Runs one input; true when it parsed (the replay test checks seeds parse and malformed scripts do not).
bool InputScriptFuzzOne(const uint8_t* data, size_t size) {
  using namespace sm;
  LogCapture quiet;
  auto parsed = ScriptedInput::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!parsed) {
    const std::string& error = parsed.error();
    if (error.empty() || error.size() > 400) __builtin_trap();  // a refusal always says why, in one short line
    return false;
  }
  std::unique_ptr<ScriptedInput> script = std::move(*parsed);
  std::string again;
  for (const auto& e : script->entries()) {
    std::string line = InputRecorder::Format(e.event, e.frame);
    // The formatter stamps frames; a timed entry keeps its time (the parser read it as a float).
    if (e.byTime) line = std::to_string(float(e.time)) + "s" + line.substr(line.find(' '));
    again += line + "\n";
  }
  auto rereadParsed = ScriptedInput::Parse(again, "formatted");
  if (!rereadParsed) __builtin_trap();
  const std::unique_ptr<ScriptedInput>& reread = *rereadParsed;
  if (reread->entries().size() != script->entries().size()) __builtin_trap();
  for (size_t i = 0; i < script->entries().size(); ++i)
    if (!SameEvent(script->entries()[i].event, reread->entries()[i].event)) __builtin_trap();

  World world(WorldSettings{.inMemorySettings = true});
  InputSystem& input = world.GetSystem<InputSystem>();
  std::vector<float> times = script->frameTimes();
  input.SetScript(std::move(script));
  for (size_t f = 0; f < 120; ++f) world.Step(f < times.size() ? times[f] : 1.0f / 60.0f);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)InputScriptFuzzOne(data, size);
  return 0;
}
