// Loaded into a game with LD_PRELOAD, it notes each frame the game shows: after every
// SDL_GL_SwapWindow it appends the system's monotonic clock, the process's CPU seconds and its
// resident memory to the file named by SWAP_PROBE_FILE. The same probe measures this game and
// its peers, so their first frames and their cost a frame are measured the same way.
//   cc -O2 -shared -fPIC -o swap_probe.so swap_probe.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

static long ResidentKb(void) {
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*);
    static FILE* out;
    static int opened;
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (!opened) {
        opened = 1;
        const char* path = getenv("SWAP_PROBE_FILE");
        if (path) out = fopen(path, "w");
    }
    if (!out) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    const double cpu = (double)(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                       1e-6 * (double)(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    fprintf(out, "%.6f %.6f %ld\n", (double)now.tv_sec + 1e-9 * (double)now.tv_nsec, cpu,
            ResidentKb());
    fflush(out);
}
