#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace sm {
namespace {

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseFloat(std::string_view s, float& v) {
  // from_chars for float is in libstdc++ 11+; keep a strict whole-token parse.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool ParseInt(std::string_view s, int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::ParseLines(std::string_view text, const std::string& source,
                                                         std::string& error) {
  auto script = std::make_unique<ScriptedInput>();
  int lineNo = 0;
  int64_t lastFrame = 0;
  double lastTime = 0;
  size_t pos = 0;
  constexpr size_t MAX_ENTRIES = 10'000'000;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto t = Split(line);
    if (t.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = source + ":" + std::to_string(lineNo) + ": " + why;
      return nullptr;
    };
    if (script->entries_.size() >= MAX_ENTRIES) return fail("too many events (more than 10 million)");
    Entry e;
    std::string_view stamp = t[0];
    if (stamp.back() == 's') {
      float secs;
      if (!ParseFloat(stamp.substr(0, stamp.size() - 1), secs) || secs < 0)
        return fail("expected a time stamp like \"1.25s\", got \"" + std::string(stamp) + "\"");
      e.byTime = true;
      e.time = secs;
      if (e.time < lastTime) return fail("time stamp goes backwards");
      lastTime = e.time;
    } else {
      if (!ParseInt(stamp, e.frame) || e.frame < 0)
        return fail("expected a frame number or a time stamp like \"1.25s\", got \"" + std::string(stamp) + "\"");
      if (e.frame < lastFrame) return fail("frame stamp goes backwards");
      lastFrame = e.frame;
    }
    if (t.size() < 2) return fail("expected an event after the stamp");
    std::string_view dev = t[1];
    auto need = [&](size_t n) { return t.size() == n; };
    auto xy = [&](size_t i, Vec2& p) { return ParseFloat(t[i], p.x) && ParseFloat(t[i + 1], p.y); };
    InputEvent& ev = e.event;
    if (dev == "key") {
      if (!need(4) || (t[2] != "down" && t[2] != "up")) return fail("expected \"key down|up <key>\"");
      auto k = ParseKeyCode(t[3]);
      if (!k) return fail("unknown key \"" + std::string(t[3]) + "\"");
      ev.type = t[2] == "down" ? InputEventType::KeyDown : InputEventType::KeyUp;
      ev.key = *k;
    } else if (dev == "pointer") {
      if (!need(5) || !xy(3, ev.position)) return fail("expected \"pointer down|move|up <x> <y>\"");
      if (t[2] == "down") ev.type = InputEventType::PointerDown;
      else if (t[2] == "move") ev.type = InputEventType::PointerMove;
      else if (t[2] == "up") ev.type = InputEventType::PointerUp;
      else return fail("expected \"pointer down|move|up <x> <y>\"");
    } else if (dev == "touch") {
      int64_t id;
      if (!need(6) || !ParseInt(t[2], id) || id < 0 || id > 1000 || !xy(4, ev.position))
        return fail("expected \"touch <id 0..1000> down|move|up <x> <y>\"");
      ev.touchId = int(id);
      if (t[3] == "down") ev.type = InputEventType::TouchDown;
      else if (t[3] == "move") ev.type = InputEventType::TouchMove;
      else if (t[3] == "up") ev.type = InputEventType::TouchUp;
      else return fail("expected \"touch <id> down|move|up <x> <y>\"");
    } else if (dev == "button") {
      if (!need(4) || (t[2] != "down" && t[2] != "up")) return fail("expected \"button down|up <name>\"");
      ev.type = t[2] == "down" ? InputEventType::ButtonDown : InputEventType::ButtonUp;
      ev.name = t[3];
    } else if (dev == "axis") {
      if (!need(4) || !ParseFloat(t[3], ev.value) || ev.value < -1 || ev.value > 1)
        return fail("expected \"axis <name> <value -1..1>\"");
      ev.type = InputEventType::AxisSet;
      ev.name = t[2];
    } else if (dev == "gamepad") {
      auto a = need(4) ? ParseGamepadAxis(t[2]) : std::nullopt;
      if (!a || !ParseFloat(t[3], ev.value) || ev.value < -1 || ev.value > 1)
        return fail("expected \"gamepad <leftx|lefty|rightx|righty|lefttrigger|righttrigger> <value -1..1>\"");
      ev.type = InputEventType::GamepadAxis;
      ev.axis = *a;
    } else {
      return fail("unknown event \"" + std::string(dev) + "\" (expected key, pointer, touch, button, axis, gamepad)");
    }
    script->entries_.push_back(std::move(e));
  }
  return script;
}

Result<std::unique_ptr<ScriptedInput>> ScriptedInput::Parse(std::string_view text, const std::string& source) {
  std::string error;
  std::unique_ptr<ScriptedInput> script = ParseLines(text, source, error);
  using R = Result<std::unique_ptr<ScriptedInput>>;
  return script ? R::Ok(std::move(script)) : R::Fail(std::move(error));
}

Result<std::unique_ptr<ScriptedInput>> ScriptedInput::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result<std::unique_ptr<ScriptedInput>>::Fail(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file.string());
}

void ScriptedInput::Emit(World& world, InputSystem& input) {
  const Clock& c = world.clock();
  while (next_ < entries_.size()) {
    const Entry& e = entries_[next_];
    // Real time at the start of this frame: the clock has not advanced yet in step 1.
    bool due = e.byTime ? c.unscaledTime + 1e-9 >= e.time : c.frameCount >= e.frame;
    if (!due) break;
    input.Feed(e.event);
    ++next_;
  }
}

InputRecorder::InputRecorder(const std::filesystem::path& file) : out_(file, std::ios::trunc) {
  if (out_) out_ << "# Soft Merge input recording\n";
}

void InputRecorder::Attach(InputSystem& input) {
  input.SetEventListener([this](const InputEvent& e, int64_t frame) {
    out_ << Format(e, frame) << '\n';
    out_.flush();
  });
}

std::string InputRecorder::Format(const InputEvent& e, int64_t frame) {
  std::ostringstream os;
  os << frame << ' ';
  auto key = [](KeyCode k) {
    const char* n = KeyName(k);
    return n && std::string_view(n).find(' ') == std::string_view::npos ? std::string(n) : std::to_string(int(k));
  };
  switch (e.type) {
    case InputEventType::KeyDown: os << "key down " << key(e.key); break;
    case InputEventType::KeyUp: os << "key up " << key(e.key); break;
    case InputEventType::PointerDown: os << "pointer down " << e.position.x << ' ' << e.position.y; break;
    case InputEventType::PointerMove: os << "pointer move " << e.position.x << ' ' << e.position.y; break;
    case InputEventType::PointerUp: os << "pointer up " << e.position.x << ' ' << e.position.y; break;
    case InputEventType::TouchDown:
      os << "touch " << e.touchId << " down " << e.position.x << ' ' << e.position.y;
      break;
    case InputEventType::TouchMove:
      os << "touch " << e.touchId << " move " << e.position.x << ' ' << e.position.y;
      break;
    case InputEventType::TouchUp: os << "touch " << e.touchId << " up " << e.position.x << ' ' << e.position.y; break;
    case InputEventType::GamepadAxis: os << "gamepad " << GamepadAxisName(e.axis) << ' ' << e.value; break;
    case InputEventType::ButtonDown: os << "button down " << e.name; break;
    case InputEventType::ButtonUp: os << "button up " << e.name; break;
    case InputEventType::AxisSet: os << "axis " << e.name << ' ' << e.value; break;
  }
  return os.str();
}

}  // namespace sm
