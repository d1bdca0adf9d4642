// The model save file: a catalogue of 12 and of 100 models, bytes -> catalogue -> bytes, as a load
// at launch followed by a save. Prints microseconds and heap allocations per round trip, and the
// same for each half and for the record layer alone.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "hop/ModelsFile.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {
std::atomic<size_t> allocations{0};
} // namespace

// Every C++ heap allocation of the process (the codec allocates through new only).
void* operator new(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, std::align_val_t a) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const size_t al = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

ModelsNamespace::Models catalogue(int n) {
    ModelsNamespace::Models m;
    for (int i = 0; i < n; ++i)
        m.models.push_back(std::make_shared<ModelsNamespace::ModelData>(
            ModelsNamespace::ModelData{i, "Model number " + std::to_string(i), i % 3 == 0}));
    m.selectedModel = m.models[static_cast<size_t>(n / 2)];
    return m;
}

struct Figure {
    double micros = 0;
    size_t allocs = 0;
};

// Median time over rounds of a fixed iteration count, and the allocations of one call.
template <class F> Figure measure(F&& f) {
    const size_t before = allocations.load();
    f();
    Figure out;
    out.allocs = allocations.load() - before;
    constexpr int kIterations = 2000;
    std::vector<double> rounds;
    for (int r = 0; r < 9; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kIterations; ++i)
            f();
        rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kIterations);
    }
    std::sort(rounds.begin(), rounds.end());
    out.micros = rounds[rounds.size() / 2];
    return out;
}

volatile size_t sink = 0;

} // namespace

int main(int argc, char** argv) {
    // With a folder, the files are written there too (compare.sh compares them with the peer's).
    const std::string folder = argc > 1 ? argv[1] : "";
    std::printf("%-34s %10s %12s %12s\n", "model file", "bytes", "us / call", "allocs / call");
    for (int n : {12, 100}) {
        const std::string bytes = ModelsFile::encode(catalogue(n));
        if (!folder.empty())
            if (std::FILE* f = std::fopen((folder + "/ours-" + std::to_string(n) + ".dat").c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        auto row = [&](const char* what, const Figure& f) {
            char name[64];
            std::snprintf(name, sizeof name, "%3d models: %s", n, what);
            std::printf("%-34s %10zu %12.2f %12zu\n", name, bytes.size(), f.micros, f.allocs);
        };
        row("round trip", measure([&] {
                ModelsFile::Decoded d = ModelsFile::decode(bytes);
                sink = sink + ModelsFile::encode(d.models).size();
            }));
        row("load (bytes -> catalogue)", measure([&] { sink = sink + ModelsFile::decode(bytes).models.models.size(); }));
        const ModelsNamespace::Models m = ModelsFile::decode(bytes).models;
        row("save (catalogue -> bytes)", measure([&] { sink = sink + ModelsFile::encode(m).size(); }));
        row("  record layer: read", measure([&] { sink = sink + eng::nrbf::readNrbf(span).graph.objects.size(); }));
        const eng::nrbf::Graph g = eng::nrbf::readNrbf(span).graph;
        row("  record layer: write", measure([&] { sink = sink + eng::nrbf::writeNrbf(g).bytes.size(); }));
    }
    return 0;
}
