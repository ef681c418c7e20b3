#include "platform/render/renderer.h"

#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Field<&Renderer::materialRef>("material");
  t.Field<&Renderer::castShadows>("castShadows");
  t.Field<&Renderer::sortingOrder>("sortingOrder");
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() { return materialRef.Resolve(world()); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  materialRef.Set(std::move(m));
  ownsMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownsMaterial_) {
    auto copy = sharedMaterial()->Clone();
    // Keep the library name out of the ref: the copy is not in the library, and a clone must not look it up.
    materialRef.asset = std::move(copy);
    materialRef.name = materialRef.asset->name;
    ownsMaterial_ = true;
  }
  return materialRef.asset;
}

void Renderer::Awake() { ownsMaterial_ = false; }

void Renderer::OnEnable() { RenderScene::Of(world()).Add(this); }
void Renderer::OnDisable() { RenderScene::Of(world()).Remove(this); }

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field<&MeshRenderer::mesh>("mesh");
  t.Field<&MeshRenderer::transparent>("transparent");
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field<&SpriteRenderer::color>("color");
  t.Field<&SpriteRenderer::size>("size");
  t.Field<&SpriteRenderer::shape>("shape");
  t.Field<&SpriteRenderer::cornerRadius>("cornerRadius");
}

}  // namespace sm
