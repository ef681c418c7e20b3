#pragma once
/// The content check of the soft-ball play: faults in a level scene's editor values that load fine but make the
/// level unplayable or unwinnable. For `softmerge --check-content`, on a world into which the scene was just loaded.
#include <string>
#include <vector>

namespace sm {

class World;

/// Inspects the level scene loaded in `world` (from `sceneFile`, used only to name it) and appends one line per
/// problem, "<sceneFile>: <object path>: <Component>.<field>: <what is wrong>", to `problems`. A scene without any
/// play component (the boot scene) has none. Finds:
///  - ball templates missing, out of order (element k - 1 must carry ballSize k) or lacking the pieces a ball needs;
///  - a template whose body or contact radius leaves the size rule (ball_size_rule.h);
///  - a goal larger than the largest template, or below 1;
///  - a random range that is empty, starts below 1, ends beyond the templates, or starts at or above the goal (no
///    merge could then make the goal);
///  - a launcher without its references, with a speed of 0 or less, or a cool-down no longer than its longest
///    flight ((maxWallDistance + largest diameter handed out) / force);
///  - a launcher or a goal without the other, or without a ball manager.
void CheckPlayContent(World& world, const std::string& sceneFile, std::vector<std::string>& problems);

}  // namespace sm
