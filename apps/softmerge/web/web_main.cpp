// softmerge in the browser: the page's URL query is the command line (see url_options.h), the content is the
// preloaded /content folder, and the frames run on the page's animation frames. The page reads how the run goes
// through Module.softmergeStatus() (shell.js), a read-only view for the page, its tests and its figures.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/softmerge/options.h"
#include "apps/softmerge/run_report.h"
#include "apps/softmerge/session.h"
#include "apps/softmerge/url_options.h"
#include "game/flow/level_loader.h"
#include "game/play/ball_launcher.h"
#include "game/play/soft_ball.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace {

std::unique_ptr<softmerge::Session> g_session;  // lives as long as the page: the browser runs its frames
std::string g_error;                            // why the game did not start
std::string g_status;

EM_JS(char*, sm_web_query, (), {
  var q = (typeof location != 'undefined' && location.search) ? location.search : "";
  var n = lengthBytesUTF8(q) + 1;
  var p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});

// JSON string contents (quotes, backslashes and control characters escaped).
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

int Fail(std::string why, int code) {
  g_error = std::move(why);
  std::fprintf(stderr, "softmerge: %s\n", g_error.c_str());
  return code;
}

}  // namespace

// The run as the page sees it, as one JSON object (the text stays valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* softmerge_status_json() {
  char buf[512];
  if (!g_session) {
    g_status = "{\"started\":false,\"error\":" + Quoted(g_error) + "}";
    return g_status.c_str();
  }
  sm::World& w = g_session->world();
  const softmerge::RunReport& report = g_session->report();
  const softmerge::LevelRecord* level = report.current();
  int totalShots = 0;
  for (const softmerge::LevelRecord& r : report.levels()) totalShots += r.shots;
  std::vector<sm::SoftBall*> balls;
  w.FindObjectsOfType(balls);
  // The launcher in drawable pixels from the top-left, as a page measures it (-1 when there is none to see).
  float lx = -1, ly = -1;
  if (auto* launcher = w.FindObjectOfType<sm::BallLauncher>(); launcher && sm::Camera::Main(w)) {
    sm::Vec3 p = sm::Camera::Main(w)->WorldToScreenPoint(launcher->transform()->position());
    if (p.z > 0) {
      lx = p.x;
      ly = float(sm::Screen::height()) - p.y;
    }
  }
  std::optional<int> exit = g_session->exitCode();
  std::snprintf(buf, sizeof buf,
                "{\"started\":true,\"running\":%s,\"exitCode\":%d,\"frames\":%lld,\"gameSeconds\":%.3f,"
                "\"firstFrameMs\":%.1f,\"scene\":%d,\"level\":%d,\"shots\":%d,\"totalShots\":%d,\"wins\":%d,"
                "\"winsLeft\":%d,\"balls\":%d,\"storedLevel\":%d,\"launcher\":[%.1f,%.1f],"
                "\"screen\":[%d,%d],",
                exit ? "false" : "true", exit ? *exit : -1, static_cast<long long>(w.clock().frameCount),
                double(w.clock().time), g_session->firstFrameMs(), w.activeSceneIndex(), level ? level->level : 0,
                level ? level->shots : 0, totalShots, report.wins(), report.winsLeft(), int(balls.size()),
                w.storedSettings().GetInt(sm::LevelLoader::LEVEL_PREF, sm::LevelLoader::LEVEL_DEFAULT), double(lx),
                double(ly), sm::Screen::width(), sm::Screen::height());
  g_status = buf;
  g_status += "\"failure\":" + Quoted(g_session->failure()) + ",\"error\":" + Quoted(g_error) + "}";
  return g_status.c_str();
}

int main() {
  auto start = softmerge::Session::Clock::now();
  char* raw = sm_web_query();
  std::string query = raw ? raw : "";
  std::free(raw);
  std::string error;
  auto args = softmerge::UrlQueryArgs(query, error);
  if (!args) return Fail(error, softmerge::EXIT_BAD_INPUT);
  std::vector<const char*> argv = {"softmerge"};
  for (const std::string& a : *args) argv.push_back(a.c_str());
  auto options = softmerge::ParseOptions(int(argv.size()), argv.data(), error);
  if (!options) return Fail(error, softmerge::EXIT_BAD_INPUT);
  options->content = "/content";
  options->dataDir = "/softmerge";  // the stored settings' namespace in the browser's storage
  int code = 0;
  g_session = softmerge::Session::Create(*options, start, code, error);
  if (!g_session) return Fail(error, code);
  int rc = g_session->Run(stdout);
  if (rc != softmerge::EXIT_OK) g_error = "the frame loop did not start";
  return rc;
}
