#pragma once
/// Building checked content into a World: objects first, then every field value, so that references find the objects
/// they name whatever the order in the file.
#include <string>
#include <vector>

#include "platform/content/document.h"
#include "platform/content/values.h"

namespace sm {
class World;
class Object;
class Component;
}  // namespace sm

namespace sm::content {

/// The objects built from one file, index for index with FileData::nodes.
struct Built {
  std::vector<Object*> objects;
  std::vector<std::vector<Component*>> components;  // per object, its Transform first
};

/// Creates the objects of `f` with their name, tag, layer, active flag, pose and components (values at their
/// defaults). As templates (World::CreateTemplate) when `asTemplate`, else with World::CreateObject, which keeps them
/// inert when called inside a scene build.
void BuildObjects(World& world, const FileData& f, bool asTemplate, Built& out);

/// Writes every layer of field values onto the built components; template references resolve through `linker`.
/// False with `error` only when the content no longer fits what was checked (for example a template changed at run
/// time).
[[nodiscard]] bool WriteFields(const FileData& f, const Built& built, Linker& linker, std::string& error);

}  // namespace sm::content
