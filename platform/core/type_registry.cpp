/*
 * Looks up reflected types by name and acts on component data through their descriptions. Types
 * enter a process-wide name table through TypeRegistry::Add; Event::Invoke then goes from a stored
 * component name to the type, to the component on the target, to the bound method. RemapValue
 * redirects the references in a copied value to their clones, recursing by value kind through
 * lists and records.
 */
#include "platform/core/type_registry.h"

#include <cstring>

#include "platform/core/clone_map.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace sm {

bool EnumInfo::Find(std::string_view name, int& value) const {
  for (const auto& i : items)
    if (name == i.name) {
      value = i.value;
      return true;
    }
  return false;
}

const char* EnumInfo::NameOf(int value) const {
  for (const auto& i : items)
    if (i.value == value) return i.name;
  return nullptr;
}

ValueOps ValueTraits<Ref<Object>>::Make() {
  ValueOps o{ValueKind::ObjectRef, "Object", &AssignOp<Ref<Object>>};
  o.getRef = [](const void* p) -> Entity* { return static_cast<const Ref<Object>*>(p)->get(); };
  o.setRef = [](void* p, Entity* e) {
    Object* obj = e ? dynamic_cast<Object*>(e) : nullptr;
    // An entity of another type is refused and the field keeps its old value; null passes and
    // clears it.
    if (e && !obj) return false;
    *static_cast<Ref<Object>*>(p) = Ref<Object>(obj);
    return true;
  };
  o.rebind = [](void* p, Entity* e) { *static_cast<Ref<Object>*>(p) = Ref<Object>(static_cast<Object*>(e)); };
  return o;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  // Starts at the most derived type, so its field hides a base field of the same name, while
  // ForEachField visits both.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
  if (base) base->ForEachField(f);
  for (const auto& field : fields) f(field);
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  // Built on first use, so types may register during static initialisation of other source files.
  // The transparent comparator lets Find search by string_view without making a string.
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

const ValueOps& LayerMaskOps() {
  static const ValueOps ops = [] {
    ValueOps o = OpsOf<int>();
    o.name = "layer mask";
    o.layerMask = true;
    return o;
  }();
  return ops;
}

// Keeps only the address, so `t` must outlive the table; adding the same name again replaces the
// entry.
void TypeRegistry::Add(const TypeInfo& t) { Types()[t.name] = &t; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, t] : Types()) out.push_back(t);
  return out;
}

void RemapValue(void* p, const ValueOps& ops, const CloneMap& map) {
  switch (ops.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      // The map gives the clone's counterpart of what the field holds, or that very entity: the same type either way.
      if (Entity* e = ops.getRef(p))
        if (Entity* to = map.Map(e); to != e) {
          if (ops.rebind)
            ops.rebind(p, to);
          else
            (void)ops.setRef(p, to);
        }
      break;
    case ValueKind::List:
      for (size_t i = 0, n = ops.size(p); i < n; ++i) RemapValue(ops.at(p, i), *ops.element, map);
      break;
    case ValueKind::Record:
      for (const auto& f : ops.fields()) RemapValue(f.ptr(p), *f.ops, map);
      break;
    case ValueKind::Event:
      // Both the target and an Object argument may point into the cloned hierarchy; empty
      // references are left alone.
      for (auto& call : static_cast<Event*>(p)->calls) {
        if (Object* o = call.target.get()) call.target = static_cast<Object*>(map.Map(o));
        if (auto* r = std::get_if<Ref<Object>>(&call.argument))
          if (Object* o = r->get()) *r = static_cast<Object*>(map.Map(o));
      }
      break;
    default: break;
  }
}

void Event::Invoke() const {
  for (const auto& call : calls) {
    Object* target = call.target.get();
    if (!target) {
      LogWarning("core", Str("event call ", call.component, ".", call.method, " skipped: its target is gone"));
      continue;
    }
    const TypeInfo* type = TypeRegistry::Find(call.component);
    Component* c = type ? target->GetComponent(*type) : nullptr;
    // Searched from the component's actual type, so a derived type's binding comes before one of
    // its base.
    const MethodInfo* m = c ? c->GetType().FindMethod(call.method) : nullptr;
    if (!m) {
      LogWarning("core", Str("event call ", call.component, ".", call.method, " on '", target->name,
                             "' skipped: no such component or method"));
      continue;
    }
    // No conversion takes place: an int 1 bound to a float method is refused.
    if (!m->call(c, call.argument))
      LogWarning("core", Str("event call ", call.component, ".", call.method, " skipped: argument does not fit"));
  }
  // Copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  // Runs the copy, so a listener added meanwhile waits for the next Invoke and a removed one still
  // runs this time.
  for (auto& l : listeners) l();
}

}  // namespace sm
