/* The rig's card-like ALSA device (an external I/O plugin): 48000 Hz, two channels, signed 16-bit, played strictly
 * by CLOCK_MONOTONIC from the moment it is started, exactly or with a crystal `ppm` parts per million fast (negative:
 * slow), so that it plays 48000 * (1 + ppm / 1e6) frames a second; its poll descriptor (a timer) is ready while it
 * has room for a period, as a card's is. When the data runs out the device stops and reports an underrun (-EPIPE), as
 * a card does, until it is prepared and started again. Everything it plays is kept on the device's timeline, one
 * frame per frame of its own clock (silence where it stood still), and written at close to a raw capture file;
 * "<capture>.events" tells when it first started (CLOCK_MONOTONIC), its ppm, and where each underrun began and ended
 * on the timeline.
 *
 *   pcm_type.rigcard { lib "/path/libasound_module_pcm_rigcard.so" }
 *   pcm.rigcard { type rigcard capture "/path/capture.raw" seconds 200 ppm -100 }
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#define RATE 48000
#define CHANNELS 2
#define FRAME_BYTES (CHANNELS * 2)
#define NS_PER_SECOND 1000000000LL
#define MAX_UNDERRUNS 100000
#define PARTS_PER_MILLION 1000000LL
#define MAX_PPM 100000

typedef struct {
  snd_pcm_ioplug_t io;
  pthread_mutex_t lock;
  char *capture_path;
  long ppm; /* the device's clock against CLOCK_MONOTONIC */
  int16_t *capture;          /* the device's timeline, frame 0 at the first start */
  uint64_t capture_capacity; /* frames */
  uint64_t capture_end;      /* frames written so far */
  int timer_fd;
  int16_t *ring;
  uint64_t written; /* frames handed over since prepare */
  uint64_t played;  /* frames played since prepare */
  int running;
  int ran_dry;         /* stopped in an underrun, until prepared */
  int restart_pending; /* prepared after an underrun, until started */
  int64_t start_ns;       /* when the device last started */
  int64_t epoch_ns;       /* the first start; -1 before */
  uint64_t start_frame;   /* timeline frame of the last start */
  uint64_t dry_frame[MAX_UNDERRUNS];
  uint64_t restart_frame[MAX_UNDERRUNS];
  unsigned underruns;
} rigcard_t;

static int64_t now_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * NS_PER_SECOND + now.tv_nsec;
}

/* The device's own frames between two moments of CLOCK_MONOTONIC. */
static uint64_t frames_between(const rigcard_t *card, int64_t from_ns, int64_t to_ns) {
  if (to_ns <= from_ns) return 0;
  return (uint64_t)((__int128)(to_ns - from_ns) * RATE * (PARTS_PER_MILLION + card->ppm) /
                    ((__int128)NS_PER_SECOND * PARTS_PER_MILLION));
}

/* The CLOCK_MONOTONIC time the device's clock takes for `frames`, rounded up. */
static int64_t nanoseconds_for(const rigcard_t *card, uint64_t frames) {
  const __int128 per_second = (__int128)RATE * (PARTS_PER_MILLION + card->ppm);
  return (int64_t)(((__int128)frames * NS_PER_SECOND * PARTS_PER_MILLION + per_second - 1) / per_second);
}

/* Plays out frames [played, until) onto the timeline. */
static void play_until(rigcard_t *card, uint64_t until) {
  for (; card->played < until; ++card->played) {
    const uint64_t at = card->start_frame + card->played;
    if (at < card->capture_capacity) {
      memcpy(card->capture + at * CHANNELS, card->ring + (card->played % card->io.buffer_size) * CHANNELS,
             FRAME_BYTES);
      card->capture_end = at + 1;
    }
  }
}

/* Brings the device up to now: it plays what is due, and stops with an underrun once it has played everything. */
static void catch_up(rigcard_t *card) {
  if (!card->running) return;
  const uint64_t due = frames_between(card, card->start_ns, now_ns());
  if (due < card->written) {
    play_until(card, due);
    return;
  }
  play_until(card, card->written);
  card->running = 0;
  card->ran_dry = 1;
  if (card->underruns < MAX_UNDERRUNS) card->dry_frame[card->underruns] = card->start_frame + card->written;
}

/* The descriptor is ready while the device has room for a period or has run dry, as a card's is: the timer is set
 * for the moment the playing makes room for the next period (at once when there is room already). */
