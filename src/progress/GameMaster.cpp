/*
 * Keeps one checkpoint holder alive across scene loads and finds it for other code. The first to
 * wake claims the static handle and is kept through loads; a later one destroys its own object.
 */
#include "progress/GameMaster.h"

#include "platform/scene/ClassState.h"
#include "platform/scene/World.h"

eng::Handle<GameMaster> GameMaster::instance;

namespace {
eng::ClassState reset([] { GameMaster::instance = nullptr; });
} // namespace

GameMaster* GameMaster::Find(const eng::World& world) {
    if (GameMaster* gm = instance.get(); gm && eng::World::live(gm->gameObject()))
        return gm;
    // Before the first GameMaster has woken (components created ahead of it in the first scene).
    for (eng::GameObject* go : world.findAllWithTag("Danger"))
        if (GameMaster* gm = go->getComponent<GameMaster>())
            return gm;
    return nullptr;
}

void GameMaster::awake() {
    GameMaster* current = instance.get();
    if (current && current != this && eng::World::live(current->gameObject())) {
        world().destroy(&gameObject());
    } else {
        instance = this;
        world().dontDestroyOnLoad(gameObject());
    }
    // Clears this object's own field, so a duplicate on its way out leaves the survivor's
    // checkpoint alone.
    lastCheckpointPos3D = {};
}

void GameMaster::start() { lastCheckpointPos3D = {}; }

void GameMaster::reflect(eng::Fields& f) { ENG_FIELD(f, lastCheckpointPos3D); }
