/*
 * Plays an object's clip at a pitch taken from the RisingPitch beside it, looking both parts up on
 * demand so that Play also works before Start has run.
 */
#include "PelluxRunTime/effects/audio_node.h"

#include "PelluxRunTime/effects/rising_pitch.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm {

void AudioNode::Reflect(TypeBuilder<AudioNode>& t) {
  t.Field<&AudioNode::audioClip>("audioClip");
  t.Method<&AudioNode::Play>("Play");
}

bool AudioNode::FindParts() {
  if (!audioSource) audioSource = gameObject()->GetComponent<AudioSource>();
  if (!pitchCom) pitchCom = gameObject()->GetComponent<RisingPitch>();
  return audioSource && pitchCom;
}

void AudioNode::Play() {
  if (!FindParts()) {
    if (!warned_)
      LogWarning("effects", Str("AudioNode on '", gameObject()->name, "' needs an AudioSource and a RisingPitch on ",
                                "its object; it plays nothing"));
    warned_ = true;
    return;
  }
  AudioSource* s = audioSource.get();
  // The pitch is a setting of the source, so it goes in before the shot. NewPitch also advances
  // the counter: call it once per sound.
  s->SetPitch(pitchCom->NewPitch());
  s->PlayOneShot(audioClip.Resolve(world().GetSystem<AudioSystem>()));
}

}  // namespace sm
