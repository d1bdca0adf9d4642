/*
 * Looks up the exit and the player by tag once at start, then puts the player at the exit's
 * position whenever a 2D or 3D trigger reports an object tagged as the player.
 */
#include "progress/Teleport.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/World.h"

void Teleport::start() {
    // Replaces whatever the scene set in the fields, with null when no object has the tag.
    eng::GameObject* exit = world().findWithTag("CheckP");
    TeleportExit = exit ? &exit->transform() : nullptr;
    eng::GameObject* player = world().findWithTag("Player");
    playerTransform = player ? &player->transform() : nullptr;
}

void Teleport::onTriggerEnter2D(eng::Collider2D& other) {
    if (other.gameObject().compareTag("Player") && MovePlayer())
        world().log().line("2D Is Working, Teleport");
}

void Teleport::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("Player") && MovePlayer())
        world().log().line("3D Is Working, Teleport");
}

bool Teleport::MovePlayer() {
    eng::Transform* player = playerTransform.get();
    eng::Transform* exit = TeleportExit.get();
    if (!player || !exit)
        return false;
    // Only the position is written; rotation and speed are not touched here.
    player->setPosition(exit->position());
    return true;
}

void Teleport::reflect(eng::Fields& f) {
    ENG_FIELD(f, playerTransform);
    ENG_FIELD(f, TeleportExit);
}
