// One frame of a world holding N behaviours that each do a little work in update and
// fixedUpdate; reports the cost per behaviour callback.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"

namespace {

struct Spinner : eng::Behaviour {
    ENG_COMPONENT(Spinner)
    float angle = 0;
    void update() override { angle += world().time().deltaTime() * 90; }
    void fixedUpdate() override { angle -= 0.5f; }
};

void BM_Frame(benchmark::State& state) {
    eng::World w({.fixedFrameDelta = 0.02, .logToStderr = false});
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        w.createObject("s").addComponent<Spinner>();
    w.frame(); // starts
    for (auto _ : state)
        w.frame(); // one update and one physics step per behaviour
    // Two callbacks (fixedUpdate + update) per behaviour per frame.
    // Shown in seconds with an SI prefix (n = nanoseconds).
    state.counters["s_per_callback"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
