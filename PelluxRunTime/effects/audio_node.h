#pragma once
/// AudioNode: a sound attached to an object — it plays its clip once on the object's own audio source, each time at
/// the pitch the object's RisingPitch hands out. Both are looked up on the object at the first play or the first
/// frame, whichever comes first, so a play right after the object is made works too.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class RisingPitch;

class AudioNode : public Component {
  SM_COMPONENT(AudioNode, Component)
  static void Reflect(TypeBuilder<AudioNode>& t);

  AudioClipRef audioClip;          // the sound
  Ref<AudioSource> audioSource;    // the audio source on this object
  Ref<RisingPitch> pitchCom;       // the RisingPitch on this object; required

  /// Sets the source's pitch to the next rising pitch and plays the clip once. Without a source or a RisingPitch on
  /// the object it plays nothing (one warning per node).
  void Play();

  void Start() override { FindParts(); }

 private:
  bool FindParts();
  bool warned_ = false;
};

}  // namespace sm
