/*
 * Connects lights and render settings to the RenderScene of their world. Each component adds
 * itself when enabled and removes itself when disabled, and Light::Main reads the resulting list.
 * The field names given in Reflect are separate strings, so renaming a member leaves them
 * unchanged.
 */
#include "platform/render/lighting.h"

#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field<&Light::color>("color");
  t.Field<&Light::intensity>("intensity");
}

Light* Light::Main(World& world) {
  const auto& l = RenderScene::Of(world).lights();
  // The front entry wins, so the order RenderScene keeps decides which light is the main one.
  return l.empty() ? nullptr : l.front();
}

void Light::OnEnable() { RenderScene::Of(world()).Add(this); }
void Light::OnDisable() { RenderScene::Of(world()).Remove(this); }

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
  t.Field<&RenderSettings::ambientSky>("ambientSky");
  t.Field<&RenderSettings::ambientGround>("ambientGround");
  t.Field<&RenderSettings::shadowPlaneHeight>("shadowPlaneHeight");
  t.Field<&RenderSettings::shadowColor>("shadowColor");
  t.Field<&RenderSettings::shadowSize>("shadowSize");
  t.Field<&RenderSettings::shadowFadeHeight>("shadowFadeHeight");
  t.Field<&RenderSettings::msaaSamples>("msaaSamples");
}

void RenderSettings::OnEnable() { RenderScene::Of(world()).Add(this); }
void RenderSettings::OnDisable() { RenderScene::Of(world()).Remove(this); }

}  // namespace sm
