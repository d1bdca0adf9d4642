#include "hazards/BaseProjectile.h"

#include "hazards/DamageData.h"
#include "hazards/MessageHandler.h"
#include "platform/scene/GameObject.h"

void BaseProjectile::damageTarget(eng::GameObject& target, eng::GameObject* launcher, int damage) {
    if (MessageHandler* h = target.getComponent<MessageHandler>())
        h->GiveMessage(MessageType::DAMAGED, launcher, DamageData(damage));
}

void BaseProjectile::reflect(eng::Fields& f) { ENG_FIELD(f, speed); }
