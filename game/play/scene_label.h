#pragma once
/// Scene labels: flat screen-space texts that hover over scene objects (the numbers over the balls).
///
/// A SceneLabelAgent on an object carries the text. When the agent starts (its first frame) it registers with the
/// scene's one SceneLabelManager, which clones its label template under itself (on the HUD canvas) and hands the
/// clone to the agent; once per physics step the manager moves every label to the screen point of its agent. An
/// agent destroyed before its first frame never gets a label; an agent that starts while no manager exists stays
/// unlabelled (there is no retry). Destroying an agent removes its label. Main thread only.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class Camera;
class Text;

class SceneLabelAgent : public Component {
  SM_COMPONENT(SceneLabelAgent, Component)
  static void Reflect(TypeBuilder<SceneLabelAgent>& t);

  std::string text;  // what the label shows; written by the owner before the agent starts (read once)
  Ref<Text> label;   // the label the manager made for this agent; none until registration

  /// Registers with the current manager, if there is one.
  void Register();
  /// Unregisters from the current manager, if there is one (its label is destroyed).
  void UnRegister();
  /// Activates `labelInput`'s object, keeps it as `label` and writes `text` into it.
  void SetLabel(Text* labelInput);

  void Start() override;
  void OnDestroy() override;
};

class SceneLabelManager : public Component {
  SM_COMPONENT(SceneLabelManager, Component)
  static void Reflect(TypeBuilder<SceneLabelManager>& t);

  Ref<Text> labelTemplate;               // the look of every label (cloned per agent)
  std::vector<Ref<SceneLabelAgent>> list;// registered agents, in registration order
  Ref<Camera> mainCam;                   // the scene's main camera, taken when the manager starts
  int prefill = 32;                      // labels made ahead when the manager wakes (World::Prefill); 0 = none

  /// The current manager (reads as none once destroyed).
  static inline Ref<SceneLabelManager> instance;
  /// A live manager is registered.
  [[nodiscard]] static bool hasSceneLabel() { return bool(instance); }

  /// Appends `agent`, clones the label template under this object and gives the clone to the agent.
  void Register(SceneLabelAgent* agent);
  /// Destroys the agent's label and removes the agent from the list.
  void UnRegister(SceneLabelAgent* agent);

  /// Registers the manager and fills the label pool (`prefill` labels, room for as many agents).
  void Awake() override;
  void Start() override;
  /// Moves every label to its agent's screen point: x, y pixels from the bottom-left, z the distance in front.
  void FixedUpdate() override;
};

}  // namespace sm
