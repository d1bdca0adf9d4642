/*
 * Turns lifecycle callbacks into lines of a journal that several components can share, so a test
 * can check their order across objects with one comparison. The journal and label are read from
 * the static defaults at construction, so a test sets those before it creates the component.
 * Callbacks go through record(), which writes nothing when there is no journal.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

// Records every callback as "name:callback" into a shared journal.
class Probe : public eng::Behaviour {
public:
    ENG_COMPONENT(Probe)
    // New probes (also copies made by instantiate) write to this journal under this label.
    static inline std::vector<std::string>* nextJournal = nullptr;
    static inline std::string nextLabel = "probe";
    std::vector<std::string>* journal = nextJournal;
    std::string label = nextLabel;
    eng::Handle<eng::GameObject> target;
    eng::Handle<Probe> buddy;
    int counter = 0;
    std::function<void(Probe&)> onUpdate;

    void reflect(eng::Fields& f) override {
        ENG_FIELD(f, label);
        ENG_FIELD(f, target);
        ENG_FIELD(f, buddy);
        ENG_FIELD(f, counter);
        f.op("Tick", [this] { record("Tick"); ++counter; });
    }
    void record(const std::string& what) {
        if (journal)
            journal->push_back(label + ":" + what);
    }
    void awake() override { record("awake"); }
    void onEnable() override { record("onEnable"); }
    void start() override { record("start"); }
    void fixedUpdate() override { record("fixedUpdate"); }
    void update() override {
        record("update");
        // The hook runs after "update" is journalled, so lines it adds itself come later.
        if (onUpdate)
            onUpdate(*this);
    }
    void lateUpdate() override { record("lateUpdate"); }
    void onDisable() override { record("onDisable"); }
    void onDestroy() override { record("onDestroy"); }
};
