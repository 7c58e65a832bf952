// The sound libraries that SDL loads print their own complaints on standard
// error when a machine has no sound device (ALSA's "ALSA lib pcm.c:...
// Unknown PCM default", about nine lines at every start).  The program says
// so itself, in one line.
#pragma once

namespace knifeedge {

// Turns off the libraries' own error printing, by their own means, before
// SDL opens the audio: ALSA's error handler is set to one that prints
// nothing (libasound is loaded for it if the machine has it; SDL then
// finds it loaded).  Harmless where a library is missing.
void quiet_audio_libraries();

}  // namespace knifeedge
