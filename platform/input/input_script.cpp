/*
 * Turns stamped text lines into input events for the running game, and writes live input back out
 * in the same text. Loading reads a whole file into memory and passes it to a line parser, which
 * gives either a complete script or one error message. The parser keeps frame stamps and time
 * stamps each in rising order, so playback needs just a cursor that moves forward through the
 * events, and a second one for screen sizes. Recording runs the other way: two listeners on the
 * input system write a line per applied event and per frame, and numbers are printed so that they
 * parse back to the same value.
 */
#include "platform/input/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/text_check.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace sm {
namespace {

// The tokens are views into the caller's text, so that text must outlive them. Carriage returns
// count as blanks, which lets files with Windows line ends parse alike.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Trailing blanks leave j equal to i and add nothing, so no token is ever empty. ParseLines
    // relies on this when it looks at the last character of the stamp.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The number must fill the whole token: "1.5x" stops at the x and is refused. from_chars also
// accepts "inf" and "nan", hence the finite test.
bool ParseFloat(std::string_view s, float& v) {
  // from_chars for float is in libstdc++ 11+; keep a strict whole-token parse.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// "12.5" stops at the point and fails, and a number too large for 64 bits fails through ec.
bool ParseInt(std::string_view s, int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// The shortest text that reads back to the same float: a replay must see the bits the recorded run saw.
std::string Num(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// A token as echoed into a message: a long or binary token must not flood or break the one-line error.
std::string Echo(std::string_view token) { return "\"" + Printable(token, 40) + "\""; }

}  // namespace

// Returns null with `error` set at the first bad line; entries read before it are dropped with the
// script. Empty text is no failure and gives a script without entries.
std::unique_ptr<ScriptedInput> ScriptedInput::ParseLines(std::string_view text, const std::string& source,
                                                         std::string& error) {
  auto script = std::make_unique<ScriptedInput>();
  int lineNo = 0;
  // Frame stamps and time stamps are each compared with the last one of their own kind, never with
  // each other. Equal stamps are allowed, so several events can share a frame.
  int64_t lastFrame = 0;
  double lastTime = 0;
  size_t pos = 0;
  constexpr size_t MAX_ENTRIES = 10'000'000;
  if (text.size() > MAX_SCRIPT_BYTES) {
    error = source + ": " + std::to_string(text.size()) + " bytes, more than the limit of " +
            std::to_string(MAX_SCRIPT_BYTES) + " bytes for an input script";
    return nullptr;
  }
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    // Newlines before the NUL plus one give its line: in "a", newline, "b", NUL the offset is 3
    // and the line is 2.
    size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(nul), '\n'));
    error = source + ":" + std::to_string(line) + ": a NUL byte at offset " + std::to_string(nul) +
            "; an input script is text";
    return nullptr;
  }
  // The last line sets pos to size + 1, which ends the loop whether or not the text ends in a
  // newline. With `<`, a text ending in a newline would merely skip its final empty line.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // A hash starts a comment anywhere, even inside a token: "button down a#b" names the button
    // "a".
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
    // The last character picks the kind of stamp: "1.25s" is parsed as 1.25 seconds, "12" as frame
    // 12. A lone "s" leaves an empty number, which ParseFloat refuses.
    if (stamp.back() == 's') {
      float secs;
      if (!ParseFloat(stamp.substr(0, stamp.size() - 1), secs) || secs < 0)
        return fail("expected a time stamp like \"1.25s\", got " + Echo(stamp));
      e.byTime = true;
      e.time = secs;
      if (e.time < lastTime) return fail("time stamp goes backwards");
      lastTime = e.time;
    } else {
      if (!ParseInt(stamp, e.frame) || e.frame < 0)
        return fail("expected a frame number or a time stamp like \"1.25s\", got " + Echo(stamp));
      if (e.frame < lastFrame) return fail("frame stamp goes backwards");
      lastFrame = e.frame;
    }
    if (t.size() < 2) return fail("expected an event after the stamp");
    std::string_view dev = t[1];
    // Counts every token, stamp included, so "12 key down a" needs 4. Extra tokens are refused as
    // well as missing ones.
    auto need = [&](size_t n) { return t.size() == n; };
    // Indexes the tokens unchecked, so callers test need() first. In "3 pointer down 10 20" the x
    // is token 3.
    auto xy = [&](size_t i, Vec2& p) { return ParseFloat(t[i], p.x) && ParseFloat(t[i + 1], p.y); };
    auto onScreen = [](Vec2 p) { return std::fabs(p.x) <= MAX_COORDINATE && std::fabs(p.y) <= MAX_COORDINATE; };
    const std::string farOff = "pixel coordinates far outside any screen (at most " +
                               std::to_string(int(MAX_COORDINATE)) + " either way)";
    InputEvent& ev = e.event;
    // Lines for dt, screen and seed store their value in the script and continue, so they never
    // become an Entry and are never fed as events.
    if (dev == "dt") {
      float dt;
      if (e.byTime) return fail("a frame time needs a frame stamp, not a time stamp");
      if (!need(3) || !ParseFloat(t[2], dt) || dt < 0 || dt > 1) return fail("expected \"dt <seconds 0..1>\"");
      // The next frame expected is the number of times stored so far, which makes the index into
      // frameTimes_ the frame number. A skipped or repeated frame is refused.
      if (e.frame != int64_t(script->frameTimes_.size()))
        return fail("frame times go frame by frame from 0: expected frame " +
                    std::to_string(script->frameTimes_.size()));
      script->frameTimes_.push_back(dt);
      continue;
    }
    if (dev == "screen") {
      int64_t w, h;
      if (e.byTime) return fail("a screen size needs a frame stamp, not a time stamp");
      if (!need(4) || !ParseInt(t[2], w) || !ParseInt(t[3], h) || w < 1 || h < 1 || w > 16384 || h > 16384)
        return fail("expected \"screen <width 1..16384> <height 1..16384>\"");
      // Only the first size is kept for screenWidth() and screenHeight(); Emit applies the full
      // list, this one included.
      if (script->screens_.empty()) {
        script->screenW_ = int(w);
        script->screenH_ = int(h);
      }
      script->screens_.push_back({e.frame, int(w), int(h)});
      continue;
    }
    if (dev == "seed") {
      uint64_t v = 0;
      bool ok = need(3);
      if (ok) {
        // Parsed as unsigned to cover the full 64-bit range; a minus sign is refused. The stamp
        // has no effect beyond the order check, and a later seed line replaces an earlier one.
        auto r = std::from_chars(t[2].data(), t[2].data() + t[2].size(), v);
        ok = r.ec == std::errc() && r.ptr == t[2].data() + t[2].size();
      }
      if (!ok) return fail("expected \"seed <whole number>\"");
      script->seed_ = v;
      continue;
    }
    if (dev == "key") {
      if (!need(4) || (t[2] != "down" && t[2] != "up")) return fail("expected \"key down|up <key>\"");
      auto k = ParseKeyCode(t[3]);
      if (!k) return fail("unknown key " + Echo(t[3]));
      ev.type = t[2] == "down" ? InputEventType::KeyDown : InputEventType::KeyUp;
      ev.key = *k;
    } else if (dev == "pointer") {
      if (!need(5) || !xy(3, ev.position)) return fail("expected \"pointer down|move|up <x> <y>\"");
      if (!onScreen(ev.position)) return fail(farOff);
      if (t[2] == "down") ev.type = InputEventType::PointerDown;
      else if (t[2] == "move") ev.type = InputEventType::PointerMove;
      else if (t[2] == "up") ev.type = InputEventType::PointerUp;
      else return fail("expected \"pointer down|move|up <x> <y>\"");
    } else if (dev == "touch") {
      int64_t id;
      if (!need(6) || !ParseInt(t[2], id) || id < 0 || id > 1000 || !xy(4, ev.position))
        return fail("expected \"touch <id 0..1000> down|move|up <x> <y>\"");
      if (!onScreen(ev.position)) return fail(farOff);
      ev.touchId = int(id);
      if (t[3] == "down") ev.type = InputEventType::TouchDown;
      else if (t[3] == "move") ev.type = InputEventType::TouchMove;
      else if (t[3] == "up") ev.type = InputEventType::TouchUp;
      else return fail("expected \"touch <id> down|move|up <x> <y>\"");
    } else if (dev == "button") {
      if (!need(4) || (t[2] != "down" && t[2] != "up")) return fail("expected \"button down|up <name>\"");
      ev.type = t[2] == "down" ? InputEventType::ButtonDown : InputEventType::ButtonUp;
      // The name is copied out of the text and is a single token, so it cannot contain blanks.
      // Whether such a button is bound is not checked here.
      ev.name = t[3];
    } else if (dev == "axis") {
      if (!need(4) || !ParseFloat(t[3], ev.value) || ev.value < -1 || ev.value > 1)
        return fail("expected \"axis <name> <value -1..1>\"");
      ev.type = InputEventType::AxisSet;
      ev.name = t[2];
    } else if (dev == "gamepad") {
      // The count is tested first, so t[2] is read only if present; a wrong count leaves `a`
      // empty, and the next test then stops before it touches t[3].
      auto a = need(4) ? ParseGamepadAxis(t[2]) : std::nullopt;
      if (!a || !ParseFloat(t[3], ev.value) || ev.value < -1 || ev.value > 1)
        return fail("expected \"gamepad <leftx|lefty|rightx|righty|lefttrigger|righttrigger> <value -1..1>\"");
      ev.type = InputEventType::GamepadAxis;
      ev.axis = *a;
    } else {
      return fail("unknown event " + Echo(dev) + " (expected key, pointer, touch, button, axis, gamepad)");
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

// The checks look at the opened descriptor rather than the path, so what is checked is what gets
// read. Each exit after a successful open must close fd, as tooBig does for its callers.
Result<std::unique_ptr<ScriptedInput>> ScriptedInput::Load(const std::filesystem::path& file) {
  using R = Result<std::unique_ptr<ScriptedInput>>;
  std::string error;
  const std::string name = Printable(file.string(), 200);
  // Non-blocking, so that opening a FIFO with no writer returns at once and is refused below.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = name + ": cannot be read (" + std::strerror(errno) + ")";
    return R::Fail(std::move(error));
  }
  // Zeroed so that a failed fstat leaves no file type set and falls through to "not a regular
  // file".
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "not a regular file";
    error = name + ": is " + what + ", not a script file";
    ::close(fd);
    return R::Fail(std::move(error));
  }
  auto tooBig = [&](uint64_t n) {
    error = name + ": " + std::to_string(n) + " bytes, more than the limit of " + std::to_string(MAX_SCRIPT_BYTES) +
            " bytes for an input script";
    ::close(fd);
    return R::Fail(std::move(error));
  };
  if (uint64_t(st.st_size) > MAX_SCRIPT_BYTES) return tooBig(uint64_t(st.st_size));
  // Never more than the limit, even if the file grows while it is read.
  std::string text;
  // The spare byte lets a file of unchanged size reach its end without growing the buffer: 100
  // bytes fill 100 of 101, and the next read returns 0. It also keeps the buffer from being empty,
  // which doubling could not enlarge.
  text.resize(size_t(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    // A full buffer means the file is longer than fstat reported. The buffer doubles, 101 to 202
    // bytes for example, up to one byte over the limit; filling that last byte proves the file too
    // long.
    if (got == text.size()) {
      if (text.size() > MAX_SCRIPT_BYTES) return tooBig(text.size());
      text.resize(std::min(text.size() * 2, MAX_SCRIPT_BYTES + 1));
    }
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = name + ": cannot be read (" + std::strerror(errno) + ")";
      ::close(fd);
      return R::Fail(std::move(error));
    }
    if (n == 0) break;
    got += size_t(n);
  }
  ::close(fd);
  // Cuts the unused zero bytes, which ParseLines would otherwise report as a NUL in the script.
  text.resize(got);
  return Parse(text, name);
}

