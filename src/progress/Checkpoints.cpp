/*
 * Writes this trigger's position into the GameMaster looked up at start, whenever a collider
 * tagged Player enters or stays; without a GameMaster nothing is recorded.
 */
#include "progress/Checkpoints.h"

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "progress/GameMaster.h"

void Checkpoints::start() { GM = GameMaster::Find(world()); }

void Checkpoints::onTriggerEnter(eng::Collider& other) { Record(other); }

// Recording on stay too means the latest volume to report wins.
void Checkpoints::onTriggerStay(eng::Collider& other) { Record(other); }

void Checkpoints::Record(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player"))
        return;
    if (GameMaster* gm = GM.get())
        gm->lastCheckpointPos3D = transform().position();
}

void Checkpoints::reflect(eng::Fields&) {}
