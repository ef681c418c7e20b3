#include "apps/softmerge/session.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "apps/softmerge/autoplay.h"
#include "apps/softmerge/check_content.h"
#include "apps/softmerge/run_report.h"
#include "game/flow/level_loader.h"
#include "game/flow/sound_setting.h"
#include "game/startup/startup.h"
#include "platform/app/application.h"
#ifdef __EMSCRIPTEN__
#include "platform/app/web_driver.h"
#else
#include "platform/app/headless_driver.h"
#include "platform/app/window_driver.h"
#endif
#include "platform/audio/audio_system.h"
#include "platform/content/content.h"
#include "platform/content/library.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/render/material_library.h"
#include "platform/render/texture.h"

#ifndef SM_CONTENT_DIR
#define SM_CONTENT_DIR "content"
#endif

namespace softmerge {
namespace fs = std::filesystem;

fs::path DefaultContentDir() { return fs::path(SM_CONTENT_DIR); }

sm::Result<std::vector<sm::SceneDef>> ShowcaseBuildList(const fs::path& dir, const std::string& name) {
  using R = sm::Result<std::vector<sm::SceneDef>>;
  if (name.empty()) return R::Fail("no showcase");
  std::vector<std::string> names = sm::content::ListShowcases(dir);
  if (std::find(names.begin(), names.end(), name) == names.end())
    return R::Fail("--showcase: no showcase '" + name + "' in " + (dir / "showcase").string() +
                   " (see --showcase list)");
  // A showcase is a build list of one scene: it is its own boot scene, and nothing else loads.
  return R::Ok({sm::content::SceneFromFile(dir, "showcase/" + name + ".json", name)});
}

Session::~Session() = default;

std::unique_ptr<Session> Session::Create(const Options& o, Clock::time_point processStart, int& code,
                                         std::string& error) {
  code = EXIT_BAD_INPUT;
  auto fail = [&](std::string why) -> std::unique_ptr<Session> {
    error = std::move(why);
    return nullptr;
  };
  std::unique_ptr<Session> s(new Session());
  s->options_ = o;
  s->processStart_ = processStart;
  s->contentDir_ = o.content.empty() ? DefaultContentDir() : fs::path(o.content);
  const fs::path& dir = s->contentDir_;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail("content folder '" + dir.string() + "' not found");

  if (o.headless && !o.autoplay && !o.frames && !o.seconds && !o.levels)
    return fail("--headless needs a stop condition: --frames N, --seconds S, --levels N or --autoplay");
  if (!o.screenshot.empty()) {
    fs::path parent = fs::absolute(o.screenshot, ec).parent_path();
    if (!fs::is_directory(parent, ec)) return fail("--screenshot: folder '" + parent.string() + "' does not exist");
  }

  // Every type registered and the engine layers' settings read from the content folder before anything is built.
  sm::Result<sm::GameStart> start = sm::StartGame(dir);
  if (!start) return fail(start.error());

  // The whole folder is checked up front: a level that would fail to load halfway through a run is reported now.
  // One library for the whole start: the check reads and checks every file once, and the play checks' scratch world
  // and the game's world load from what it kept.
  auto library = std::make_shared<sm::content::Library>(dir);
  std::vector<std::string> problems = sm::content::CheckContent(*library);
  if (!problems.empty()) {
    std::string all;
    for (const auto& p : problems) all += (all.empty() ? "" : "\n") + p;
    return fail(all);
  }
  sm::Result<std::vector<sm::SceneDef>> buildList = ShowcaseBuildList(dir, o.showcase);
  if (o.showcase.empty()) {
    buildList = sm::content::LoadBuildList(dir, o.buildList);
    if (!buildList) return fail(buildList.error());
    if (buildList.value().size() < 2)
      return fail((dir / o.buildList).string() + ": no level scene after the boot scene");
    // Levels that load but cannot be played or won (goal beyond the ball templates, an empty size range, ...) are
    // content faults too. Each level scene is built once in a scratch world; the boot scene has nothing to check.
    CheckPlayScenes(dir, buildList.value(), 1, problems, o.buildList, library);
    if (!problems.empty()) {
      std::string all;
      for (const auto& p : problems) all += (all.empty() ? "" : "\n") + p;
      return fail(all);
    }
  } else if (!buildList) {
    return fail(buildList.error());
  }

  fs::path dataDir = o.dataDir.empty() ? sm::StoredSettings::DefaultDataDir() : fs::path(o.dataDir);
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir)) return fail("data dir '" + dataDir.string() + "': cannot be created");

  std::unique_ptr<sm::ScriptedInput> script;
  if (!o.inputScript.empty()) {
    auto loaded = sm::ScriptedInput::Load(o.inputScript);
    if (!loaded) return fail("--input-script: " + loaded.error());
    script = std::move(*loaded);
    s->frameTimes_ = script->frameTimes();
    s->scriptWidth_ = script->screenWidth();
    s->scriptHeight_ = script->screenHeight();
  }
  if (!o.record.empty()) {
    s->recorder_ = std::make_unique<sm::InputRecorder>(o.record);
    if (!s->recorder_->ok()) return fail("--record: cannot write '" + o.record + "'");
  }

  // A run without --seed still gets a known seed, printed at the end, so that any run can be replayed.
  // A recording names its seed; --seed still wins, to try the same input on another draw.
  s->seed_ = o.seed                      ? *o.seed
             : script && script->seed() ? *script->seed()
                                         : (uint64_t(std::random_device{}()) << 32 | std::random_device{}());
  if (s->recorder_) s->recorder_->WriteSeed(s->seed_);
  sm::WorldSettings ws;
  ws.buildList = std::move(buildList.value());
  ws.dataDir = dataDir;
  ws.seed = s->seed_;
  s->world_ = std::make_unique<sm::World>(std::move(ws));
  sm::World& world = *s->world_;
  sm::content::ShareContent(world, library);

  sm::InputSystem& input = world.GetSystem<sm::InputSystem>();
  start->ApplyTo(world);
  if (script) input.SetScript(std::move(script));
  if (s->recorder_) s->recorder_->Attach(input);
  sm::AudioSystem& audio = world.GetSystem<sm::AudioSystem>();
  audio.SetContentRoot(dir);
  // Headless runs must not depend on a sound card; the silent device also mixes on the game clock.
  if (o.headless) audio.SetOutput(sm::AudioOutput::Silent);
  // The player's mute switch holds before any scene makes a sound.
  sm::SoundSetting::Apply(world);

  s->report_ = &world.GetSystem<RunReport>();
  s->report_->Attach();
  if (o.autoplay) s->bot_ = &world.GetSystem<Autoplay>();

  if (o.levels) s->levelTarget_ = *o.levels;
  else if (o.autoplay && o.headless && !o.frames && !o.seconds) s->levelTarget_ = world.sceneCount() - 1;

  // Materials before the boot scene: what its objects resolve while being built (a showcase's own renderers) must
  // find the library filled, not settle on the default for the rest of the run.
  sm::TextureLibrary::Of(world).SetRoot(dir);
  std::error_code mec;
  if (std::filesystem::exists(dir / "materials.json", mec))
    if (sm::Result<void> loaded = sm::MaterialLibrary::Of(world).LoadFile(dir / "materials.json"); !loaded)
      sm::LogError("app", loaded.error());
  if (!world.LoadSceneNow(0)) return fail("the boot scene '" + world.activeSceneName() + "' does not load");
  code = EXIT_OK;
  return s;
}