// Screen sizes are set before the frame's events are fed. Both cursors only move forward, so a
// script plays once.
void ScriptedInput::Emit(World& world, InputSystem& input) {
  const Clock& c = world.clock();
  for (; nextScreen_ < screens_.size() && c.frameCount >= screens_[nextScreen_].frame; ++nextScreen_)
    input.SetScreenSize(screens_[nextScreen_].width, screens_[nextScreen_].height);
  while (next_ < entries_.size()) {
    // A stamp already passed still counts as due, so an entry is late rather than lost. The small
    // tolerance covers rounding in the clock: 1.2499999995 s is enough for a stamp of 1.25.
    const Entry& e = entries_[next_];
    // Real time at the start of this frame: the clock has not advanced yet in step 1.
    bool due = e.byTime ? c.unscaledTime + 1e-9 >= e.time : c.frameCount >= e.frame;
    // Entries go out strictly in file order, so one that is not due holds back all those after it,
    // whichever kind of stamp they carry.
    if (!due) break;
    input.Feed(e.event);
    ++next_;
  }
}

InputRecorder::InputRecorder(const std::filesystem::path& file) : out_(file, std::ios::trunc) {
  if (out_) out_ << "# Soft Merge input recording\n";
}

// The stamp is always 0, so a seed written after a later frame's line would make the parser refuse
// the recording as going backwards.
void InputRecorder::WriteSeed(uint64_t seed) {
  out_ << "0 seed " << seed << '\n';
  out_.flush();
}

