#pragma once
/// The world's render scene: every enabled drawable, kept in flat lists in the order they were enabled, and
/// the work of the Render phase that does not need a GPU (particle simulation, UI layout).
///
/// Components add themselves in OnEnable and remove themselves in OnDisable (which always runs before
/// destruction), so the lists never hold a dead pointer. Template objects are never live and never listed.
/// Backends read the lists during the Render phase; nothing here allocates per frame once the lists have
/// grown.
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace sm {

class World;
class Renderer;
class Camera;
class Light;
class RenderSettings;
class LineRenderer;
class ShapeRenderer;
class ParticleSystem;
class Canvas;
class Graphic;
class CanvasGroup;
class EventSystem;

/// One UI element in draw order, as the last layout pass left it.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  float alpha = 1;           // product of the CanvasGroup alphas above it
  bool interactable = true;  // every CanvasGroup above is interactable
  bool blocksRaycasts = true;
};

class RenderScene final : public WorldSystem {
 public:
  explicit RenderScene(World& world);
  /// The render scene of `world` (created on first use).
  [[nodiscard]] static RenderScene& Of(World& world);

  template <class T>
  void Add(T* c) {
    auto& list = ListOf(c);
    for (auto* p : list)
      if (p == c) return;
    list.push_back(c);
  }
  template <class T>
  void Remove(T* c) {
    auto& list = ListOf(c);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == c) {
        list.erase(list.begin() + long(i));
        break;
      }
    if constexpr (std::is_same_v<T, Graphic>) RemoveFromUi(c);
    if constexpr (std::is_same_v<T, Canvas>) ForgetCanvas(c);
  }

  [[nodiscard]] const std::vector<Renderer*>& renderers() const { return renderers_; }
  [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }
  [[nodiscard]] const std::vector<Light*>& lights() const { return lights_; }
  [[nodiscard]] const std::vector<RenderSettings*>& settings() const { return settings_; }
  [[nodiscard]] const std::vector<LineRenderer*>& lines() const { return lines_; }
  [[nodiscard]] const std::vector<ShapeRenderer*>& shapes() const { return shapes_; }
  [[nodiscard]] const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  [[nodiscard]] const std::vector<Canvas*>& canvases() const { return canvases_; }
  [[nodiscard]] const std::vector<Graphic*>& graphics() const { return graphics_; }
  [[nodiscard]] const std::vector<EventSystem*>& eventSystems() const { return eventSystems_; }
  /// UI elements of every canvas in draw order (canvases by sorting order, then hierarchy order).
  [[nodiscard]] const std::vector<UiDrawItem>& uiDrawList() const { return uiDraw_; }

  /// The first enabled RenderSettings, or nullptr (backends then use the defaults of a new one).
  [[nodiscard]] RenderSettings* activeSettings() const {
    return settings_.empty() ? nullptr : settings_.front();
  }
  /// Screen size in pixels (the input model's, or 1080 x 1920 without one).
  [[nodiscard]] Vec2 screenSize() const;

  /// Lays out every canvas (canvas transforms, UI rects) and rebuilds the UI draw list. Run by Render();
  /// callable at any time (the event system runs it before casting).
  void UpdateUi();
  /// Advances every playing particle system by `dt` seconds of its time (scaled or unscaled per system).
  void StepParticles(float scaledDt, float unscaledDt);

  /// The Render phase: particles, then UI layout. Backends run after it (higher order).
  void Render() override;

 private:
  std::vector<Renderer*>& ListOf(Renderer*) { return renderers_; }
  std::vector<Camera*>& ListOf(Camera*) { return cameras_; }
  std::vector<Light*>& ListOf(Light*) { return lights_; }
  std::vector<RenderSettings*>& ListOf(RenderSettings*) { return settings_; }
  std::vector<LineRenderer*>& ListOf(LineRenderer*) { return lines_; }
  std::vector<ShapeRenderer*>& ListOf(ShapeRenderer*) { return shapes_; }
  std::vector<ParticleSystem*>& ListOf(ParticleSystem*) { return particles_; }
  std::vector<Canvas*>& ListOf(Canvas*) { return canvases_; }
  std::vector<Graphic*>& ListOf(Graphic*) { return graphics_; }
  std::vector<EventSystem*>& ListOf(EventSystem*) { return eventSystems_; }
  void RemoveFromUi(Graphic* g);
  void ForgetCanvas(Canvas* c);  // no graphic or draw item keeps pointing at a canvas that went away

  World& world_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
  std::vector<LineRenderer*> lines_;
  std::vector<ShapeRenderer*> shapes_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Canvas*> canvases_;
  std::vector<Graphic*> graphics_;
  std::vector<EventSystem*> eventSystems_;
  std::vector<UiDrawItem> uiDraw_;
  std::vector<Canvas*> canvasScratch_;
};

}  // namespace sm
