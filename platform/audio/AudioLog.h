// The audio layer's own log lines: what a device granted at open, what the system refused. They go to the sink the
// program installs (its log); without one, to standard error.
#pragma once

using AudioLogSink = void (*)(const char* line);

// Any thread, now. The sink gets one whole line per call, never two calls at once; null: standard error.
void SetAudioLogSink(AudioLogSink sink);
// Any thread, now. printf-style; a line end is added.
void appendAudioLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A thread at normal priority, now. Logs the process's first refusal of real-time scheduling to an audio thread,
// once, when one has come: the audio thread that met it never writes to the log itself.
void logRealTimeSchedulingRefusal();
