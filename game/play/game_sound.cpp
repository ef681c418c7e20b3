/*
 * Turns one static call and two game events into one-shot sounds. PlayLaunch reaches the component
 * through the static instance, while merges and the win come in through handlers that Awake
 * subscribes; all three paths end in PlayAt, which resolves the clip and plays it on the object's
 * one AudioSource. Awake has to run before Start, because it fills in the clip paths that Start
 * preloads.
 */
#include "game/play/game_sound.h"

#include "PelluxRunTime/effects/rising_pitch.h"
#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/sound_setting.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm {

void GameSound::Reflect(TypeBuilder<GameSound>& t) {
  t.Field<&GameSound::launchClip>("launchClip");
  t.Field<&GameSound::mergeClip>("mergeClip");
  t.Field<&GameSound::winClip>("winClip");
  t.Field<&GameSound::launchVolume>("launchVolume");
  t.Field<&GameSound::mergeVolume>("mergeVolume");
  t.Field<&GameSound::winVolume>("winVolume");
  t.Method<&GameSound::Launch>("Launch");
  t.Method<&GameSound::Merge>("Merge");
  t.Method<&GameSound::Win>("Win");
}

void GameSound::Awake() {
  GameSound* older = instance.get();
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
  // A default goes in only when neither a path nor a clip is set, so a choice made in the scene
  // survives.
  if (launchClip.path.empty() && !launchClip.clip) launchClip.path = "synth:launch";
  if (mergeClip.path.empty() && !mergeClip.clip) mergeClip.path = "synth:bloop";
  if (winClip.path.empty() && !winClip.clip) winClip.path = "synth:chime";
  AudioSource* s = GameUtil::GetOrAddComponent<AudioSource>(*gameObject());
  s->playOnAwake = false;
  source = s;
  mergePitch = GameUtil::GetOrAddComponent<RisingPitch>(*gameObject());
  SoundSetting::Apply(world());
  TweenExt::Add(this, GameEvent::BallMerged, &GameSound::OnBallMerged);
  TweenExt::Add(this, GameEvent::LevelComplete, &GameSound::OnLevelComplete);
}

void GameSound::Start() {
  AudioSystem& audio = world().GetSystem<AudioSystem>();
  for (AudioClipRef* clip : {&launchClip, &mergeClip, &winClip}) audio.Preload(clip->Resolve(audio));
}

void GameSound::PlayLaunch() {
  if (GameSound* g = instance.get()) g->Launch();
}

void GameSound::Launch() { PlayAt(launchClip, launchVolume, 1); }

void GameSound::Merge() {
  RisingPitch* p = mergePitch.get();
  // Without the pitch counter the pop still plays, at pitch 1.
  PlayAt(mergeClip, mergeVolume, p ? p->NewPitch() : 1);
}

void GameSound::Win() { PlayAt(winClip, winVolume, 1); }

void GameSound::OnBallMerged(GameEventArgs) { Merge(); }

void GameSound::OnLevelComplete(GameEventArgs) { Win(); }

void GameSound::PlayAt(AudioClipRef& clip, float volume, float pitch) {
  AudioSource* s = source.get();
  if (!s) return;
  // Launch, merge and win share this source, so the pitch is set on each play: a launch after a
  // raised merge pop goes back to 1.
  s->SetPitch(pitch);
  s->PlayOneShot(clip.Resolve(world().GetSystem<AudioSystem>()), volume);
}

}  // namespace sm