static void arm_timer(rigcard_t *card) {
  const snd_pcm_uframes_t buffer = card->io.buffer_size;
  const snd_pcm_uframes_t period = card->io.period_size;
  const uint64_t queued = card->written - card->played;
  int64_t at = 0;
  if (card->ran_dry || queued + period <= buffer) {
    at = now_ns();
  } else if (card->running) {
    const uint64_t frames = card->written + period - buffer; /* played since the start when there is room */
    at = card->start_ns + nanoseconds_for(card, frames);
  }
  struct itimerspec spec = {.it_value = {.tv_sec = at / NS_PER_SECOND, .tv_nsec = at % NS_PER_SECOND}};
  if (at == 0) spec.it_value.tv_nsec = 0;
  timerfd_settime(card->timer_fd, TFD_TIMER_ABSTIME, &spec, NULL);
}

static int rigcard_start(snd_pcm_ioplug_t *io) {
  rigcard_t *card = io->private_data;
  pthread_mutex_lock(&card->lock);
  card->start_ns = now_ns();
  if (card->epoch_ns < 0) card->epoch_ns = card->start_ns;
  card->start_frame = frames_between(card, card->epoch_ns, card->start_ns) - card->played;
  if (card->restart_pending) {
    if (card->underruns < MAX_UNDERRUNS) card->restart_frame[card->underruns] = card->start_frame + card->played;
    ++card->underruns;
    card->restart_pending = 0;
  }
  card->running = 1;
  arm_timer(card);
  pthread_mutex_unlock(&card->lock);
  return 0;
}

static int rigcard_stop(snd_pcm_ioplug_t *io) {
  rigcard_t *card = io->private_data;
  pthread_mutex_lock(&card->lock);
  catch_up(card);
  card->running = 0;
  arm_timer(card);
  pthread_mutex_unlock(&card->lock);
  return 0;
}

/* A stream that ran dry and is prepared again counts its underrun when it restarts. */
static int rigcard_prepare(snd_pcm_ioplug_t *io) {
  rigcard_t *card = io->private_data;
  pthread_mutex_lock(&card->lock);
  card->written = 0;
  card->played = 0;
  card->running = 0;
  card->restart_pending |= card->ran_dry;
  card->ran_dry = 0;
  arm_timer(card);
  pthread_mutex_unlock(&card->lock);
  return 0;
}

static snd_pcm_sframes_t rigcard_pointer(snd_pcm_ioplug_t *io) {
  rigcard_t *card = io->private_data;
  pthread_mutex_lock(&card->lock);
  catch_up(card);
  const snd_pcm_sframes_t pointer = card->ran_dry ? -EPIPE : (snd_pcm_sframes_t)(card->played % io->buffer_size);
  pthread_mutex_unlock(&card->lock);
  return pointer;
}

static snd_pcm_sframes_t rigcard_transfer(snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *areas,
                                          snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  rigcard_t *card = io->private_data;
  const char *from = (const char *)areas[0].addr + (areas[0].first + areas[0].step * offset) / 8;
  pthread_mutex_lock(&card->lock);
  for (snd_pcm_uframes_t frame = 0; frame < size; ++frame, ++card->written) {
    memcpy(card->ring + (card->written % io->buffer_size) * CHANNELS, from + frame * FRAME_BYTES, FRAME_BYTES);
  }
  arm_timer(card);
  pthread_mutex_unlock(&card->lock);
  return (snd_pcm_sframes_t)size;
}

/* The timer's tick is taken; room for a period is POLLOUT, an underrun POLLERR. */
static int rigcard_poll_revents(snd_pcm_ioplug_t *io, struct pollfd *pfd, unsigned int nfds,
                                unsigned short *revents) {
  rigcard_t *card = io->private_data;
  uint64_t ticks = 0;
  if (nfds == 1 && (pfd[0].revents & POLLIN) && read(card->timer_fd, &ticks, sizeof ticks) < 0) ticks = 0;
  pthread_mutex_lock(&card->lock);
  catch_up(card);
  const uint64_t room = io->buffer_size - (card->written - card->played);
  *revents = card->ran_dry ? POLLERR : (room >= io->period_size ? POLLOUT : 0);
  arm_timer(card);
  pthread_mutex_unlock(&card->lock);
  return 0;
}

