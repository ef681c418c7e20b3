// Every way a content file can be wrong, with the exact message the load must give.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "platform/content/library.h"
#include "tests/platform/content/test_types.h"

namespace sm::content {
namespace {

// Feeds one faulty piece of content per case to a Library and demands the exact error text, so
// wording, JSON path and file name are all pinned. A Case flows from the list at the bottom
// through GetParam into the single test, which lays its scene over CommonFiles, loads
// scenes/s.json from memory and compares the error. The Objects and Kitchen builders supply the
// correct text around the faulty part in the cases that use them. The component types must be
// registered before the first load; beyond that registry the cases share nothing that changes,
// since each builds its own file map and Library.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores, which is what googletest accepts there.
  const char* name;
  std::string scene;  // content of scenes/s.json (absent when empty)
  // Two ways of counting meet here. JSON paths count from 0, so the text "3" in [1, 2, "3", 4] is
  // v4[2], while syntax errors count columns from 1: in {"objects": [} the stray brace is the
  // fourteenth character, hence column 14.
  std::string error;  // the exact message
  // The default lets a case stop after its error text.
  std::map<std::string, std::string> extra = {};
};
// googletest finds this through the type's namespace when it prints a parameter. Without it a
// failing case would be shown as a dump of the struct's bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Files every case can use.
std::map<std::string, std::string> CommonFiles() {
  // The layer names sit at their numbers: Default is 0, Water 4 and Balls 8, with empty strings
  // for the unnamed layers in between. probe.json gives the override cases a root with a Probe and
  // a child Inner with only a Kitchen, so a Probe override on Inner must fail while a Kitchen one
  // gets as far as its value. a.json and b.json instance each other to form a cycle, and bad.json
  // puts a string into an integer field. These faulty files are present in every case, so a load
  // must complain about them only when the scene leads to them.
  return {
      {"physics.json", R"({"layers": ["Default", "", "", "", "Water", "", "", "", "Balls"]})"},
      {"templates/probe.json", R"({"name": "P", "components": [{"type": "Probe"}],
          "children": [{"name": "Inner", "components": [{"type": "Kitchen"}]}]})"},
      {"templates/a.json", R"({"instance": "templates/b.json"})"},
      {"templates/b.json", R"({"name": "B", "children": [{"instance": "templates/a.json"}]})"},
      {"templates/bad.json", R"({"name": "Bad", "components": [{"type": "Kitchen", "fields": {"count": "x"}}]})"},
      {"scenes/other.json", R"({"objects": []})"},
  };
}

