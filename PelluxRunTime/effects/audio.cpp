#include "PelluxRunTime/effects/audio.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm {

void Audio::ComponentInit() {
  AudioSource* s = gameObject()->AddComponent<AudioSource>();
  s->playOnAwake = false;
  source = s;
}

AudioSource* Audio::Play(const ClipPtr& _clip) {
  Audio* a = instance();
  if (!a) return nullptr;
  // The source is the singleton's own; if something removed it, the player makes itself a new one.
  if (!a->source) a->ComponentInit();
  AudioSource* s = a->source.get();
  s->PlayOneShot(_clip);
  return s;
}

AudioSource* Audio::Play(AudioClipRef& _clip) {
  Audio* a = instance();
  if (!a) return nullptr;
  return Play(_clip.Resolve(a->world().GetSystem<AudioSystem>()));
}

}  // namespace sm
