/*
 * Sets the volume of bgmVoice, or does nothing without audio, sound or voice.
 */
#include "game/music_voice.h"

#include "os/audio_device.h"
#include "platform/sound.h"

void SetMusicVoiceVolume(CXa2* audio, float volume) {
  if (!audio || !audio->SoundOn() || !audio->bgmVoice) return;
  audio->xaudio->SetVolume(audio->bgmVoice, volume);
}
