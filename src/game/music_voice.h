// The music voice's volume as the main thread sets it (music fade-in). The sound side makes
// this reach its music voice.
#pragma once

class CXa2;

// volume: 0..1 of full scale.
void SetMusicVoiceVolume(CXa2* audio, float volume);
