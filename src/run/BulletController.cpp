#include "run/BulletController.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

void BulletController::fixedUpdate() {
    timer += world().time().deltaTime();
    if (timer >= LIFETIME)
        world().destroy(&gameObject());
    // Set again every step, so nothing bends the path for longer than one step.
    if (eng::Rigidbody* body = getComponent<eng::Rigidbody>()) {
        const eng::Vec2 d = direction.normalized();
        body->setVelocity({d.x * SPEED, d.y * SPEED, 0});
    }
}

void BulletController::onTriggerEnter(eng::Collider& other) {
    // A bullet already spent (on an earlier hit of this step, or by age) breaks nothing more.
    if (gameObject().destroyPending())
        return;
    eng::GameObject& hit = other.gameObject();
    if (hit.compareTag("Tree") || hit.compareTag("Spike")) {
        world().destroy(&gameObject());
        world().destroy(&hit);
    } else if (hit.compareTag("Wall")) {
        world().destroy(&gameObject());
    }
}
