/*
 * Fills the type registry with the render module's components, after the core, input and tween
 * types, and then installs the tween hooks. A new component type of this module needs its own line
 * here and the include that defines it.
 */
#include "platform/render/render_types.h"

#include "platform/core/core_types.h"
#include "platform/input/input_types.h"
#include "platform/tween/tween_types.h"
#include "platform/core/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/render/text.h"
#include "platform/render/tween_bridge.h"
#include "platform/render/ui/button.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/canvas_group.h"
#include "platform/render/ui/event_system.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/joystick_graphic.h"
#include "platform/render/ui/shape_image.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

// No flag guards against a second call, which runs every line again; being idempotent therefore
// rests on each called function accepting a repeat.
void RegisterRenderTypes() {
  RegisterCoreTypes();
  RegisterInputTypes();
  RegisterTweenTypes();
  // Bases come before the classes derived from them, here and for ShapeRenderer below. The shared
  // fields (material, castShadows, sortingOrder) are described in Renderer::Reflect alone;
  // MeshRenderer and SpriteRenderer list just what they add.
  TypeRegistry::Register<Renderer>();
  TypeRegistry::Register<MeshRenderer>();
  TypeRegistry::Register<SpriteRenderer>();
  TypeRegistry::Register<SoftMeshRenderer>();
  TypeRegistry::Register<Camera>();
  TypeRegistry::Register<Light>();
  TypeRegistry::Register<RenderSettings>();
  TypeRegistry::Register<LineRenderer>();
  TypeRegistry::Register<ParticleSystem>();
  TypeRegistry::Register<ShapeRenderer>();
  TypeRegistry::Register<LineShape>();
  TypeRegistry::Register<DiscShape>();
  TypeRegistry::Register<RectangleShape>();
  TypeRegistry::Register<SphereShape>();
  TypeRegistry::Register<TorusShape>();
  TypeRegistry::Register<ConeShape>();
  TypeRegistry::Register<Graphic>();
  TypeRegistry::Register<Image>();
  TypeRegistry::Register<Text>();
  TypeRegistry::Register<JoystickGraphic>();
  TypeRegistry::Register<ShapeImageBase>();
  TypeRegistry::Register<ShapeImage>();
  TypeRegistry::Register<BasicShapeImage>();
  TypeRegistry::Register<RectTransform>();
  TypeRegistry::Register<Canvas>();
  TypeRegistry::Register<CanvasScaler>();
  TypeRegistry::Register<CanvasGroup>();
  TypeRegistry::Register<Button>();
  TypeRegistry::Register<EventSystem>();
  // Not a type registration: this connects the tween engine to the render components, and runs
  // once all the types above are registered.
  InstallRenderTweenHooks();
}

}  // namespace sm
