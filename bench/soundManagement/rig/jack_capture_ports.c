/* jack_capture_ports <client name> <out.raw> <seconds>: a JACK client with two input ports ("in_1", "in_2") that
 * records every frame the server runs, from its first cycle, as interleaved signed 16-bit stereo: one frame per
 * frame of the server's clock (a cycle it missed stays silent where it belongs, found from the cycle's frame
 * time). Writes the file on SIGINT/SIGTERM or after the given seconds, with <out.raw>.cycles beside it (each cycle's
 * first frame and the monotonic time its callback began, in ns), and prints the server's xruns it saw. */
#include <jack/jack.h>
#include <math.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static jack_port_t *ports[2];
static jack_client_t *client;
static int16_t *capture;
static uint64_t capacity;
static volatile uint64_t end;
static volatile int started;
static jack_nframes_t first_frame;
static volatile int xruns;
static volatile sig_atomic_t stopping;
/* Each cycle's first frame on the capture and the monotonic time its callback began: the server's frame clock can
 * fall behind the monotonic clock (a timed driver that restarts its timing after an xrun), so that the analysis
 * places the capture on the monotonic clock itself. */
static uint64_t *cycle_frames;
static int64_t *cycle_times;
static uint64_t cycle_capacity;
static volatile uint64_t cycles;

static int64_t monotonic_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static int16_t to_int16(float sample) {
  const float scaled = sample * 32768.0f;
  return (int16_t)lrintf(scaled > 32767.0f ? 32767.0f : (scaled < -32768.0f ? -32768.0f : scaled));
}

static int process(jack_nframes_t frames, void *unused) {
  (void)unused;
  const int64_t began = monotonic_ns();
  const jack_nframes_t now = jack_last_frame_time(client);
  if (!started) {
    first_frame = now;
    started = 1;
  }
  const uint64_t at = (uint64_t)(jack_nframes_t)(now - first_frame);
  if (cycles < cycle_capacity) {
    cycle_frames[cycles] = at;
    cycle_times[cycles] = began;
    ++cycles;
  }
  for (int channel = 0; channel < 2; ++channel) {
    const float *in = jack_port_get_buffer(ports[channel], frames);
    for (jack_nframes_t frame = 0; frame < frames && at + frame < capacity; ++frame) {
      capture[(at + frame) * 2 + channel] = to_int16(in[frame]);
    }
  }
  if (at + frames > end) end = at + frames < capacity ? at + frames : capacity;
  return 0;
}

static int xrun(void *unused) {
  (void)unused;
  ++xruns;
  return 0;
}

static void stop(int signal) {
  (void)signal;
  stopping = 1;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s <client name> <out.raw> <seconds>\n", argv[0]);
    return 2;
  }
  jack_status_t status;
  client = jack_client_open(argv[1], JackNoStartServer, &status);
  if (client == NULL) {
    fprintf(stderr, "no JACK server (status 0x%x)\n", (unsigned)status);
    return 1;
  }
  capacity = (uint64_t)atol(argv[3]) * jack_get_sample_rate(client);
  capture = calloc(capacity * 2, sizeof *capture);
  cycle_capacity = capacity / 16 + 16;
  cycle_frames = calloc(cycle_capacity, sizeof *cycle_frames);
  cycle_times = calloc(cycle_capacity, sizeof *cycle_times);
  ports[0] = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  ports[1] = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  if (capture == NULL || cycle_frames == NULL || cycle_times == NULL || ports[0] == NULL || ports[1] == NULL) return 1;
  jack_set_process_callback(client, process, NULL);
  jack_set_xrun_callback(client, xrun, NULL);
  signal(SIGINT, stop);
  signal(SIGTERM, stop);
  if (jack_activate(client) != 0) return 1;
  printf("recording\n");
  fflush(stdout);
  for (long waited = 0; !stopping && waited < atol(argv[3]) * 10; ++waited) usleep(100000);
  jack_deactivate(client);
  FILE *out = fopen(argv[2], "wb");
  if (out == NULL) return 1;
  fwrite(capture, 4, end, out);
  fclose(out);
  char cycles_path[4096];
  snprintf(cycles_path, sizeof cycles_path, "%s.cycles", argv[2]);
  FILE *cycles_out = fopen(cycles_path, "w");
  if (cycles_out == NULL) return 1;
  for (uint64_t cycle = 0; cycle < cycles; ++cycle) {
    fprintf(cycles_out, "%llu %lld\n", (unsigned long long)cycle_frames[cycle], (long long)cycle_times[cycle]);
  }
  fclose(cycles_out);
  printf("frames %llu server_xruns %d rate %u\n", (unsigned long long)end, xruns, jack_get_sample_rate(client));
  jack_client_close(client);
  return 0;
}
