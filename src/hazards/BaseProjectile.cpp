/*
 * Applies a shot's contact rule: a touched target gets its damage as a message, and the shot is
 * then removed unless it met another projectile.
 */
#include "hazards/BaseProjectile.h"

#include "hazards/DamageData.h"
#include "hazards/MessageHandler.h"
#include "platform/physics/Collision.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

void BaseProjectile::damageTarget(eng::GameObject& target, eng::GameObject* launcher, int damage) {
    if (MessageHandler* h = target.getComponent<MessageHandler>())
        h->GiveMessage(MessageType::DAMAGED, launcher, DamageData(damage));
}

void BaseProjectile::strikeOnContact(const eng::Collision& c, eng::GameObject* target, eng::GameObject* launcher,
                                     int damage) {
    eng::GameObject* other = c.gameObject;
    if (!other)
        return;
    if (target == other)
        damageTarget(*other, launcher, damage);
    // Two shots that touch both survive, because each finds a projectile on the other; a wall or a
    // bystander ends the shot and takes no damage.
    if (!other->getComponent<BaseProjectile>())
        world().destroy(&gameObject());
}

void BaseProjectile::reflect(eng::Fields& f) { ENG_FIELD(f, speed); }
