/* Preloaded into a program whose heap is measured: counts the bytes held through malloc and its
   kin (C and C++ allocations, libraries' included; not mmap) and, at exit, writes the most ever
   held at once (bytes) to the file named by HEAP_PEAK_FILE. Thread-safe; glibc only. */
#define _GNU_SOURCE
#include <malloc.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* ptr, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* ptr);

static atomic_llong held;
static atomic_llong peak;

static void gained(void* p) {
    if (!p)
        return;
    long long now = atomic_fetch_add(&held, (long long)malloc_usable_size(p)) + (long long)malloc_usable_size(p);
    long long top = atomic_load(&peak);
    while (now > top && !atomic_compare_exchange_weak(&peak, &top, now)) {
    }
}

static void losing(void* p) {
    if (p)
        atomic_fetch_sub(&held, (long long)malloc_usable_size(p));
}

void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    gained(p);
    return p;
}

void* calloc(size_t count, size_t size) {
    void* p = __libc_calloc(count, size);
    gained(p);
    return p;
}

void* realloc(void* ptr, size_t size) {
    size_t before = ptr ? malloc_usable_size(ptr) : 0;
    void* p = __libc_realloc(ptr, size);
    if (p || size == 0) {
        atomic_fetch_sub(&held, (long long)before);
        gained(p);
    }
    return p;
}

void free(void* ptr) {
    losing(ptr);
    __libc_free(ptr);
}

void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    gained(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (!p)
        return 12; /* ENOMEM */
    *out = p;
    return 0;
}

void* valloc(size_t size) { return memalign(4096, size); }

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("HEAP_PEAK_FILE");
    if (!path)
        return;
    FILE* f = fopen(path, "w");
    if (!f)
        return;
    fprintf(f, "%lld\n", (long long)atomic_load(&peak));
    fclose(f);
}
