#pragma once
/// Content files: the build list, scenes and templates under content/ (format in FORMAT.md).
///
/// A scene loads all or nothing: its file and every template it reaches are read and checked before a single object
/// is made; then all objects are created, all field values set and all references resolved; the world then awakens
/// the scene (World::Awaken order: root objects in file order; within a tree parents before children, and on each
/// object its components in file order, each one's Awake followed at once by its OnEnable; Start at the next frame).
/// Any fault rejects the load with one message naming the file, the JSON path and what was expected, and the
/// running scene stays as it was.
///
/// Templates are loaded once per world and content folder into World::CreateTemplate objects (never live, kept
/// across scene loads) and cloned by the game with World::Instantiate.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/reader.h"
#include "platform/core/result.h"
#include "platform/core/world.h"

namespace sm::content {

class Library;

/// The scenes listed in `dir`/`file` (build.json by default, or another build list such as build_templates.json), in
/// build order (index 0 is the boot scene). Each SceneDef's build loads its scene file from `dir`. Fails when the
/// list is missing or malformed or names a file that is not there.
[[nodiscard]] Result<std::vector<SceneDef>> LoadBuildList(const std::filesystem::path& dir,
                                                          const std::string& file = "build.json");

/// A build-list entry that builds scene `file` (relative to `dir`); `name` defaults to the file's stem.
[[nodiscard]] SceneDef SceneFromFile(const std::filesystem::path& dir, std::string file, std::string name = {});

/// The template root object of `file` (relative to `dir`), loaded on first use and cached for the world; clone it
/// with World::Instantiate. Callable any time on the main thread; nullptr never comes back as a success.
[[nodiscard]] Result<Object*> LoadTemplate(World& world, const std::filesystem::path& dir, std::string_view file);

/// Makes `world` read the content folder `dir` through `reader` (files in memory for tests and tools); replaces what
/// the world had loaded from `dir`. Call before anything is loaded from it.
void MountContent(World& world, const std::filesystem::path& dir, FileReader reader, Limits limits = {});

/// Makes `world` load from `library` (its folder is the library's): a file it has already read and checked is not
/// read again. Worlds may share one library (the start-up check's, the play checks' scratch world and the game's),
/// one thread at a time; each builds its own objects. Call before anything is loaded from that folder.
void ShareContent(World& world, std::shared_ptr<Library> library);

/// Checks without building: build.json and every build_<variant>.json beside it, every scene they list with everything
/// those reach, every showcase scene under `dir`/showcase, physics.json's layers and every template file under
/// `dir`/templates. One line per problem ("file: path: what was expected"); empty when all
/// is well. For the game's --check-content.
[[nodiscard]] std::vector<std::string> CheckContent(const std::filesystem::path& dir);
/// The same through `library`, which keeps every file that passed, for ShareContent.
[[nodiscard]] std::vector<std::string> CheckContent(Library& library);

/// The showcase scenes of `dir`/showcase: the stems of its .json files, sorted (empty when there is no such folder).
[[nodiscard]] std::vector<std::string> ListShowcases(const std::filesystem::path& dir);

/// CheckContent with its report printed to `out`; returns the process exit code: 0 when all is well, 2 otherwise.
int RunContentCheck(const std::filesystem::path& dir, std::ostream& out);

}  // namespace sm::content
