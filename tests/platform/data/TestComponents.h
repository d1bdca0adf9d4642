/*
 * Supplies the data tests with components to load, a registry that knows them, and helpers for
 * worlds and asset folders. Scene files reach a Probe through the names given in reflect, and its
 * callbacks add "object:callback" entries to a static list in the order they run. That list and
 * the awake count are shared by all Probes and cleared by probeReset when a World is constructed,
 * so a test has to create its World before it counts anything.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

#include "TempFolder.h"

// Components and helpers the data tests share.

enum class Mode { Walk, Run, Fly };
// The names stand in the order of the enum's values, Walk at 0 to Fly at 2; a new value needs its
// name at the same position.
template <> struct eng::EnumNames<Mode> {
    static constexpr std::string_view names[] = {"Walk", "Run", "Fly"};
};

// A plain record, not a component: the same reflect describes the single sound field and the
// elements of sounds.
struct Sound {
    std::string name;
    float volume = 1;
    bool loop = false;
    void reflect(eng::Fields& f) {
        ENG_FIELD(f, name);
        ENG_FIELD(f, volume);
        ENG_FIELD(f, loop);
    }
};

// Every field kind, and a log of its callbacks.
class Probe final : public eng::Behaviour {
public:
    ENG_COMPONENT(Probe)
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    std::string label = "none";
    eng::Vec2 offset;
    eng::Vec3 target;
    eng::Rgba tint;
    eng::Rotation turn;
    eng::TemplateRef piece;
    eng::AssetRef picture{eng::AssetKind::Texture, {}};
    Mode mode = Mode::Walk;
    eng::Handle<eng::GameObject> other;
    eng::Handle<Probe> partner;
    eng::Handle<eng::Transform> anchor;
    std::vector<int> numbers;
    std::vector<eng::TemplateRef> pool;
    Sound sound;
    std::vector<Sound> sounds;
    eng::OperationCall onPress;
    // Neither pings nor said is listed in reflect, so a scene file cannot set them; they show
    // which operation ran.
    int pings = 0;
    std::string said;

    // Class-level, as game singletons are: survives scene loads, reset by a new World.
    static inline std::vector<std::string> events;
    static inline int created = 0;

    void reflect(eng::Fields& f) override {
        ENG_FIELD(f, flag);
        ENG_FIELD(f, count);
        ENG_FIELD(f, speed);
        ENG_FIELD(f, label);
        ENG_FIELD(f, offset);
        ENG_FIELD(f, target);
        ENG_FIELD(f, tint);
        ENG_FIELD(f, turn);
        ENG_FIELD(f, piece);
        ENG_FIELD(f, picture);
        ENG_FIELD(f, mode);
        ENG_FIELD(f, other);
        ENG_FIELD(f, partner);
        ENG_FIELD(f, anchor);
        ENG_FIELD(f, numbers);
        ENG_FIELD(f, pool);
        ENG_FIELD(f, sound);
        ENG_FIELD(f, sounds);
        ENG_FIELD(f, onPress);
        // Both lambdas capture this, so an operation acts on the very Probe that was reflected and
        // must not be called after it is gone.
        f.textOp("Say", [this](const std::string& text) { said = text; });
        f.op("Ping", [this] { ++pings; });
    }
    void awake() override {
        // Counted here and not in a constructor, so a Probe that is built but never awoken leaves
        // the count unchanged.
        ++created;
        note("awake");
    }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        // Logs the first update only, which keeps the expected event lists the same however many
        // frames a test runs.
        if (!updated_) {
            updated_ = true;
            note("update");
        }
    }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* what) { events.push_back(gameObject().name() + ":" + what); }
    bool updated_ = false;
};

// A plain component, as course pieces carry.
class Size final : public eng::Component {
public:
    ENG_COMPONENT(Size)
    float size = 0;
    void reflect(eng::Fields& f) override { ENG_FIELD(f, size); }
};

// Being inline, this is one object for the whole program even when several test files include the
// header.
inline eng::ClassState probeReset([] {
    Probe::events.clear();
    Probe::created = 0;
});

inline eng::ComponentRegistry testRegistry() {
    eng::ComponentRegistry r;
    r.add<Probe>();
    r.add<Size>();
    return r;
}

inline std::filesystem::path fixtureAssets() {
    return std::filesystem::path(BLITZORB_TEST_SOURCE_DIR) / "tests/platform/data/fixtures/assets";
}

inline eng::WorldOptions quietWorld() {
    eng::WorldOptions o;
    o.logToStderr = false;
    return o;
}

// A fresh temporary folder, removed with everything in it, that tests fill file by file.
class TempAssets {
public:
    const std::filesystem::path& path() const { return folder_.path(); }
    // Creates missing parent folders first, so "Resources/Loop/A.json" can be written straight
    // away. An existing file is replaced, and binary mode keeps the bytes exactly as given. The
    // stream is a temporary, so the file is closed when the statement ends.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((path() / rel).parent_path());
        std::ofstream(path() / rel, std::ios::binary) << text;
    }

private:
    eng::test::TempFolder folder_;
};
