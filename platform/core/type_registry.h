#pragma once
/// The field registry: every component type declares its editor-set fields and its bindable methods once.
///
/// Cloning copies components field by field through this registry and remaps every reference that points inside the
/// cloned hierarchy; the content loader sets fields by name through it. A component declares itself with
/// SM_COMPONENT(Type, Base) and a static `Reflect(TypeBuilder<Type>&)`:
///
///   class Spinner : public Component {
///    public:
///     SM_COMPONENT(Spinner, Component)
///     float speed = 90;                 // degrees per second
///     static void Reflect(TypeBuilder<Spinner>& t) {
///       t.Field<&Spinner::speed>("speed");
///       t.Method<&Spinner::Stop>("Stop");
///     }
///   };
///
/// Supported field types: bool, int, float, std::string, Vec2/3/4, Color, Quat, enums with EnumNames<E>,
/// Ref<Object>, Ref<T> for components (Transform included), std::vector of any of these, records (structs with a
/// static Reflect(RecordBuilder<S>&)) and Event (editor-bound calls).
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class Component;
class Object;
class Transform;
struct TypeInfo;
struct FieldInfo;

/// Names of an enum's members, for content files: specialise with `static constexpr EnumItem items[] = {...}` and
/// `static constexpr bool flags = false;` (true: the enum is a bit set, written as a list of names).
struct EnumItem {
  const char* name;
  int value;
};
template <class E>
struct EnumNames;

struct EnumInfo {
  std::span<const EnumItem> items;
  bool flags = false;
  /// The member's value by name, or false when unknown.
  [[nodiscard]] bool Find(std::string_view name, int& value) const;
  [[nodiscard]] const char* NameOf(int value) const;
};

/// A constant argument for a bound call.
using EventArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

/// One editor-bound call: the method `method` of the first component of type `component` on `target`.
struct EventCall {
  Ref<Object> target;
  std::string component;
  std::string method;
  EventArg argument;
};

/// A list of editor-bound calls (a button's click event, for example).
class Event {
 public:
  std::vector<EventCall> calls;
  /// Calls every bound method in order; a call whose target is gone or unknown is skipped with a log line.
  void Invoke() const;
  /// Adds a code-side listener, called after the bound calls (not copied by cloning).
  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }

  Event() = default;
  Event(const Event& o) : calls(o.calls) {}
  Event& operator=(const Event& o) {
    calls = o.calls;
    return *this;
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

enum class ValueKind : uint8_t {
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Quat, Enum, ObjectRef, ComponentRef, List, Record, Event
};

/// What the engine knows about one value type: enough to copy, remap, parse and print it.
struct ValueOps {
  ValueKind kind;
  const char* name;
  void (*assign)(void* dst, const void* src);
  // Enum
  const EnumInfo* enumInfo = nullptr;
  int (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int) = nullptr;
  // ObjectRef / ComponentRef: the entity held, and setting it (false when of the wrong type)
  Entity* (*getRef)(const void*) = nullptr;
  bool (*setRef)(void*, Entity*) = nullptr;
  // Sets an entity known to be of the field's type (a clone's counterpart of the one held): no type check, no RTTI,
  // for remapping references on every spawn.
  void (*rebind)(void*, Entity*) = nullptr;
  const TypeInfo& (*refType)() = nullptr;  // ComponentRef only
  // List
  const ValueOps* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Record
  std::span<const FieldInfo> (*fields)() = nullptr;
  // Int only: a set of physics layers (bit k = layer k), which content may also write as layer names
  bool layerMask = false;
};

/// A named field: `ptr(owner)` is the address of the value inside its owner (a component or a record).
struct FieldInfo {
  std::string name;
  const ValueOps* ops;
  void* (*ptr)(void* owner);
};

/// A method that content may bind; `arg` is the bound constant (monostate for none).
struct MethodInfo {
  std::string name;
  bool (*call)(Component*, const EventArg& arg);  // false when the argument does not fit
  const char* argType;                            // "", "bool", "int", "float", "string", "Object"
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::unique_ptr<Component> (*create)() = nullptr;  // nullptr for abstract types
  bool (*isInstance)(const Component*) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  uint32_t hooks = 0;  // which per-frame hooks the type overrides (Hook bits)

  [[nodiscard]] const FieldInfo* FindField(std::string_view n) const;
  [[nodiscard]] const MethodInfo* FindMethod(std::string_view n) const;
  /// Walks `fields` of this type and its bases, base first.
  void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
  /// Pointer compares up the base chain: no RTTI, so component lookups can run every frame.
  [[nodiscard]] bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
};

/// Whether T declares itself with SM_COMPONENT (a subclass that does not would inherit its base's type info, and a
/// lookup by that info would match every sibling of T: such types fall back to dynamic_cast).
template <class T>
concept DeclaredComponentType = requires { typename T::DeclaredComponent; } &&
                                std::is_same_v<typename T::DeclaredComponent, std::remove_cv_t<T>>;

/// Per-frame hooks a type may override; only types that do are put on the frame's lists.
enum Hook : uint32_t {
  HOOK_UPDATE = 1, HOOK_LATE_UPDATE = 2, HOOK_FIXED_UPDATE = 4, HOOK_CONTACT = 8
};

/// All component types known by name (for content files and tools).
class TypeRegistry {
 public:
  static void Add(const TypeInfo& t);
  [[nodiscard]] static const TypeInfo* Find(std::string_view name);
  [[nodiscard]] static std::vector<const TypeInfo*> All();
  /// Registers T (and returns its info); idempotent.
  template <class T>
  static const TypeInfo& Register() {
    const TypeInfo& t = T::StaticType();
    Add(t);
    return t;
  }
};

// ---- value ops for each supported type -------------------------------------------------------------------------

template <class T, class = void>
struct ValueTraits;  // specialised below; a missing specialisation is a compile error naming the type

template <class T>
const ValueOps& OpsOf() {
  static const ValueOps ops = ValueTraits<T>::Make();
  return ops;
}

template <class T>
void AssignOp(void* d, const void* s) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}

