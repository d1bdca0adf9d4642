// Scene file costs, side by side with parsing the same text alone (the floor any loader pays).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/data/ContentLibrary.h"
#include "platform/scene/TreeCopier.h"
#include "platform/scene/World.h"

namespace {

// Gives the scene loaders one component whose fields cover a float, an int, a vector, a reference
// to another object and a list, so staging and building do more than create bare objects. The
// benchmarks below write a generated scene to a temporary folder, then time a plain JSON parse of
// it against the library's staging and building, and also time copying staged or hand-made
// templates.
class Piece final : public eng::Behaviour {
public:
    ENG_COMPONENT(Piece)
    float size = 1;
    int lane = 0;
    eng::Vec3 offset;
    eng::Handle<eng::GameObject> next;
    std::vector<float> marks;
    void reflect(eng::Fields& f) override {
        ENG_FIELD(f, size);
        ENG_FIELD(f, lane);
        ENG_FIELD(f, offset);
        ENG_FIELD(f, next);
        ENG_FIELD(f, marks);
    }
};

// A scene of `n` objects in chains of 10, each with a Piece that refers to its neighbour.
std::string sceneText(int n) {
    std::ostringstream s;
    s << "{\"objects\": [";
    for (int i = 0; i < n; ++i) {
        // Ids start at 1, so object i has id i + 1.
        s << (i ? "," : "") << "{\"id\": " << i + 1 << ", \"name\": \"O" << i << "\"";
        // The parent is written as i, which is the id of object i - 1. Multiples of 10 get none
        // and start a new chain: object 13 hangs under object 12 (id 13), object 20 is a top.
        if (i % 10)
            s << ", \"parent\": " << i;
        s << ", \"transform\": {\"position\": [" << i << ", 0, 1], \"rotation\": [0, 90, 0]}";
        // The reference wraps at the end: with n = 100, object 98 names id 100 and object 99 names
        // id 1. Apart from that last one, each points at an object that comes later in the text.
        s << ", \"components\": [{\"type\": \"Piece\", \"fields\": {\"size\": " << i * 0.5
          << ", \"lane\": " << i % 3 << ", \"offset\": [1, 2, 3], \"next\": " << (i + 1) % n + 1
          << ", \"marks\": [1, 2, 3, 4]}}]}";
    }
    s << "]}";
    return s.str();
}

struct Fixture {
    std::filesystem::path dir;
    std::string text;
    explicit Fixture(int n) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("bench-data-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "scenes");
        text = sceneText(n);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a benchmark opens the file.
        std::ofstream(dir / "scenes/S.json") << text;
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

eng::ComponentRegistry registry() {
    eng::ComponentRegistry r;
    r.add<Piece>();
    return r;
}

eng::WorldOptions quiet() {
    eng::WorldOptions o;
    o.logToStderr = false;
    return o;
}

void ParseOnly(benchmark::State& state) {
    Fixture fx(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opening and reading the file is inside the timed loop, so the floor includes file access
        // as well as parsing.
        std::ifstream in(fx.dir / "scenes/S.json");
        std::stringstream t;
        t << in.rdbuf();
        benchmark::DoNotOptimize(nlohmann::json::parse(t.str()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StageScene(benchmark::State& state) {
    Fixture fx(static_cast<int>(state.range(0)));
    // Declared after the fixture, so the world is torn down before the scene folder is deleted.
    eng::World world(quiet());
    auto& lib = world.provide(std::make_unique<eng::ContentLibrary>(world, fx.dir, registry()));
    for (auto _ : state) {
        auto r = lib.stageScene("scenes/S.json");
        // Tops alone are destroyed here, 10 of them for 100 objects. The destroy calls are timed;
        // the freeing waits for the frame below, so the list's pointers can still be read in this
        // loop.
        for (auto* o : r.value)
            if (!o->transform().parent())
                world.destroy(o);
        state.PauseTiming();
        world.frame(); // frees the staged objects
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BuildScene(benchmark::State& state) {
    Fixture fx(static_cast<int>(state.range(0)));
    eng::World world(quiet());
    auto& lib = world.provide(std::make_unique<eng::ContentLibrary>(world, fx.dir, registry()));
    for (auto _ : state) {
        auto r = lib.buildScene("scenes/S.json");
        for (auto* o : r.value)
            world.destroy(o);
        // The frame stays off the clock, but must run each round or destroyed objects would pile
        // up.
        state.PauseTiming();
        world.frame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Copying a 10-object template through World::instantiate (the one tree copier).
void CopyTemplate(benchmark::State& state) {
    // Ten objects make exactly one chain, since only object 0 lacks a parent; the copy below
    // relies on it being first in the staged list.
    Fixture fx(10);
    eng::World world(quiet());
    auto& lib = world.provide(std::make_unique<eng::ContentLibrary>(world, fx.dir, registry()));
    auto staged = lib.stageScene("scenes/S.json");
    eng::GameObject& root = *staged.value.front();
    for (auto _ : state) {
        eng::GameObject* copy = &world.instantiate(root);
        world.destroy(copy);
        state.PauseTiming();
        world.frame();
        state.ResumeTiming();
    }
}

// Copying, deactivating, activating and destroying a parent chain N deep: each should cost time
// linear in N (no walk up the chain per object) and no stack per level.
void DeepChain(benchmark::State& state) {
    eng::World world(quiet());
    eng::GameObject* top = &world.createTemplateObject("0");
    eng::GameObject* leaf = top;
    // Starts at 1 because the top is already the first level, so range(0) counts the whole chain.
    for (int64_t i = 1; i < state.range(0); ++i) {
        eng::GameObject& next = world.createTemplateObject(std::to_string(i));
        next.transform().setParent(&leaf->transform(), false);
        leaf = &next;
    }
    for (auto _ : state) {
        eng::GameObject& copy = world.instantiate(*top);
        copy.setActive(false);
        copy.setActive(true);
        world.destroy(&copy);
        // Timed here, unlike in the benchmarks above, so clearing up the deep chain counts towards
        // the cost.
        world.frame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(ParseOnly)->Arg(100)->Arg(1000);
BENCHMARK(StageScene)->Arg(100)->Arg(1000);
BENCHMARK(BuildScene)->Arg(100)->Arg(1000);
BENCHMARK(CopyTemplate);
// The sizes are 100 times apart, so linear work shows as a similar items-per-second rate in both
// rows.
BENCHMARK(DeepChain)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
