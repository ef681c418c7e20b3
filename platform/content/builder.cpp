/*
 * Turns checked file data into live objects in two passes. The first makes the nodes and
 * components in file order and records them in Built; the second walks the same indices and writes
 * the field values, so a value may refer to an object later in the file.
 */
#include "platform/content/builder.h"

#include "platform/core/world.h"

namespace sm::content {

void BuildObjects(World& world, const FileData& f, bool asTemplate, Built& out) {
  out.objects.assign(f.nodes.size(), nullptr);
  out.components.assign(f.nodes.size(), {});
  for (size_t i = 0; i < f.nodes.size(); ++i) {
    const NodeData& n = f.nodes[i];
    // A parent must come before its children in the node list: entries not yet made are still null
    // here.
    Transform* parent = n.parent >= 0 ? out.objects[size_t(n.parent)]->transform() : nullptr;
    Object* o = asTemplate ? world.CreateTemplate(std::string(n.name), parent)
                           : world.CreateObject(std::string(n.name), parent);
    o->tag = std::string(n.tag);
    o->SetLayer(n.layer);
    // Before the children exist, so that they are made inactive in the hierarchy from the start.
    o->SetActive(n.active);
    Transform* t = o->transform();
    t->SetLocalPosition(n.position);
    t->SetLocalRotation(n.rotation);
    t->SetLocalScale(n.scale);
    auto& comps = out.components[i];
    comps.reserve(n.comps.size() + 1);
    // Slot 0 is the Transform, so the file's component k lands at k + 1.
    comps.push_back(t);
    for (const CompData& c : n.comps) {
      Component* made = o->AddComponent(*c.type);
      made->SetEnabled(c.enabled);
      comps.push_back(made);
    }
    out.objects[i] = o;
  }
}

bool WriteFields(const FileData& f, const Built& built, Linker& linker, std::string& error) {
  ValueContext vc;
  vc.linker = &linker;
  vc.error = &error;
  vc.objects = &built.objects;
  vc.components = &built.components;
  for (size_t i = 0; i < f.nodes.size(); ++i) {
    const NodeData& n = f.nodes[i];
    for (size_t k = 0; k < n.comps.size(); ++k) {
      // Skips the Transform, whose pose was already set by BuildObjects.
      Component* c = built.components[i][k + 1];
      // Layers are applied in order, so a later one is written over an earlier one.
      for (const LayerRef& layer : n.comps[k].layers) {
        vc.file = layer.src->file;
        vc.base = layer.base;
        if (!ReadLayer(*layer.src, c, vc)) return false;
      }
    }
  }
  return true;
}

}  // namespace sm::content
