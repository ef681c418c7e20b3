// The GL backend caches uploads by mesh address; a mesh's identity is what tells a new mesh at a freed address
// from the one that was uploaded.
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace sm {
namespace {

TEST(Mesh, ANewMeshAtAFreedAddressCopiesAndAssignmentsEachHaveTheirOwnIdentity) {
  alignas(Mesh) unsigned char storage[sizeof(Mesh)];
  Mesh* first = new (storage) Mesh();
  first->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  first->indices = {0, 1, 2};
  const uint64_t was = first->identity.value;
  std::destroy_at(first);
  Mesh* second = new (storage) Mesh();  // same address, same version 0, same index count once filled
  EXPECT_NE(second->identity.value, was);

  Mesh copy = *second;
  EXPECT_NE(copy.identity.value, second->identity.value);
  const uint64_t before = copy.identity.value;
  copy = *second;
  EXPECT_NE(copy.identity.value, before) << "assigned arrays are new contents at the same address";
  std::destroy_at(second);
}

}  // namespace
}  // namespace sm
