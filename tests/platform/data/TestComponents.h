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
template <> struct eng::EnumNames<Mode> {
    static constexpr std::string_view names[] = {"Walk", "Run", "Fly"};
};

struct Sound {
    std::string name;
    float volume = 1;
    bool loop = false;
    void reflect(eng::Fields& f) {
        f.field("name", name);
        f.field("volume", volume);
        f.field("loop", loop);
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
    int pings = 0;

    // Class-level, as game singletons are: survives scene loads, reset by a new World.
    static inline std::vector<std::string> events;
    static inline int created = 0;

    void reflect(eng::Fields& f) override {
        f.field("flag", flag);
        f.field("count", count);
        f.field("speed", speed);
        f.field("label", label);
        f.field("offset", offset);
        f.field("target", target);
        f.field("tint", tint);
        f.field("turn", turn);
        f.field("piece", piece);
        f.field("picture", picture);
        f.field("mode", mode);
        f.field("other", other);
        f.field("partner", partner);
        f.field("anchor", anchor);
        f.field("numbers", numbers);
        f.field("pool", pool);
        f.field("sound", sound);
        f.field("sounds", sounds);
        f.field("onPress", onPress);
        f.op("Ping", [this] { ++pings; });
    }
    void awake() override {
        ++created;
        note("awake");
    }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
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
    void reflect(eng::Fields& f) override { f.field("size", size); }
};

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
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((path() / rel).parent_path());
        std::ofstream(path() / rel, std::ios::binary) << text;
    }

private:
    eng::test::TempFolder folder_;
};
