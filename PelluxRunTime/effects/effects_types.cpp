/*
 * Registers the component types of the effects module with the type registry, after calling the
 * register functions of the modules it builds on, so one call to RegisterEffectsTypes covers them
 * all. Nothing here discovers types by itself: a component added to the module needs its own line.
 */
#include "PelluxRunTime/effects/effects_types.h"

#include "PelluxRunTime/effects/audio.h"
#include "PelluxRunTime/effects/audio_node.h"
#include "PelluxRunTime/motion/motion_types.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/audio/audio_types.h"
#include "platform/core/core_types.h"
#include "platform/render/render_types.h"
#include "platform/rig/rig_types.h"
#include "PelluxRunTime/effects/blip.h"
#include "PelluxRunTime/effects/dolly_zoom.h"
#include "PelluxRunTime/effects/flicker.h"
#include "PelluxRunTime/effects/rising_pitch.h"
#include "PelluxRunTime/effects/scene_effect_behavior.h"
#include "PelluxRunTime/effects/screen_shake.h"
#include "PelluxRunTime/effects/shiny.h"
#include "PelluxRunTime/effects/vibrator.h"
#include "PelluxRunTime/effects/visual_focus.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterEffectsTypes() {
  RegisterRuntimeTweenTypes();
  RegisterMotionTypes();
  RegisterRigTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterCoreTypes();
  // Bases are listed ahead of the types derived from them: SceneEffectBehavior before Blip, and
  // Flicker before its four variants.
  TypeRegistry::Register<SceneEffectBehavior>();
  TypeRegistry::Register<Blip>();
  TypeRegistry::Register<VisualFocus>();
  TypeRegistry::Register<ScreenShake>();
  TypeRegistry::Register<DollyZoom>();
  TypeRegistry::Register<Flicker>();
  TypeRegistry::Register<ColorFlicker>();
  TypeRegistry::Register<CanvasFlicker>();
  TypeRegistry::Register<ModelFlicker>();
  TypeRegistry::Register<ScaleFlicker>();
  TypeRegistry::Register<ShinyShaderBase>();
  TypeRegistry::Register<ShinyShader>();
  TypeRegistry::Register<ShinyShell>();
  TypeRegistry::Register<MovingTexture>();
  // Sound and vibration.
  TypeRegistry::Register<Audio>();
  // AudioNode looks up a RisingPitch on its own object and stays silent without one, so the two
  // are used together.
  TypeRegistry::Register<AudioNode>();
  TypeRegistry::Register<RisingPitch>();
  TypeRegistry::Register<Vibrator>();
}

}  // namespace sm
