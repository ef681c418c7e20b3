/*
 * Declares component, record and enum types and registers the components, so content files can
 * create them by name, set their fields and bind calls to their methods. Each Reflect hands
 * members to a builder under the names content uses, and the EnumNames specialisations do the same
 * for enum values. Probe and Kitchen store what bound calls delivered, and Recorder writes its
 * lifecycle hooks to a log, so tests can read the results back. RegisterTestTypes has to run
 * before a file that names these types is loaded.
 */
#pragma once
// Small component types that exercise every kind of field content can set (shared by the tests and the fuzz target).
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace sm::content_test {

enum class Mood { Calm, Angry, Sleepy };
enum class Axes { None = 0, X = 2, Y = 4, Z = 8 };

}  // namespace sm::content_test

// Both specialisations stand between the enums and Kitchen, because they must be declared before
// Kitchen's Reflect makes the compiler need them.
template <>
struct sm::EnumNames<sm::content_test::Mood> {
  static constexpr EnumItem items[] = {{"Calm", 0}, {"Angry", 1}, {"Sleepy", 2}};
  static constexpr bool flags = false;
};
template <>
struct sm::EnumNames<sm::content_test::Axes> {
  // The values repeat the enum's bits by hand and have to match them; X and Z together are 2 + 8 =
  // 10. An error lists the members in this order.
  static constexpr EnumItem items[] = {{"None", 0}, {"X", 2}, {"Y", 4}, {"Z", 8}};
  // Marks the values as combinable, so content can give a list such as ["X", "Z"], whose elements
  // are checked one by one.
  static constexpr bool flags = true;
};

namespace sm::content_test {

struct Stats {
  int hp = 10;
  float speed = 1.5f;
  std::vector<std::string> notes;
  Ref<Object> owner;
  // An unknown key in this record is answered with these names in this order: hp, speed, notes,
  // owner.
  static void Reflect(RecordBuilder<Stats>& r) {
    r.Field<&Stats::hp>("hp").Field<&Stats::speed>("speed").Field<&Stats::notes>("notes").Field<&Stats::owner>(
        "owner");
  }
};

/// A target for component references and bound calls.
class Probe : public Component {
  SM_COMPONENT(Probe, Component)
  int id = 0;
  int pings = 0;
  void Ping() { ++pings; }
  static void Reflect(TypeBuilder<Probe>& t) {
    t.Field<&Probe::id>("id");
    t.Method<&Probe::Ping>("Ping");
  }
};

/// Derived from Probe: a Ref<Probe> field may mean either, so "component" narrows.
class LoudProbe : public Probe {
  SM_COMPONENT(LoudProbe, Probe)
  float volume = 1;
  static void Reflect(TypeBuilder<LoudProbe>& t) { t.Field<&LoudProbe::volume>("volume"); }
};

/// Abstract: registered, but content cannot create it.
class Shape : public Component {
  SM_COMPONENT(Shape, Component)
  virtual float Area() const = 0;
};

/// One field of every kind, and bound methods of every argument kind.
class Kitchen : public Component {
  SM_COMPONENT(Kitchen, Component)
  bool flag = false;
  int count = 7;
  float speed = 2.5f;
  std::string label = "none";
  Vec2 v2{1, 2};
  Vec3 v3{0, 0, 0};
  Vec4 v4{0, 0, 0, 0};
  Color tint = Color::White();
  Quat turn{1, 0, 0, 0};
  Mood mood = Mood::Calm;
  Axes axes = Axes::None;
  Ref<Object> target;
  Ref<Transform> anchor;
  Ref<Probe> probe;
  Ref<Component> any;
  std::vector<float> weights;
  std::vector<Ref<Object>> targets;
  Stats stats;
  std::vector<Stats> waves;
  Event onHit;

  // What bound calls delivered.
  int gotInt = 0;
  float gotFloat = 0;
  bool gotBool = false;
  std::string gotString;
  Object* gotObject = nullptr;
  int calls = 0;
  void Poke() { ++calls; }
  void TakeInt(int v) { gotInt = v; }
  void TakeFloat(float v) { gotFloat = v; }
  void TakeBool(bool v) { gotBool = v; }
  void TakeString(std::string v) { gotString = std::move(v); }
  void TakeObject(Object* o) { gotObject = o; }

  // The order of these calls is the order in which the unknown field message lists Kitchen's
  // fields, so moving or adding one changes the text that test expects. The got members and calls
  // are not registered, which keeps content from setting them.
  static void Reflect(TypeBuilder<Kitchen>& t) {
    t.Field<&Kitchen::flag>("flag").Field<&Kitchen::count>("count").Field<&Kitchen::speed>("speed");
    t.Field<&Kitchen::label>("label").Field<&Kitchen::v2>("v2").Field<&Kitchen::v3>("v3").Field<&Kitchen::v4>("v4");
    t.Field<&Kitchen::tint>("tint").Field<&Kitchen::turn>("turn").Field<&Kitchen::mood>("mood");
    t.Field<&Kitchen::axes>("axes").Field<&Kitchen::target>("target").Field<&Kitchen::anchor>("anchor");
    t.Field<&Kitchen::probe>("probe").Field<&Kitchen::any>("any").Field<&Kitchen::weights>("weights");
    t.Field<&Kitchen::targets>("targets").Field<&Kitchen::stats>("stats").Field<&Kitchen::waves>("waves");
    t.Field<&Kitchen::onHit>("onHit");
    // The parameter type decides which argument a bound call may carry: Poke refuses any, and
    // TakeInt refuses the string "3". The unknown method message lists the methods in this order.
    t.Method<&Kitchen::Poke>("Poke").Method<&Kitchen::TakeInt>("TakeInt").Method<&Kitchen::TakeFloat>("TakeFloat");
    t.Method<&Kitchen::TakeBool>("TakeBool").Method<&Kitchen::TakeString>("TakeString");
    t.Method<&Kitchen::TakeObject>("TakeObject");
  }
};

/// Records its hooks in a shared log, with what its fields held at Awake.
class Recorder : public Component {
  SM_COMPONENT(Recorder, Component)
  std::string label;
  Ref<Object> peer;
  // Borrowed from the test and shared by all Recorders. While it is null the hooks record nothing,
  // and it must be cleared before the vector it points to is destroyed.
  static inline std::vector<std::string>* log = nullptr;
  void Awake() override {
    // With label "a" and a peer named "b" this logs "a.Awake(peer b)", and with no peer just
    // "a.Awake".
    if (log) log->push_back(label + ".Awake" + (peer ? "(peer " + peer->name + ")" : ""));
  }
  void OnEnable() override {
    if (log) log->push_back(label + ".OnEnable");
  }
  void Start() override {
    if (log) log->push_back(label + ".Start");
  }
  static void Reflect(TypeBuilder<Recorder>& t) { t.Field<&Recorder::label>("label").Field<&Recorder::peer>("peer"); }
};

inline void RegisterTestTypes() {
  TypeRegistry::Register<Probe>();
  TypeRegistry::Register<LoudProbe>();
  // Registered although it is abstract, so that content naming it is told it cannot be created
  // rather than that the type is unknown.
  TypeRegistry::Register<Shape>();
  TypeRegistry::Register<Kitchen>();
  TypeRegistry::Register<Recorder>();
}

}  // namespace sm::content_test
