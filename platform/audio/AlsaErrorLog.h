// ALSA's own error messages ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default"), which it prints on
// standard error, go into the audio log instead, each kind (ALSA's source place) once per run. They come from every
// user of ALSA in the process: our own device, and SDL's ALSA driver behind the kit's sound.
//
// ALSA may complain on an audio thread (SDL's, or our own stream's): there a message is only recorded, without a
// lock, an allocation or a write, in a fixed table of the kinds seen, and a logging thread of normal priority writes
// it. Kinds past the table's size are counted in one line, not written.
#pragma once

// Any thread. On: ALSA's messages go to the audio log from now on (the logging thread starts the first time). Off:
// ALSA prints on standard error again, and the call returns once the kinds already recorded are in the log (within
// about a second); the kinds already seen stay seen.
void RouteAlsaErrorsToAudioLog(bool on);