void Session::OnFrame(int64_t frame) {
  Clock::time_point now = Clock::now();
  if (frame == 1) {
    firstFrameMs_ = std::chrono::duration<double, std::milli>(now - processStart_).count();
  } else {
    double ms = std::chrono::duration<double, std::milli>(now - lastFrameEnd_).count();
    worstFrameMs_ = std::max(worstFrameMs_, ms);
    wallSeconds_ += ms / 1000;
  }
  lastFrameEnd_ = now;
  frames_ = frame;

  report_->OnFrame();
  if (bot_) {
    bot_->OnFrame();
    if (bot_->failed()) {
      failure_ = bot_->failure();
      sm::Application::Quit();
      return;
    }
  }
  if (levelTarget_ > 0 && report_->winsLeft() >= levelTarget_) sm::Application::Quit();
  if (options_.seconds && world_->clock().time >= *options_.seconds) sm::Application::Quit();
}

int Session::Run(std::FILE* out) {
  out_ = out;
  report_->SetOutput(out);
  sm::DriverSettings ds;
  ds.headless = options_.headless;
  ds.frames = options_.frames ? *options_.frames : -1;
  ds.frameTime = 1.0f / 60.0f;
  ds.contentDir = contentDir_;
  ds.screenshot = options_.screenshot;
  // A replayed window run steps each frame as long as it lasted there, on the screen it had.
  ds.frameTimes = frameTimes_;
  if (options_.headless && !options_.sizeGiven && scriptWidth_ > 0) {
    ds.width = scriptWidth_;
    ds.height = scriptHeight_;
  } else if (options_.headless || options_.sizeGiven) {
    ds.width = options_.width;
    ds.height = options_.height;
  } else {
    ds.width = options_.width / 2;  // a portrait phone screen at half size fits a desktop display
    ds.height = options_.height / 2;
  }
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: the driver returns at once, and the run ends in its stop callback.
  web_ = std::make_unique<sm::WebDriver>(ds);
  web_->SetFrameCallback([this](sm::World&, int64_t f) { OnFrame(f); });
  web_->SetStopCallback([this](int rc) { Finish(rc, web_->error()); });
  if (!web_->Start(*world_)) return Finish(1, web_->error());
  return EXIT_OK;
#else
  int rc = EXIT_OK;
  std::string driverError;
  if (ds.headless) {
    sm::HeadlessDriver d(ds);
    d.SetFrameCallback([this](sm::World&, int64_t f) { OnFrame(f); });
    rc = d.Run(*world_);
    driverError = d.error();
  } else {
    sm::WindowDriver d(ds);
    d.SetFrameCallback([this](sm::World&, int64_t f) { OnFrame(f); });
    rc = d.Run(*world_);
    driverError = d.error();
  }
  return Finish(rc, driverError);
#endif
}

