#pragma once
/// Audio: the global one-shot sound player — a run-long singleton ("~Audio") owning one audio source on which any
/// clip plays once, overlapping what already plays. Made on first use.
///
/// GameUtilAudio::Play is the game utilities' audio member. It lives here rather than with the rest of GameUtil in
/// the motion module because it calls Audio, and effects already depends on motion: motion calling up into effects
/// would make the two modules depend on each other.
#include "PelluxRunTime/motion/singleton_component.h"
#include "platform/audio/audio_source.h"

namespace sm {

class Audio : public SingletonComponent<Audio> {
  SM_COMPONENT(Audio, SingletonComponent<Audio>)

  Ref<AudioSource> source;  // added to the singleton's object when it is made

  /// Plays `_clip` once on the singleton's source; returns that source (nullptr without a world). Null clips play
  /// nothing.
  static AudioSource* Play(const ClipPtr& _clip);
  /// The same for an editor-set clip, resolved (and kept resolved) through the world's audio system.
  static AudioSource* Play(AudioClipRef& _clip);

  void ComponentInit() override;
};

/// The game utilities' audio member (see above for why it is not in the motion module).
class GameUtilAudio {
 public:
  GameUtilAudio() = delete;
  /// Audio::Play(_audioClip).
  static AudioSource* Play(const ClipPtr& _audioClip) { return Audio::Play(_audioClip); }
  static AudioSource* Play(AudioClipRef& _audioClip) { return Audio::Play(_audioClip); }
};

}  // namespace sm
