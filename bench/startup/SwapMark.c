/* Preloaded into a program whose start-up is measured: the first SDL_GL_SwapWindow writes the
   monotonic clock (nanoseconds) to the file named by STARTUP_MARK_FILE once the swap returns. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapFn)(void*);

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = NULL;
    static int marked = 0;
    if (!real)
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real)
        real(window);
    if (marked)
        return;
    marked = 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = getenv("STARTUP_MARK_FILE");
    if (!path)
        return;
    FILE* f = fopen(path, "w");
    if (!f)
        return;
    fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(f);
}
