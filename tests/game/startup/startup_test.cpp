// The game's start-up: what it registers, what it reads, and that a bad settings file stops it.
#include <gtest/gtest.h>

#include <fstream>

#include "PelluxRunTime/input/direction.h"
#include "PelluxRunTime/input/drag.h"
#include "PelluxRunTime/motion/tween_stretch.h"
#include "PelluxRunTime/tween/tween_manual_time.h"
#include "game/hud/card_ui.h"
#include "game/play/soft_ball.h"
#include "game/startup/startup.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_settings.h"
#include "platform/rig/post_process_volume.h"
#include "platform/services/spline.h"
#include "platform/softbody/actor_spawner.h"
#include "tests/support/headless.h"

namespace sm {
namespace {
namespace fs = std::filesystem;

// Built from the source directory given at compile time, so the tests find the shipped content
// whatever folder they are started from.
const fs::path CONTENT = fs::path(SM_SOURCE_DIR) / "content";

// The temporary stream closes at the end of the statement, so the text is on disk before StartGame
// reads the file.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(StartGame, RegistersTheTypesOfEveryLayer) {
  ASSERT_TRUE(StartGame(CONTENT).ok());
  // One type per layer and module, the ones an ad hoc start-up used to miss among them.
  const TypeInfo* types[] = {&AudioSource::StaticType(),      &GameInput::Drag::StaticType(),
                             &GameInput::Direction::StaticType(), &TweenStretch::StaticType(),
                             &TweenManualTime::StaticType(),  &PostProcessVolume::StaticType(),
                             &Spline::StaticType(),           &ActorSpawner::StaticType(),
                             &TarvelGUI::CardUI::StaticType(), &SoftBall::StaticType()};
  // Compares addresses, not just names: a type registered under the same name by another class
  // would be found but would fail here.
  for (const TypeInfo* t : types) EXPECT_EQ(TypeRegistry::Find(t->name), t) << t->name;
}

TEST(StartGame, ReadsTheFoldersSettingsAndEveryShippedSceneThenLoads) {
  Result<GameStart> start = StartGame(CONTENT);
  ASSERT_TRUE(start) << start.error();
  // The name comes from the content folder's physics settings, which StartGame puts into the
  // project-wide PhysicsSettings. Input settings travel inside GameStart instead and reach a world
  // through ApplyTo.
  EXPECT_EQ(PhysicsSettings::Project().layerNames[9], "Tray");
  auto list = content::LoadBuildList(CONTENT);
  ASSERT_TRUE(list) << list.error();
  World world(test::Headless(list.value()));
  // Applied before the first scene loads, so that the scenes come up in a world that already has
  // the game's settings.
  start->ApplyTo(world);
  for (int i = 0; i < world.sceneCount(); ++i) EXPECT_TRUE(world.LoadSceneNow(i)) << "scene " << i;
}

TEST(StartGame, TheFoldersInputSettingsReachTheWorld) {
  test::TempDir dir;
  Write(dir.path() / "input.json", R"({"buttons": {"Jump": ["space"]}, "axes": {}})");
  Result<GameStart> start = StartGame(dir.path());
  ASSERT_TRUE(start) << start.error();
  World world(test::Headless());
  start->ApplyTo(world);
  const InputSettings& got = world.GetSystem<InputSystem>().settings();
  // One button and no axes, exactly what the file lists: nothing else may be mixed in.
  ASSERT_EQ(got.buttons.size(), 1u);
  EXPECT_EQ(got.buttons[0].name, "Jump");
  EXPECT_TRUE(got.axes.empty());
}

TEST(StartGame, AFolderWithoutSettingsFilesStartsOnTheDefaults) {
  test::TempDir dir;
  // A changed layer name is put in place first. Without it the defaults would already be there,
  // and the test would pass even if StartGame left the old settings alone.
  PhysicsSettings changed = PhysicsSettings::Defaults();
  changed.layerNames[9] = "Changed";
  PhysicsSettings::SetProject(changed);
  Result<GameStart> start = StartGame(dir.path());
  ASSERT_TRUE(start) << start.error();
  EXPECT_EQ(PhysicsSettings::Project().layerNames[9], PhysicsSettings::Defaults().layerNames[9]);
}

TEST(StartGame, BadSettingsFilesFailNamingEachAndChangeNothing) {
  struct Case {
    const char* physics;  // nullptr: no file
    const char* input;
    std::vector<std::string> named;
  };
  // The cases cover text that breaks off, valid JSON of the wrong kind, and both files bad at
  // once. In the last case both must be reported, the input file first.
  const Case cases[] = {
      {"{", nullptr, {"physics.json"}},
      {nullptr, "{\"buttons\": 3}", {"input.json"}},
      {"{\"layers\": {\"Ball\": \"eight\"}}", "[", {"input.json", "physics.json"}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    if (c.physics) Write(dir.path() / "physics.json", c.physics);
    if (c.input) Write(dir.path() / "input.json", c.input);
    // A marker in the project settings: if it survives the failed start, nothing was overwritten.
    PhysicsSettings before = PhysicsSettings::Defaults();
    before.layerNames[9] = "Before";
    PhysicsSettings::SetProject(before);

    Result<GameStart> start = StartGame(dir.path());
    ASSERT_FALSE(start.ok()) << (c.physics ? c.physics : "") << " / " << (c.input ? c.input : "");
    // Errors are separated by line breaks, so the count starts at 1: two bad files give one break
    // and two lines.
    size_t lines = 1;
    for (char ch : start.error()) lines += ch == '\n';
    EXPECT_EQ(lines, c.named.size()) << start.error();
    size_t at = 0;
    for (const std::string& file : c.named) {
      // Each search begins where the previous name was found, so the names must appear in the
      // listed order as well as be present.
      at = start.error().find(file, at);
      EXPECT_NE(at, std::string::npos) << "expected " << file << " in order: " << start.error();
    }
    EXPECT_EQ(PhysicsSettings::Project().layerNames[9], "Before") << "a failed start-up changed the physics";
  }
}

}  // namespace
}  // namespace sm
