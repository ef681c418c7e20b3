#pragma once
/// `softmerge --check-content`: every check of a content folder in one report.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace sm {
struct SceneDef;
namespace content {
class Library;
}
}  // namespace sm

namespace softmerge {

/// The play checks (CheckPlayContent) and asset names of the scenes of `buildList` from `firstScene` on, each built
/// in turn in one scratch world with stored settings in memory; scene files are named as build.json in `dir` names
/// them. The scratch world loads through `library` when given (files read and checked once for the whole start).
/// Appends to `problems`.
void CheckPlayScenes(const std::filesystem::path& dir, const std::vector<sm::SceneDef>& buildList, int firstScene,
                     std::vector<std::string>& problems, const std::string& listFile = "build.json",
                     std::shared_ptr<sm::content::Library> library = nullptr);

/// The material file of `dir` (materials.json, when there is one) with every texture it names decoded: one line per
/// problem, naming the file, the JSON path and what was expected; empty when all is well.
[[nodiscard]] std::vector<std::string> CheckMaterials(const std::filesystem::path& dir);

/// Everything: the content loader's checks (build list, scenes, templates, layers), the settings files and, when
/// those pass, the play checks of every scene in the build list (each scene built in a scratch world with stored
/// settings in memory). One line per problem; empty when all is well. Starts the game on `dir` (StartGame).
[[nodiscard]] std::vector<std::string> CheckAllContent(const std::filesystem::path& dir);

/// CheckAllContent printed to `out` with a closing summary line; returns 0 when all is well, 2 otherwise.
int RunCheckContent(const std::filesystem::path& dir, std::ostream& out);

}  // namespace softmerge
