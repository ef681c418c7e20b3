#include "platform/render/renderer.h"

#include <algorithm>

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
    const std::shared_ptr<Material>& shared = sharedMaterial();
    // A renderer reused from the world's pool (or given a shared material again) refills its earlier copy when
    // only it still holds that copy: no allocation.
    if (ownCopy_ && ownCopy_.use_count() == 1 && ownCopy_ != shared)
      shared->CloneInto(*ownCopy_);
    else
      ownCopy_ = shared->Clone();
    // Keep the library name out of the ref: the copy is not in the library, and a clone must not look it up.
    materialRef.asset = ownCopy_;
    materialRef.name = ownCopy_->name;
    ownsMaterial_ = true;
  }
  return materialRef.asset;
}

void Renderer::Awake() { ownsMaterial_ = false; }

void Renderer::Preallocate() {
  if (ownCopy_ || ownsMaterial_) return;
  const std::shared_ptr<Material>& shared = sharedMaterial();
  ownCopy_ = shared->Clone();
  // A blend (TweenExtSystem::TweenMaterial) may bring the properties of a second material.
  ownCopy_->ReserveProperties(std::max<size_t>(8, 2 * shared->properties().size()));
  // material() names the ref after the copy; the field keeps this room when a spawn resets it.
  materialRef.name.reserve(ownCopy_->name.size());
}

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
