#include "run/DropShadow.h"

#include "platform/core/MathUtil.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

void DropShadow::start() { authoredScale_ = transform().localScale(); }

void DropShadow::lateUpdate() {
    const eng::Transform* parent = transform().parent();
    if (!parent)
        return; // a shadow of nothing in particular stays where it was put
    // Only drawing reads the shadow: frames drawn by no one (headless runs) skip the ray, which
    // costs a physics query a frame.
    const eng::RenderSystem* render = world().find<eng::RenderSystem>();
    if (!render || !render->buildsDrawLists())
        return;
    // The ray starts inside the parent's own collider, which a ray leaving a shape does not hit.
    const auto hit = world().system<eng::Physics>().raycast(parent->position(), eng::Vec3{0, -1, 0}, maxHeight);
    showRenderers(hit.has_value());
    if (!hit)
        return;
    const float height = maxHeight > 0 ? eng::math::clamp01(hit->distance / maxHeight) : 0.0f;
    transform().setPosition(hit->point + hit->normal * lift);
    transform().setRotation(eng::Rotation::fromToRotation(eng::Vec3::up(), hit->normal));
    transform().setLocalScale(authoredScale_ * eng::math::lerp(1.0f, smallestScale, height));
}

void DropShadow::showRenderers(bool shown) {
    if (shown == shown_)
        return;
    shown_ = shown;
    for (eng::MeshRenderer* r : gameObject().getComponents<eng::MeshRenderer>())
        r->setEnabled(shown);
}

void DropShadow::reflect(eng::Fields& f) {
    ENG_FIELD(f, maxHeight);
    ENG_FIELD(f, lift);
    ENG_FIELD(f, smallestScale);
}
