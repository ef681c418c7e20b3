#include "platform/render/tween_bridge.h"

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_hooks.h"

namespace sm {
namespace {

bool GetMaterialColor(Object& o, Color& out) {
  Renderer* r = o.GetComponent<Renderer>();
  if (!r) return false;
  // The material drawn with: the renderer's own copy once it has one, else the shared material its copy would
  // start from. Reading makes no copy; only a write gives the renderer its own.
  out = r->sharedMaterial()->color();
  return true;
}

bool SetMaterialColor(Object& o, const Color& c) {
  Renderer* r = o.GetComponent<Renderer>();
  if (!r) return false;
  r->material()->SetColor(c);
  return true;
}

void SetSpriteColor(Object& o, const Color& c) {
  if (auto* sprite = o.GetComponent<SpriteRenderer>()) sprite->color = c;
}

}  // namespace

void InstallRenderTweenHooks() {
  TweenHooks& hooks = GetTweenHooks();
  hooks.getMaterialColor = &GetMaterialColor;
  hooks.setMaterialColor = &SetMaterialColor;
  hooks.setSpriteColor = &SetSpriteColor;
}

}  // namespace sm