// Joins text without checking or escaping it, so a fault in the argument reaches the parser
// unchanged. The first object passed is $.objects[0] in the messages, and the caller writes the
// commas between several.
std::string Objects(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// Wraps the fields in one object named K holding one Kitchen, which is why these cases report
// paths that begin with $.objects[0].components[0].fields. The argument "count": 3.5, for example,
// ends up as "fields": {"count": 3.5} in that component. The name matters too: cases use "K" to
// refer back to this same object, whose components are Transform and Kitchen.
std::string Kitchen(const std::string& fields, const std::string& more = "") {
  // The extra text lands after K's closing brace but still inside the list, so it has to begin
  // with a comma. In ref_ambiguous it adds two root objects named Twin at indexes 1 and 2, and K
  // stays at index 0.
  return Objects(R"({"name": "K", "components": [{"type": "Kitchen", "fields": {)" + fields + "}}]}" + more);
}

class Malformed : public ::testing::TestWithParam<Case> {
 protected:
  // googletest runs this once before the first case. Unregistered, Kitchen would be rejected as an
  // unknown component type, and the value cases would never reach the field they are about.
  static void SetUpTestSuite() { content_test::RegisterTestTypes(); }
};

TEST_P(Malformed, IsRejectedWithItsMessage) {
  const Case& c = GetParam();
  // A fresh map for each case, so files that one case adds cannot reach the next.
  auto files = CommonFiles();
  // Leaving the key out, rather than storing an empty text, is what makes missing_file ask for a
  // file that does not exist.
  if (!c.scene.empty()) files["scenes/s.json"] = c.scene;
  // Assignment replaces an entry of the same name, so a case can swap a common file, or even the
  // scene, for its own.
  for (const auto& [k, v] : c.extra) files[k] = v;
  // The first argument is the folder name shown in front of files in the messages. The map's keys
  // go without it, so scenes/s.json is reported as content/scenes/s.json.
  Library lib("content", MemoryReader(files));
  auto r = lib.Load("scenes/s.json", FileRole::Scene);
  // Ends the test if the load succeeded, as there would be no error to compare below.
  ASSERT_FALSE(r.ok());
  // Compares the whole text, so a change to a shared phrase, such as the integer range or a list
  // of known names, has to be carried into each case that quotes it.
  EXPECT_EQ(r.error(), c.error);
  // Nothing of a failed load is kept: a good file loads afterwards without the bad one's leftovers.
  EXPECT_EQ(lib.Find("scenes/s.json"), nullptr);
}

// Prefix for errors located in the scene itself. Cases whose fault sits in another file begin with
// that file's name instead: template_values starts with content/templates/bad.json and ends by
// telling which file referred to it. In template_cycle the places run from the innermost outwards:
// b.json's child, then a.json's root, then the scene's object.
const std::string P = "content/scenes/s.json: ";

// The lambda turns each name into a test such as
// Content/Malformed.IsRejectedWithItsMessage/int_range. The numbers are chosen against limits:
// 3000000000 is above the int maximum 2147483647, 1e39 is above the largest float, about 3.4e38,
// and 70 nested arrays pass the 64 levels allowed. LoudProbe derives from Probe, so object Two has
// 2 components of type Probe. K has one Kitchen, so index 1 is already too high. A missing path
// names the missing parent too: nothing at 'Canvas' for Canvas/Panel/Card, but no such hint for
// K/Arm, because K exists.
INSTANTIATE_TEST_SUITE_P(
    Content, Malformed,
    ::testing::Values(
        // Files and JSON.
        Case{"missing_file", "", "content/scenes/s.json: no such file"},
        Case{"bad_json", R"({"objects": [})",
             P + "line 1, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        Case{"duplicate_key", Objects(R"({"name": "A", "tag": "x", "name": "B"})"),
             P + "$.objects[0]: the key \"name\" appears twice"},
        Case{"too_deep", std::string(70, '[') + std::string(70, ']'), P + "$" + std::string("") +
             "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
             "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: "
             "nested deeper than 64 levels"},
        Case{"not_a_scene", "[1, 2]", P + "$: expected a scene: an object {\"objects\": [...]}, got an array"},
        Case{"unknown_top_key", R"({"objects": [], "lights": 3})",
             P + "$: unknown key \"lights\"; expected a scene: an object {\"objects\": [...]}"},
        // Objects.
        Case{"no_name", Objects(R"({"tag": "x"})"), P + "$.objects[0]: missing \"name\""},
        Case{"unknown_object_key", Objects(R"({"name": "A", "colour": 3})"),
             P + "$.objects[0]: unknown key \"colour\" (an object has name, tag, layer, active, transform, components, "
                 "children, instance, overrides)"},
        Case{"name_not_string", Objects(R"({"name": 5})"),
             P + "$.objects[0].name: expected a string, got the number 5"},
        Case{"unknown_layer", Objects(R"({"name": "A", "layer": "Lava"})"),
             P + "$.objects[0].layer: unknown layer 'Lava' (known: Default, Balls, Water, or a number 0..31)"},
        Case{"layer_range", Objects(R"({"name": "A", "layer": 32})"),
             P + "$.objects[0].layer: expected a layer name or a number 0..31, got the number 32"},
        Case{"bad_position", Objects(R"({"name": "A", "transform": {"position": [1, 2]}})"),
             P + "$.objects[0].transform.position: expected an array of 3 numbers [x, y, z], got an array"},
        Case{"zero_quaternion", Objects(R"({"name": "A", "transform": {"rotation": {"x": 0, "y": 0, "z": 0, "w": 0}}})"),
             P + "$.objects[0].transform.rotation: the quaternion has no usable length"},
        Case{"overrides_without_instance", Objects(R"({"name": "A", "overrides": {}})"),
             P + "$.objects[0].overrides: \"overrides\" belong to an instance (add \"instance\": template file)"},
        // Components.
        Case{"unknown_component", Objects(R"({"name": "A", "components": [{"type": "Kitchn"}]})"),
             P + "$.objects[0].components[0].type: unknown component type 'Kitchn'"},
        Case{"transform_component", Objects(R"({"name": "A", "components": [{"type": "Transform"}]})"),
             P + "$.objects[0].components[0].type: every object has its Transform already; set it with the object's "
                 "\"transform\""},
        Case{"abstract_component", Objects(R"({"name": "A", "components": [{"type": "Shape"}]})"),
             P + "$.objects[0].components[0].type: the component type Shape cannot be created (it is abstract)"},
        Case{"unknown_field", Kitchen(R"("sped": 1)"),
             P + "$.objects[0].components[0].fields.sped: unknown field 'sped' of Kitchen (its fields: flag, count, "
                 "speed, label, v2, v3, v4, tint, turn, mood, axes, target, anchor, probe, any, weights, targets, "
                 "stats, waves, onHit)"},
        // Values of every kind.
        Case{"bool", Kitchen(R"("flag": "yes")"),
             P + "$.objects[0].components[0].fields.flag: expected true or false, got a string (\"yes\")"},
        Case{"int_fraction", Kitchen(R"("count": 3.5)"),
             P + "$.objects[0].components[0].fields.count: expected an integer in -2147483648..2147483647, got the "
                 "number 3.5"},
        Case{"int_range", Kitchen(R"("count": 3000000000)"),
             P + "$.objects[0].components[0].fields.count: expected an integer in -2147483648..2147483647, got the "
                 "number 3000000000"},
        Case{"float_range", Kitchen(R"("speed": 1e39)"),
             P + "$.objects[0].components[0].fields.speed: expected a number within the range of a float, got the "
                 "number 1e+39"},
        Case{"string", Kitchen(R"("label": 4)"),
             P + "$.objects[0].components[0].fields.label: expected a string, got the number 4"},
        Case{"vector_element", Kitchen(R"("v4": [1, 2, "3", 4])"),
             P + "$.objects[0].components[0].fields.v4[2]: expected a number, got a string (\"3\")"},
        Case{"colour_hex", Kitchen(R"("tint": "#12345")"),
             P + "$.objects[0].components[0].fields.tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got a "
                 "string (\"#12345\")"},
        Case{"rotation", Kitchen(R"("turn": 90)"),
             P + "$.objects[0].components[0].fields.turn: expected a rotation: Euler degrees [x, y, z] or a quaternion "
                 "{\"x\", \"y\", \"z\", \"w\"}, got the number 90"},
        Case{"enum_member", Kitchen(R"("mood": "Happy")"),
             P + "$.objects[0].components[0].fields.mood: unknown member \"Happy\"; expected one of Calm, "
                 "Angry, Sleepy"},
        Case{"flags_member", Kitchen(R"("axes": ["X", "W"])"),
             P + "$.objects[0].components[0].fields.axes[1]: unknown member \"W\"; expected one of None, "
                 "X, Y, Z"},
        Case{"list", Kitchen(R"("weights": [1, true])"),
             P + "$.objects[0].components[0].fields.weights[1]: expected a number within the range of a float, got "
                 "true"},
        Case{"record_field", Kitchen(R"("stats": {"hp": 3, "mana": 2})"),
             P + "$.objects[0].components[0].fields.stats.mana: unknown field 'mana' (the record has hp, speed, notes, "
                 "owner)"},
        // References.
        Case{"ref_missing", Kitchen(R"("target": "K/Arm")"),
             P + "$.objects[0].components[0].fields.target: no object at path 'K/Arm'"},
        Case{"ref_missing_prefix", Kitchen(R"("target": "Canvas/Panel/Card")"),
             P + "$.objects[0].components[0].fields.target: no object at path 'Canvas/Panel/Card' (nothing at "
                 "'Canvas')"},
        Case{"ref_ambiguous", Kitchen(R"("target": "Twin")", R"(, {"name": "Twin"}, {"name": "Twin"})"),
             P + "$.objects[0].components[0].fields.target: the path 'Twin' names 2 objects; a reference needs "
                 "exactly one"},
        Case{"ref_empty", Kitchen(R"("target": "")"),
             P + "$.objects[0].components[0].fields.target: an object path cannot be empty (use null for none)"},
        Case{"ref_form", Kitchen(R"("target": 3)"),
             P + "$.objects[0].components[0].fields.target: expected an object path, {\"template\": file} or null, "
                 "got the number 3"},
        Case{"component_missing", Kitchen(R"("probe": "K")"),
             P + "$.objects[0].components[0].fields.probe: the object 'K' has no component of type Probe (it has "
                 "Transform, Kitchen)"},
        Case{"component_ambiguous",
             Kitchen(R"("probe": "Two")",
                     R"(, {"name": "Two", "components": [{"type": "Probe"}, {"type": "LoudProbe"}]})"),
             P + "$.objects[0].components[0].fields.probe: the object 'Two' has 2 components of type Probe (Probe, "
                 "LoudProbe); name one with \"component\" and, for equal types, \"index\""},
        Case{"component_not_subtype", Kitchen(R"("probe": {"object": "K", "component": "Kitchen"})"),
             P + "$.objects[0].components[0].fields.probe: the object 'K' names component type Kitchen, which is not "
                 "a Probe"},
        Case{"component_index", Kitchen(R"("any": {"object": "K", "component": "Kitchen", "index": 1})"),
             P + "$.objects[0].components[0].fields.any: the object 'K' has 1 component(s) of type Kitchen, so no "
                 "index 1"},
        // Templates.
        Case{"instance_missing", Objects(R"({"instance": "templates/nope.json"})"),
             "content/templates/nope.json: no such file (instanced at content/scenes/s.json: $.objects[0].instance)"},
        Case{"template_cycle", Objects(R"({"instance": "templates/a.json"})"),
             "template cycle: content/templates/a.json -> content/templates/b.json -> content/templates/a.json "
             "(instanced at content/templates/b.json: $.children[0].instance) (instanced at content/templates/a.json: "
             "$.instance) (instanced at content/scenes/s.json: $.objects[0].instance)"},
        Case{"template_ref_missing", Kitchen(R"("target": {"template": "templates/gone.json"})"),
             P + "$.objects[0].components[0].fields.target.template: content/templates/gone.json: no such file"},
        Case{"template_is_scene", Kitchen(R"("target": {"template": "scenes/other.json"})"),
             P + "$.objects[0].components[0].fields.target.template: content/scenes/other.json: $: this is a scene "
                 "file ({\"objects\": [...]}); a template file holds one object"},
        Case{"template_values", Kitchen(R"("target": {"template": "templates/bad.json"})"),
             "content/templates/bad.json: $.components[0].fields.count: expected an integer in "
             "-2147483648..2147483647, got a string (\"x\") (referred to by content/scenes/s.json)"},
        Case{"unsafe_path", Objects(R"({"instance": "../secrets.json"})"),
             P + "$.objects[0].instance: the file name '../secrets.json' must stay inside the content folder (no "
                 "\"..\")"},
        Case{"absolute_path", Objects(R"({"instance": "/etc/passwd"})"),
             P + "$.objects[0].instance: the file name '/etc/passwd' must be relative to the content folder"},
        Case{"override_path", Objects(R"({"instance": "templates/probe.json", "overrides": {"Outer": {}}})"),
             P + "$.objects[0].overrides.Outer: the template content/templates/probe.json has no object at 'Outer' "
                 "(below its root)"},
        Case{"override_component", Objects(R"({"instance": "templates/probe.json", "overrides": {"Inner": {"Probe": {}}}})"),
             P + "$.objects[0].overrides.Inner.Probe: the object 'Inner' has no component of type Probe (it has "
                 "Kitchen)"},
        Case{"override_rename", Objects(R"({"instance": "templates/probe.json", "overrides": {"": {"name": "X"}}})"),
             P + "$.objects[0].overrides[\"\"].name: an override cannot change \"name\"; it sets values of the "
                 "template's objects"},
        Case{"override_value", Objects(R"({"instance": "templates/probe.json",
                                           "overrides": {"Inner": {"Kitchen": {"count": false}}}})"),
             P + "$.objects[0].overrides.Inner.Kitchen.count: expected an integer in -2147483648..2147483647, got "
                 "false"},
        // Bound events.
        Case{"event_form", Kitchen(R"("onHit": {"object": "K"})"),
             P + "$.objects[0].components[0].fields.onHit: expected a list of calls [{\"object\", \"component\", "
                 "\"method\"}], got an object"},
        Case{"event_component", Kitchen(R"("onHit": [{"object": "K", "component": "Probe", "method": "Ping"}])"),
             P + "$.objects[0].components[0].fields.onHit[0].component: the object 'K' has no component of type Probe "
                 "(it has Transform, Kitchen)"},
        Case{"event_method", Kitchen(R"("onHit": [{"object": "K", "component": "Kitchen", "method": "Pokee"}])"),
             P + "$.objects[0].components[0].fields.onHit[0].method: Kitchen has no bindable method 'Pokee' (it has "
                 "Poke, TakeInt, TakeFloat, TakeBool, TakeString, TakeObject)"},
        Case{"event_argument_type",
             Kitchen(R"("onHit": [{"object": "K", "component": "Kitchen", "method": "TakeInt", "argument": "3"}])"),
             P + "$.objects[0].components[0].fields.onHit[0].argument: expected an integer in "
                 "-2147483648..2147483647, got a string (\"3\")"},
        Case{"event_argument_missing", Kitchen(R"("onHit": [{"object": "K", "component": "Kitchen", "method": "TakeBool"}])"),
             P + "$.objects[0].components[0].fields.onHit[0]: the method TakeBool needs a bool argument"},
        Case{"event_argument_extra",
             Kitchen(R"("onHit": [{"object": "K", "component": "Kitchen", "method": "Poke", "argument": 1}])"),
             P + "$.objects[0].components[0].fields.onHit[0].argument: the method Poke takes no argument"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sm::content