// The listeners keep a pointer to this recorder and a reference to the input system, so both must
// live as long as the listeners can be called. Attach before frame 0, since the parser wants dt
// lines from there on.
void InputRecorder::Attach(InputSystem& input) {
  input.SetEventListener([this](const InputEvent& e, int64_t frame) {
    out_ << Format(e, frame) << '\n';
    // Flushing after each event keeps the file current if the run ends abruptly. Lines from the
    // frame listener wait in the buffer until the next flush or until the stream closes.
    out_.flush();
  });
  // A window's frames last what they last: the replay needs each one, and the screen it ran on.
  input.SetFrameListener([this, &input](int64_t frame, float realSeconds) {
    // The stored size starts at 0 x 0, so the first frame with a real size writes a screen line,
    // and later frames do so only after a change.
    if (input.screenWidth() != screenW_ || input.screenHeight() != screenH_) {
      screenW_ = input.screenWidth();
      screenH_ = input.screenHeight();
      out_ << frame << " screen " << screenW_ << ' ' << screenH_ << '\n';
    }
    out_ << frame << " dt " << Num(realSeconds) << '\n';
  });
}

// Must stay in step with the syntax ParseLines reads. Releasing finger 2 at (10.5, 20) in frame 7
// gives "7 touch 2 up 10.5 20".
std::string InputRecorder::Format(const InputEvent& e, int64_t frame) {
  std::ostringstream os;
  os << frame << ' ';
  auto key = [](KeyCode k) {
    const char* n = KeyName(k);
    // A key name with a space, such as "mouse 0", would split into two tokens and break the count
    // the parser expects, so the numeric code is written instead, as it is for a key without a
    // name.
    return n && std::string_view(n).find(' ') == std::string_view::npos ? std::string(n) : std::to_string(int(k));
  };
  switch (e.type) {
    case InputEventType::KeyDown: os << "key down " << key(e.key); break;
    case InputEventType::KeyUp: os << "key up " << key(e.key); break;
    case InputEventType::PointerDown: os << "pointer down " << Num(e.position.x) << ' ' << Num(e.position.y); break;
    case InputEventType::PointerMove: os << "pointer move " << Num(e.position.x) << ' ' << Num(e.position.y); break;
    case InputEventType::PointerUp: os << "pointer up " << Num(e.position.x) << ' ' << Num(e.position.y); break;
    case InputEventType::TouchDown:
      os << "touch " << e.touchId << " down " << Num(e.position.x) << ' ' << Num(e.position.y);
      break;
    case InputEventType::TouchMove:
      os << "touch " << e.touchId << " move " << Num(e.position.x) << ' ' << Num(e.position.y);
      break;
    case InputEventType::TouchUp:
      os << "touch " << e.touchId << " up " << Num(e.position.x) << ' ' << Num(e.position.y);
      break;
    case InputEventType::GamepadAxis: os << "gamepad " << GamepadAxisName(e.axis) << ' ' << Num(e.value); break;
    case InputEventType::ButtonDown: os << "button down " << e.name; break;
    case InputEventType::ButtonUp: os << "button up " << e.name; break;
    case InputEventType::AxisSet: os << "axis " << e.name << ' ' << Num(e.value); break;
  }
  return os.str();
}

}  // namespace sm
