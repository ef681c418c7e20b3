// A template whose root instances another (a variant, as the ball sizes are made): it carries only what differs,
// and the base's own references follow each variant, in the template and in its clones.
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm::content {
namespace {

// Loads two variants of one base template from memory and checks that each has its own overrides,
// the base's remaining values and references that stay within its own tree. Part supplies plain
// fields to override and two references to follow. The type must be registered and the files
// mounted before the templates are loaded; then every expectation is run on both the loaded
// template and a clone of it.
class Part : public Component {
  SM_COMPONENT(Part, Component)
  int size = 0;
  float radius = 1;
  // No file sets this for Three, so the variant is expected to keep this default, while Two
  // overrides it with "green".
  std::string colour = "base";
  Ref<Object> self;
  Ref<Part> child;
  static void Reflect(TypeBuilder<Part>& t) {
    t.Field<&Part::size>("size").Field<&Part::radius>("radius").Field<&Part::colour>("colour");
    t.Field<&Part::self>("self").Field<&Part::child>("child");
  }
};

TEST(TemplateVariants, CarryOnlyWhatDiffersAndTheBaseReferencesFollowEachVariant) {
  TypeRegistry::Register<Part>();
  World world{test::Headless()};
  // The base refers to its root by the path "Base", yet both variants rename that root, so the
  // reference has to lead to the object and not depend on the final name.
  MountContent(world, "mem", MemoryReader({
      {"templates/base.json", R"({"name": "Base", "components": [
          {"type": "Part", "fields": {"size": 1, "radius": 0.5, "self": "Base", "child": "Base/Contact"}}],
         "children": [{"name": "Contact", "components": [{"type": "Part", "fields": {"radius": 0.52}}]}]})"},
      {"templates/v2.json", R"({"instance": "templates/base.json", "name": "Two", "overrides": {
          "": {"Part": {"size": 2, "colour": "green"}}, "Contact": {"Part": {"radius": 0.6}}}})"},
      {"templates/v3.json", R"({"instance": "templates/base.json", "name": "Three", "overrides": {
          "": {"Part": {"size": 3}}}})"},
  }));
  auto two = LoadTemplate(world, "mem", "templates/v2.json");
  auto three = LoadTemplate(world, "mem", "templates/v3.json");
  ASSERT_TRUE(two.ok()) << two.error();
  ASSERT_TRUE(three.ok()) << three.error();
  // Sharing a base must not mean sharing objects: each variant gets its own root.
  ASSERT_NE(two.value(), three.value());

  struct Want {
    Object* root;
    const char* name;
    int size;
    const char* colour;
    float contact;
  } wants[] = {{two.value(), "Two", 2, "green", 0.6f}, {three.value(), "Three", 3, "base", 0.52f}};
  for (const Want& w : wants) {
    // The clone is made from the template just loaded, so a reference still pointing into the
    // template would pass for the first object and fail for the second.
    for (Object* o : {w.root, world.Instantiate(*w.root)}) {
      SCOPED_TRACE(w.name);
      EXPECT_EQ(o->name, w.name);
      const Part* p = o->GetComponent<Part>();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->size, w.size);
      EXPECT_EQ(p->colour, w.colour);
      EXPECT_EQ(p->radius, 0.5f) << "not overridden: the base's";
      EXPECT_EQ(p->self.get(), o) << "the base's reference to its root names this variant's root";
      ASSERT_NE(p->child.get(), nullptr);
      // The Contact part must hang directly under the object being checked, not under the base or
      // the other copy.
      EXPECT_EQ(p->child->gameObject()->transform()->parent(), o->transform());
      EXPECT_EQ(p->child->radius, w.contact);
    }
  }
}

}  // namespace
}  // namespace sm::content
