// Counts a program's SDL_GL_SwapWindow calls from outside, so that any SDL game (this one, or a
// peer measured beside it) is timed the same way: loaded with LD_PRELOAD, it prints on stderr
// when the first frame was shown (seconds since the program started) and the frame rate over
// every SWAPCOUNT_PERIOD seconds (default 5), and the average at exit.
//   cc -O2 -shared -fPIC -o /tmp/swapcount.so tools/swapcount/swapcount.c -ldl
//   LD_PRELOAD=/tmp/swapcount.so ./build/treadline --windowed
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static struct timespec start;
static long frames, periodFrames;
static double firstFrame = -1, periodStart, period = 5;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)(t.tv_sec - start.tv_sec) + (double)(t.tv_nsec - start.tv_nsec) * 1e-9;
}

__attribute__((constructor)) static void Begin(void) {
  clock_gettime(CLOCK_MONOTONIC, &start);
  const char* p = getenv("SWAPCOUNT_PERIOD");
  if (p && atof(p) > 0) period = atof(p);
}

__attribute__((destructor)) static void End(void) {
  if (firstFrame < 0) return;
  double t = Now();
  if (t > firstFrame) fprintf(stderr, "swapcount: %ld frames, %.1f fps since the first\n", frames, (double)(frames - 1) / (t - firstFrame));
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  double t = Now();
  ++frames;
  if (firstFrame < 0) {
    firstFrame = periodStart = t;
    fprintf(stderr, "swapcount: first frame at %.3f s\n", t);
    return;
  }
  if (++periodFrames, t - periodStart >= period) {
    fprintf(stderr, "swapcount: %.1f fps\n", (double)periodFrames / (t - periodStart));
    periodStart = t;
    periodFrames = 0;
  }
}