static void write_files(rigcard_t *card) {
  FILE *file = fopen(card->capture_path, "wb");
  if (file != NULL) {
    fwrite(card->capture, FRAME_BYTES, card->capture_end, file);
    fclose(file);
  }
  char events_path[4096];
  snprintf(events_path, sizeof events_path, "%s.events", card->capture_path);
  file = fopen(events_path, "w");
  if (file == NULL) return;
  fprintf(file, "first_start_ns %lld\nppm %ld\nunderruns %u\n", (long long)card->epoch_ns, card->ppm,
          card->underruns);
  for (unsigned at = 0; at < card->underruns && at < MAX_UNDERRUNS; ++at) {
    fprintf(file, "underrun dry_frame %llu restart_frame %llu\n", (unsigned long long)card->dry_frame[at],
            (unsigned long long)card->restart_frame[at]);
  }
  fclose(file);
}

static int rigcard_close(snd_pcm_ioplug_t *io) {
  rigcard_t *card = io->private_data;
  if (card->epoch_ns >= 0) write_files(card);
  close(card->timer_fd);
  free(card->ring);
  free(card->capture);
  free(card->capture_path);
  pthread_mutex_destroy(&card->lock);
  free(card);
  return 0;
}

static int rigcard_hw_params(snd_pcm_ioplug_t *io, snd_pcm_hw_params_t *params) {
  rigcard_t *card = io->private_data;
  (void)params;
  free(card->ring);
  card->ring = calloc(io->buffer_size, FRAME_BYTES);
  return card->ring != NULL ? 0 : -ENOMEM;
}

static const snd_pcm_ioplug_callback_t rigcard_callbacks = {
    .start = rigcard_start,
    .stop = rigcard_stop,
    .pointer = rigcard_pointer,
    .transfer = rigcard_transfer,
    .close = rigcard_close,
    .hw_params = rigcard_hw_params,
    .prepare = rigcard_prepare,
    .poll_revents = rigcard_poll_revents,
};

static int set_constraints(snd_pcm_ioplug_t *io) {
  static const unsigned int accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE};
  int error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses);
  if (error >= 0) error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats);
  if (error >= 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, CHANNELS, CHANNELS);
  if (error >= 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, RATE, RATE);
  if (error >= 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64 * FRAME_BYTES,
                                                          8192 * FRAME_BYTES);
  if (error >= 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 16);
  return error;
}

SND_PCM_PLUGIN_DEFINE_FUNC(rigcard) {
  const char *capture_path = NULL;
  long seconds = 200;
  long ppm = 0;
  snd_config_iterator_t i, next;
  (void)root;
  snd_config_for_each(i, next, conf) {
    snd_config_t *entry = snd_config_iterator_entry(i);
    const char *id;
    if (snd_config_get_id(entry, &id) < 0) continue;
    if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0) continue;
    if (strcmp(id, "capture") == 0 && snd_config_get_string(entry, &capture_path) >= 0) continue;
    if (strcmp(id, "seconds") == 0 && snd_config_get_integer(entry, &seconds) >= 0) continue;
    if (strcmp(id, "ppm") == 0 && snd_config_get_integer(entry, &ppm) >= 0 && ppm > -MAX_PPM && ppm < MAX_PPM) {
      continue;
    }
    SNDERR("rigcard: unknown or bad field %s", id);
    return -EINVAL;
  }
  if (capture_path == NULL || stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;
  rigcard_t *card = calloc(1, sizeof *card);
  if (card == NULL) return -ENOMEM;
  pthread_mutex_init(&card->lock, NULL);
  card->capture_path = strdup(capture_path);
  card->ppm = ppm;
  card->capture_capacity = (uint64_t)seconds * RATE;
  card->capture = calloc(card->capture_capacity, FRAME_BYTES);
  card->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  card->epoch_ns = -1;
  card->io.version = SND_PCM_IOPLUG_VERSION;
  card->io.name = "rig card-like device";
  card->io.callback = &rigcard_callbacks;
  card->io.private_data = card;
  card->io.poll_fd = card->timer_fd;
  card->io.poll_events = POLLIN;
  card->io.mmap_rw = 0;
  int error = card->capture == NULL || card->timer_fd < 0 ? -ENOMEM
                                                         : snd_pcm_ioplug_create(&card->io, name, stream, mode);
  if (error < 0) {
    if (card->timer_fd >= 0) close(card->timer_fd);
    free(card->capture);
    free(card->capture_path);
    free(card);
    return error;
  }
  error = set_constraints(&card->io);
  if (error < 0) {
    snd_pcm_ioplug_delete(&card->io);
    return error;
  }
  *pcmp = card->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(rigcard);