int Session::Finish(int rc, const std::string& driverError) {
  report_->Finish();
  if (rc != 0) {
    std::fprintf(stderr, "softmerge: %s\n", driverError.empty() ? "the frame loop failed" : driverError.c_str());
    rc = EXIT_RUNTIME;
  } else if (!failure_.empty()) {
    std::fprintf(stderr, "softmerge: %s\n", failure_.c_str());
    rc = EXIT_RUNTIME;
  }
  PrintSummary(out_, rc);
  exitCode_ = rc;
  return rc;
}

void Session::PrintSummary(std::FILE* out, int rc) {
  sm::World& w = *world_;
  std::fprintf(out, "softmerge: %d level%s won in %lld frames (%.2f game s); seed %llu; digest %016llx\n",
               report_->wins(), report_->wins() == 1 ? "" : "s", static_cast<long long>(frames_), w.clock().time,
               static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(report_->SceneDigest()));
  // The summary says what is on disk, not what this run hoped to write: the run is over, so a pending write may
  // wait for a lock a little longer here than it could inside a frame.
  sm::StoredSettings& st = w.storedSettings();
  (void)st.Flush(sm::StoredSettings::OPEN_WAIT_MS);
  const char* key = sm::LevelLoader::LEVEL_PREF;
  long long reached = st.GetInt64(key, sm::LevelLoader::LEVEL_DEFAULT);
  if (st.degraded()) {
    std::fprintf(out, "softmerge: progress not stored (settings live in memory this run); reached LevelProgress %lld\n",
                 reached);
  } else {
    long long onDisk = st.DiskInt(key).value_or(sm::LevelLoader::LEVEL_DEFAULT);
    if (st.pending())
      std::fprintf(out,
                   "softmerge: progress could not be saved: %s holds LevelProgress %lld; this run reached %lld\n",
                   st.path().string().c_str(), onDisk, reached);
    else
      std::fprintf(out, "softmerge: progress stored in %s (LevelProgress %lld)\n", st.path().string().c_str(), onDisk);
  }
  if (options_.fpsReport) {
    double game = w.clock().time;
    std::fprintf(out,
                 "softmerge: fps report: first frame after %.1f ms; %lld frames in %.3f wall s (%.1f frames/s, "
                 "worst %.2f ms); %.1f game s per wall s\n",
                 firstFrameMs_, static_cast<long long>(frames_), wallSeconds_,
                 wallSeconds_ > 0 ? double(frames_ - 1) / wallSeconds_ : 0.0, worstFrameMs_,
                 wallSeconds_ > 0 ? game / wallSeconds_ : 0.0);
  }
  std::fflush(out);
  (void)rc;
}

}  // namespace softmerge
