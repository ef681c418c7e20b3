#pragma once
/// Shiny shader controllers: animate the properties of a shine material (render/shine.h) on the renderer's own
/// material copy. ShinyShader sweeps a band across its object and closes it in a blink, hiding the object when
/// done; ShinyShell slides the highlight texture across at intervals; MovingTexture scrolls a texture for ever.
///
/// With the defaults, ShinyAndBlink runs: sweep 0 to 0.3 s (hidden at 0.3 s); blink shown at 0.44 s, edges held
/// at 0 and 1 until 0.58 s, meeting at 0.5 by 1.03 s, hidden then. `timeScale` divides every duration and delay
/// of the sweep and the blink; a value ≤ 0 is refused (one log line) and the last valid one kept, so no duration
/// ever becomes infinite.
#include <memory>
#include <string>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Renderer;
class Material;

class ShinyShaderBase : public Component {
  SM_COMPONENT(ShinyShaderBase, Component)
  static void Reflect(TypeBuilder<ShinyShaderBase>& t);

  static constexpr const char* EDGE_1 = "EDGE_1";
  static constexpr const char* EDGE_2 = "EDGE_2";
  static constexpr const char* TEXTURE_OFFSET = "TEXTURE_OFFSET";
  static constexpr const char* TEXTURE_ROTATION = "TEXTURE_ROTATION";
  static constexpr const char* MAIN_COLOR = "MAIN_COLOR";
  static constexpr float blinkMidPos = 0.5f;  ///< where the edges meet in the blink

  float timeScale = 1;           ///< speed factor (> 0); set it through SetTimeScale to be told of a refusal
  bool advance = false;          ///< editor switch showing the three timings below
  float shinyDuration = 0.3f;    ///< seconds of the sweep (0.0001..5 in the editor)
  float blinkDuration = 0.45f;   ///< seconds of the closing blink
  float contrastDelay = 0.14f;   ///< pause before the blink, seconds
  Ref<Renderer> mainRenderer;    ///< the renderer on this object (set at creation)
  std::shared_ptr<Material> mainMat;  ///< its own material copy (set at creation)
  TweenID edgeATween;            ///< tween of edgeStart
  TweenID edgeBTween;            ///< tween of edgeEnd

  void Awake() override;

  /// 1 / timeScale. A timeScale ≤ 0 (or not a number) found here is put back to the last valid one, logged once.
  [[nodiscard]] float _timeScale();
  /// timeScale := v when v > 0; otherwise refused with one log line and the value kept.
  void SetTimeScale(float v);

  [[nodiscard]] float edgeStart() const;
  void SetEdgeStart(float v);
  [[nodiscard]] float edgeEnd() const;
  void SetEdgeEnd(float v);
  [[nodiscard]] float texOffset() const;
  void SetTexOffset(float v);
  [[nodiscard]] float texRotation() const;
  void SetTexRotation(float v);
  [[nodiscard]] Color mainColor() const;
  void SetMainColor(Color c);

  /// edgeStart := startV now, then a value tween to endV (0.5 s until the caller sets another) that hides the
  /// object when it completes; held in edgeATween.
  TweenDescr EdgeStart(float startV, float endV);
  /// The same for edgeEnd, held in edgeBTween.
  TweenDescr EdgeEnd(float startV, float endV);
  /// Deactivates this object.
  void Hide();

 protected:
  /// Activates this object.
  void Show();

 private:
  float lastValidTimeScale_ = 1;
};

class ShinyShader final : public ShinyShaderBase {
  SM_COMPONENT(ShinyShader, ShinyShaderBase)
  static void Reflect(TypeBuilder<ShinyShader>& t);

  void Start() override;
  /// The sweep: both edges 0 → 1 over shinyDuration, the first easing in, the second out (a band opens, crosses
  /// and closes at 1).
  void Shine();
  /// The blink: edges at 0 and 1 at once, held for contrastDelay, then both rush to the middle over
  /// blinkDuration.
  void Blink();
  /// Shine, then Blink after shinyDuration + contrastDelay.
  void ShinyAndBlink();
};

class ShinyShell final : public ShinyShaderBase {
  SM_COMPONENT(ShinyShell, ShinyShaderBase)
  static void Reflect(TypeBuilder<ShinyShell>& t);

  float offsetStart = -0.17f;  ///< texture offset at the start of a shine
  float offsetEnd = 0.18f;     ///< texture offset at the end
  float duration = 0.4f;       ///< seconds of one shine
  bool autoShine = false;      ///< shine by itself every shineDelay seconds
  float shineDelay = 4;        ///< seconds

  void Start() override;
  /// Shows the object and slides the texture offset from offsetStart to offsetEnd (ease-in-out-sine); the
  /// object stays shown.
  void Shine();
};

/// Scrolls a texture of the renderer's own material copy by `offset` per second of game time, each physics step.
class MovingTexture final : public Component {
  SM_COMPONENT(MovingTexture, Component)
  static void Reflect(TypeBuilder<MovingTexture>& t);

  Ref<Renderer> mainRenderer;
  std::string textureName = "_BaseMap";
  Vec2 offset{0, 0};                  ///< texture units per second
  std::shared_ptr<Material> mainMat;  ///< set when it starts
  Vec2 matOffsetVec{0, 0};            ///< the offset so far (never wrapped)

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace sm
