/* realtime_control <stalls file>: the control beside a play. On every processor, one thread at the audio threads'
 * priority (SCHED_FIFO 10), with no lock, no device and nothing else to do, wakes every 10 ms by CLOCK_MONOTONIC
 * until SIGINT; then it prints how late they woke: the worst, and how many wakes were late by more than 2, 5 and
 * 10 ms (10 ms is all the engine's buffer leaves its audio threads), and writes each wake late by more than 2 ms to
 * the stalls file: when it was due (CLOCK_MONOTONIC ns), how late (ns), the processor. What these threads meet (a
 * processor held up by the system or by the machine the system runs on), the game's audio threads meet wherever
 * they run. */
#define _GNU_SOURCE
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#define PERIOD_NS 10000000LL
#define NS_PER_SECOND 1000000000LL
#define MAX_PROCESSORS 256
#define MAX_STALLS 20000 /* a processor's, kept */

typedef struct {
  long long due, late;
} stall_t;

typedef struct {
  int processor;
  long long worst;
  long wakes, late2, late5, late10;
  stall_t stalls[MAX_STALLS];
} control_t;

static volatile sig_atomic_t stopping = 0;

static long long nanoseconds(struct timespec time) { return time.tv_sec * NS_PER_SECOND + time.tv_nsec; }

static void *watch(void *argument) {
  control_t *control = argument;
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (!stopping) {
    const long long due = nanoseconds(next) + PERIOD_NS;
    next.tv_sec = due / NS_PER_SECOND;
    next.tv_nsec = due % NS_PER_SECOND;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long late = nanoseconds(now) - due;
    control->worst = late > control->worst ? late : control->worst;
    if (late > 2000000 && control->late2 < MAX_STALLS) {
      control->stalls[control->late2] = (stall_t){due, late};
    }
    control->late2 += late > 2000000;
    control->late5 += late > 5000000;
    control->late10 += late > 10000000;
    ++control->wakes;
  }
  return NULL;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <stalls file>\n", argv[0]);
    return 2;
  }
  static control_t controls[MAX_PROCESSORS];
  static pthread_t threads[MAX_PROCESSORS];
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  processors = processors < 1 ? 1 : processors > MAX_PROCESSORS ? MAX_PROCESSORS : processors;
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, NULL); /* the watchers never take it */
  for (int at = 0; at < processors; ++at) {
    controls[at].processor = at;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(at, &only);
    pthread_attr_setaffinity_np(&attributes, sizeof only, &only);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
    struct sched_param parameters = {.sched_priority = 10};
    pthread_attr_setschedparam(&attributes, &parameters);
    if (pthread_create(&threads[at], &attributes, watch, &controls[at]) != 0) {
      fprintf(stderr, "realtime_control: no real-time thread on processor %d\n", at);
      return 1;
    }
    pthread_attr_destroy(&attributes);
  }
  int received = 0;
  sigwait(&interrupt, &received);
  stopping = 1;
  long long worst = 0;
  long wakes = 0, late2 = 0, late5 = 0, late10 = 0;
  FILE *stalls = fopen(argv[1], "w");
  for (int at = 0; at < processors; ++at) {
    pthread_join(threads[at], NULL);
    for (long stall = 0; stalls != NULL && stall < controls[at].late2 && stall < MAX_STALLS; ++stall) {
      fprintf(stalls, "%lld %lld %d\n", controls[at].stalls[stall].due, controls[at].stalls[stall].late, at);
    }
    worst = controls[at].worst > worst ? controls[at].worst : worst;
    wakes += controls[at].wakes;
    late2 += controls[at].late2;
    late5 += controls[at].late5;
    late10 += controls[at].late10;
  }
  if (stalls != NULL) fclose(stalls);
  printf("control_worst_ms=%.2f control_late2=%ld control_late5=%ld control_late10=%ld control_wakes=%ld\n",
         worst / 1e6, late2, late5, late10, wakes);
  return 0;
}
