#pragma once
/// Flickers: blink a target between its normal look (off) and a highlight (on) `times` times, `duration` seconds
/// per flip, then settle off. Flicker owns the timing; ColorFlicker, CanvasFlicker, ModelFlicker and ScaleFlicker
/// say what on and off look like.
///
/// Time line from off, with d = duration and n = times: on at 0, off at d, on at 2d, ..., off at (2n − 1)·d, so
/// 2n flips ending off; `callback` runs at (2n − 1)·d. The flips may run on unscaled time (ignoreTimeScale); the
/// completion call always runs on scaled time, so with the game paused the flips end while the callback waits.
/// With times ≤ 0 nothing flips and the callback runs once, at once (an endless repeat is never started).
#include <functional>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class Renderer;
class Image;

class Flicker : public Component {
  SM_COMPONENT(Flicker, Component)
  static void Reflect(TypeBuilder<Flicker>& t);

  float duration = 0.1f;         ///< seconds between two flips
  int times = 2;                 ///< how many times the target turns on
  bool resetWhenStart = false;   ///< Blink during a flicker restarts it instead of being ignored
  bool ignoreTimeScale = false;  ///< the flips run on unscaled time
  std::function<void()> callback;  ///< run when a flicker completes or is reset (scripts set it)
  bool stateOn = false;          ///< the target shows its on look
  TweenID flickerTween;          ///< the repeating flip call
  TweenID delayTween;            ///< the completion call

  /// times × 2 − 1: the flips after the first.
  [[nodiscard]] int flickerTimes() const { return times * 2 - 1; }

  void Start() override;
  /// Starts a flicker; while one runs it is ignored, or restarted (through Reset) when resetWhenStart.
  void Blink();
  /// Cancels the flips and the completion call, shows the off look and runs `callback` (also when idle).
  void Reset();

 protected:
  /// Captures the target's normal look as the off look.
  virtual void StoreState() {}
  /// Shows the on or the off look according to stateOn.
  virtual void UpdateState() {}

 private:
  void StartFlickerTween();
  void Flip();
  void CallOnComplete();
  void Store();

  bool stored_ = false;
};

/// What a ColorFlicker changes on the material copy.
enum class ColorFlickerType : uint8_t { Color = 0, Alpha = 1, Emission = 2 };
template <>
struct EnumNames<ColorFlickerType> {
  static constexpr EnumItem items[] = {{"Color", 0}, {"Alpha", 1}, {"Emission", 2}};
  static constexpr bool flags = false;
};

/// Flickers the base colour, the base colour's alpha or the emission of the renderer's own material copy (other
/// renderers sharing the material do not flicker). An alpha flicker shows on meshes drawn transparent.
class ColorFlicker final : public Flicker {
  SM_COMPONENT(ColorFlicker, Flicker)
  static void Reflect(TypeBuilder<ColorFlicker>& t);

  static constexpr const char* BASE = "_BaseColor";
  static constexpr const char* EMISSION = "_EmissionColor";

  Ref<Renderer> mainRenderer;
  ColorFlickerType type = ColorFlickerType::Color;
  Color toColor = Color::White();       ///< on look (Color); for Alpha, replaced by the stored colour with toAlpha
  float toAlpha = 0;                    ///< on-look alpha, 0..1 (Alpha)
  Color toEmissionColor{2, 2, 2, 2};    ///< on-look emission, high dynamic range (Emission)
  Color fromColor = Color::White();     ///< the stored off look

  [[nodiscard]] bool isColorType() const { return type == ColorFlickerType::Color; }
  [[nodiscard]] bool isAlphaType() const { return type == ColorFlickerType::Alpha; }
  [[nodiscard]] bool isEmissionType() const { return type == ColorFlickerType::Emission; }
  /// toEmissionColor := the shared material's emission (an editor action).
  void ResetEmission();

 protected:
  void StoreState() override;
  void UpdateState() override;
};

/// Flickers a UI image's colour.
class CanvasFlicker final : public Flicker {
  SM_COMPONENT(CanvasFlicker, Flicker)
  static void Reflect(TypeBuilder<CanvasFlicker>& t);
  Ref<Image> mainRenderer;
  Color toColor = Color::White();
  Color fromColor = Color::White();

 protected:
  void StoreState() override;
  void UpdateState() override;
};

/// Flickers a scene object's active state: an object visible when stored is hidden while on.
class ModelFlicker final : public Flicker {
  SM_COMPONENT(ModelFlicker, Flicker)
  static void Reflect(TypeBuilder<ModelFlicker>& t);
  Ref<Object> go;
  bool isActive = false;  ///< the active state while on (the opposite of the stored one)

 protected:
  void StoreState() override;
  void UpdateState() override;
};

/// Flickers a transform's local scale between the stored scale and stored × targetScale.
class ScaleFlicker final : public Flicker {
  SM_COMPONENT(ScaleFlicker, Flicker)
  static void Reflect(TypeBuilder<ScaleFlicker>& t);
  Ref<Transform> mainRenderer;
  float targetScale = 1.2f;
  Vec3 orgScale{1, 1, 1};

 protected:
  void StoreState() override;
  void UpdateState() override;
};

}  // namespace sm
