#include "game/music_voice.h"

// No music voice yet: the sound side replaces this with its voice's volume.
void SetMusicVoiceVolume(CXa2* /*audio*/, float /*volume*/) {}