/// The value ops of an int field that holds a set of physics layers (see TypeBuilder::LayerMaskField).
[[nodiscard]] const ValueOps& LayerMaskOps();

#define SM_SIMPLE_VALUE(Type, Kind, Name)                                         \
  template <>                                                                     \
  struct ValueTraits<Type> {                                                      \
    static ValueOps Make() { return ValueOps{ValueKind::Kind, Name, &AssignOp<Type>}; } \
  };
SM_SIMPLE_VALUE(bool, Bool, "bool")
SM_SIMPLE_VALUE(int, Int, "int")
SM_SIMPLE_VALUE(float, Float, "float")
SM_SIMPLE_VALUE(std::string, String, "string")
SM_SIMPLE_VALUE(Vec2, Vec2, "Vector2")
SM_SIMPLE_VALUE(Vec3, Vec3, "Vector3")
SM_SIMPLE_VALUE(Vec4, Vec4, "Vector4")
SM_SIMPLE_VALUE(Color, Color, "Color")
SM_SIMPLE_VALUE(Quat, Quat, "Quaternion")
SM_SIMPLE_VALUE(Event, Event, "Event")
#undef SM_SIMPLE_VALUE

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const EnumInfo& Info() {
    static const EnumInfo info{std::span<const EnumItem>(EnumNames<E>::items), EnumNames<E>::flags};
    return info;
  }
  static ValueOps Make() {
    ValueOps o{ValueKind::Enum, "enum", &AssignOp<E>};
    o.enumInfo = &Info();
    o.getInt = [](const void* p) { return int(*static_cast<const E*>(p)); };
    o.setInt = [](void* p, int v) { *static_cast<E*>(p) = E(v); };
    return o;
  }
};

template <>
struct ValueTraits<Ref<Object>> {
  static ValueOps Make();  // in type_registry.cpp (needs Object)
};

template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static ValueOps Make() {
    ValueOps o{ValueKind::ComponentRef, "component", &AssignOp<Ref<T>>};
    o.getRef = [](const void* p) -> Entity* { return static_cast<const Ref<T>*>(p)->get(); };
    o.setRef = [](void* p, Entity* e) {
      T* t = e ? dynamic_cast<T*>(e) : nullptr;
      if (e && !t) return false;
      *static_cast<Ref<T>*>(p) = Ref<T>(t);
      return true;
    };
    o.rebind = [](void* p, Entity* e) { *static_cast<Ref<T>*>(p) = Ref<T>(static_cast<T*>(e)); };
    o.refType = []() -> const TypeInfo& { return T::StaticType(); };
    return o;
  }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static ValueOps Make() {
    ValueOps o{ValueKind::List, "list", &AssignOp<std::vector<T>>};
    o.element = &OpsOf<T>();
    o.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
    o.resize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
    o.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
    return o;
  }
};

template <class S>
class RecordBuilder;

template <class S>
concept ReflectedRecord = requires(RecordBuilder<S>& b) { S::Reflect(b); };

template <class S>
struct ValueTraits<S, std::enable_if_t<ReflectedRecord<S>>> {
  static std::span<const FieldInfo> Fields() {
    static const std::vector<FieldInfo> fields = [] {
      RecordBuilder<S> b;
      S::Reflect(b);
      return std::move(b.fields);
    }();
    return fields;
  }
  static ValueOps Make() {
    ValueOps o{ValueKind::Record, "record", &AssignOp<S>};
    o.fields = &Fields;
    return o;
  }
};

