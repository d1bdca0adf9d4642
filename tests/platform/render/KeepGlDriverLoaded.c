// Preloaded into the program by the offscreen start check. Mesa's GL driver (.../dri/*_dri.so)
// keeps a few allocations in its own globals for good: they outlive every context, and they
// are there in a bare SDL2 + GL program that deletes everything it made. When the driver's
// loader unmaps it at exit, the leak checker no longer sees those globals and reports the blocks
// as leaked, with frames it cannot name. Leaving only the driver mapped keeps them plainly
// reachable, so everything else the run allocates, ours included, is leak-checked as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stddef.h>
#include <string.h>

static int isGlDriver(const char* path) {
    const char* suffix = "_dri.so";
    const size_t n = strlen(path), s = strlen(suffix);
    return strstr(path, "/dri/") != NULL && n > s && strcmp(path + n - s, suffix) == 0;
}

int dlclose(void* handle) {
    int (*next)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    struct link_map* map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && isGlDriver(map->l_name))
        return 0;
    return next(handle);
}
