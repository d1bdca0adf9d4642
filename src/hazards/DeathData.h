#pragma once

#include "hazards/MessageData.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

/// Sent with DIED: who dealt the last damage and who died. Held by handle: the attacker (a
/// muzzle, a turret) may be gone before a receiver looks.
struct DeathData final : MessageData {
    DeathData(eng::GameObject* by, eng::GameObject* victim) : attacker(by), attacked(victim) {}
    eng::Handle<eng::GameObject> attacker;
    eng::Handle<eng::GameObject> attacked;
};