template <auto M>
struct MemberPtr;
template <class C, class V, V C::*M>
struct MemberPtr<M> {
  using Class = C;
  using Value = V;
  static void* Get(void* owner) { return &(static_cast<C*>(owner)->*M); }
};

template <class S>
class RecordBuilder {
 public:
  template <auto M>
  RecordBuilder& Field(const char* name) {
    using MP = MemberPtr<M>;
    fields.push_back({name, &OpsOf<typename MP::Value>(), &MP::Get});
    return *this;
  }
  std::vector<FieldInfo> fields;
};

// ---- component type declaration ---------------------------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Declares an editor-set field; `M` is a pointer to a data member of T (or of one of its records' owners).
  template <auto M>
  TypeBuilder& Field(const char* name) {
    using MP = MemberPtr<M>;
    static_assert(std::is_base_of_v<typename MP::Class, T>, "field must be a member of the component");
    info_.fields.push_back({name, &OpsOf<typename MP::Value>(), &FieldPtr<M>});
    return *this;
  }

  /// Declares an int field holding a set of physics layers (bit k = layer k). Content may write it as a number or as
  /// a list of layer names; everything else treats it as the int it is.
  template <auto M>
  TypeBuilder& LayerMaskField(const char* name) {
    using MP = MemberPtr<M>;
    static_assert(std::is_base_of_v<typename MP::Class, T>, "field must be a member of the component");
    static_assert(std::is_same_v<typename MP::Value, int>, "a layer mask field is an int");
    info_.fields.push_back({name, &LayerMaskOps(), &FieldPtr<M>});
    return *this;
  }

  /// Declares a method that content may bind to events. Supported: void(), void(bool|int|float|std::string|Object*).
  template <auto F>
  TypeBuilder& Method(const char* name) {
    info_.methods.push_back(MakeMethod<F>(name, F));
    return *this;
  }

 private:
  template <auto M>
  static void* FieldPtr(void* owner) {
    using MP = MemberPtr<M>;
    // owner is a Component*; the member lives in T (possibly in a base).
    return &(static_cast<typename MP::Class*>(static_cast<T*>(static_cast<Component*>(owner)))->*M);
  }
  template <auto F, class C>
  static MethodInfo MakeMethod(const char* name, void (C::*)()) {
    return {name, [](Component* c, const EventArg& a) {
              if (!std::holds_alternative<std::monostate>(a)) return false;
              (static_cast<T*>(c)->*F)();
              return true;
            }, ""};
  }
  template <auto F, class C, class A>
  static MethodInfo MakeMethod(const char* name, void (C::*)(A)) {
    using Arg = std::remove_cvref_t<A>;
    return {name, [](Component* c, const EventArg& a) {
              if constexpr (std::is_same_v<Arg, Object*>) {
                if (!std::holds_alternative<Ref<Object>>(a)) return false;
                (static_cast<T*>(c)->*F)(std::get<Ref<Object>>(a).get());
              } else {
                if (!std::holds_alternative<Arg>(a)) return false;
                (static_cast<T*>(c)->*F)(std::get<Arg>(a));
              }
              return true;
            }, ArgName<Arg>()};
  }
  template <class A>
  static constexpr const char* ArgName() {
    if constexpr (std::is_same_v<A, bool>) return "bool";
    else if constexpr (std::is_same_v<A, int>) return "int";
    else if constexpr (std::is_same_v<A, float>) return "float";
    else if constexpr (std::is_same_v<A, std::string>) return "string";
    else if constexpr (std::is_same_v<A, Object*>) return "Object";
    else static_assert(sizeof(A) == 0, "unsupported bound-method argument type");
  }
  TypeInfo& info_;
};

template <class T>
uint32_t HooksOf();  // defined in component.h

/// Builds the TypeInfo of component type T once (T::Reflect is optional).
template <class T, class Base>
const TypeInfo& BuildTypeInfo(const char* name) {
  static const TypeInfo info = [name] {
    TypeInfo t;
    t.name = name;
    if constexpr (!std::is_same_v<T, Base>) t.base = &Base::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    t.hooks = HooksOf<T>();
    if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
      TypeBuilder<T> b(t);
      T::Reflect(b);
    }
    return t;
  }();
  return info;
}

}  // namespace sm

/// Declares a component type: its static type info and the virtual accessor. Use inside the class body.
#define SM_COMPONENT(Type, Base)                                                              \
 public:                                                                                      \
  using DeclaredComponent [[maybe_unused]] = Type;                                            \
  static const ::sm::TypeInfo& StaticType() { return ::sm::BuildTypeInfo<Type, Base>(#Type); } \
  const ::sm::TypeInfo& GetType() const override { return StaticType(); }
