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
    ++world().activityEpoch_;
    hierarchyActiveChanged(was);
}

void GameObject::hierarchyActiveChanged(bool wasActive) {
    if (inBuild_)
        return;
    bool now = activeInHierarchy();
    if (now == wasActive)
        return;
    if (now)
        world().activate(*this);
    else
        world().deactivate(*this);
}

std::vector<GameObject*> GameObject::subtree() const {
    std::vector<GameObject*> out;
    walkSubtree([&out](const GameObject& o) {
        out.push_back(const_cast<GameObject*>(&o)); // the World owns them; this only lists them
        return true;
    });
    return out;
}

Component& GameObject::attach(std::unique_ptr<Component> c) { return world().attachComponent(*this, std::move(c)); }

} // namespace eng
