/*
 * Moves the object tagged Player to the GameMaster's lastCheckpointPos3D on start; if either one
 * is not found, nothing moves.
 */
#include "progress/PlayerPos.h"

#include "platform/scene/World.h"
#include "progress/GameMaster.h"

void PlayerPos::start() {
    playerGO = world().findWithTag("Player");
    GM = GameMaster::Find(world());
    eng::GameObject* player = playerGO.get();
    GameMaster* gm = GM.get();
    if (player && gm)
        player->transform().setPosition(gm->lastCheckpointPos3D);
}

void PlayerPos::reflect(eng::Fields& f) { ENG_FIELD(f, playerGO); }
