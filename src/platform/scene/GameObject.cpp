#include "platform/scene/GameObject.h"

#include "platform/scene/World.h"

namespace eng {

bool GameObject::activeInHierarchy() const {
    if (isTemplate_)
        return false;
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_)
            return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (on == activeSelf_)
        return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    hierarchyActiveChanged(was);
}

void GameObject::hierarchyActiveChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive || inBuild_)
        return;
    if (now)
        world().activate(*this);
    else
        world().deactivate(*this);
}

Component& GameObject::attach(std::unique_ptr<Component> c) { return world().attachComponent(*this, std::move(c)); }

} // namespace eng
