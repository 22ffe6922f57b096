/* realtime_control: the control beside a play. One thread at the audio threads' priority (SCHED_FIFO 10), with no
 * lock, no device and nothing else to do, wakes every 10 ms by CLOCK_MONOTONIC until SIGINT, then prints how late
 * it woke: the worst, and how often by more than 2, 5 and 10 ms (10 ms is all the engine's buffer leaves it). What
 * this thread meets, every real-time thread on the machine meets. */
#define _GNU_SOURCE
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>

#define PERIOD_NS 10000000LL
#define NS_PER_SECOND 1000000000LL

static volatile sig_atomic_t stopping = 0;

static void stop(int signal_number) {
  (void)signal_number;
  stopping = 1;
}

static long long nanoseconds(struct timespec time) { return time.tv_sec * NS_PER_SECOND + time.tv_nsec; }

int main(void) {
  signal(SIGINT, stop);
  struct sched_param parameters = {.sched_priority = 10};
  if (sched_setscheduler(0, SCHED_FIFO, &parameters) != 0) {
    perror("realtime_control: SCHED_FIFO");
    return 1;
  }
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  long long worst = 0;
  long wakes = 0, over2 = 0, over5 = 0, over10 = 0;
  while (!stopping) {
    long long due = nanoseconds(next) + PERIOD_NS;
    next.tv_sec = due / NS_PER_SECOND;
    next.tv_nsec = due % NS_PER_SECOND;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long late = nanoseconds(now) - due;
    worst = late > worst ? late : worst;
    over2 += late > 2000000;
    over5 += late > 5000000;
    over10 += late > 10000000;
    ++wakes;
  }
  printf("control_worst_ms=%.2f control_late2=%ld control_late5=%ld control_late10=%ld control_wakes=%ld\n",
         worst / 1e6, over2, over5, over10, wakes);
  return 0;
}
