/*
 * Keeps an object's active state and tag in step with its World, and lists its subtree. Whether an
 * object is active depends on its whole parent chain, so the answer is cached against the World's
 * activity epoch, and a change must advance that epoch before asking again. Callbacks run only
 * when the combined answer flips.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/World.h"

namespace eng {

bool GameObject::activeInHierarchy() const {
    if (isTemplate_)
        return false;
    const uint64_t epoch = world().activityEpoch_;
    if (activeKeptAt_ == epoch)
        return activeKept_;
    bool active = true;
    // Stops at the first switched-off object on the way up, this one included.
    for (const Transform* t = transform_; t && active; t = t->parent())
        active = t->gameObject().activeSelf_;
    activeKept_ = active;
    activeKeptAt_ = epoch;
    return active;
}

void GameObject::setTag(std::string t) {
    tag_ = std::move(t);
    // The flag keeps a retagged object from being listed twice; going back to "Untagged" does not
    // clear it here.
    if (!onTagList_ && tag_ != "Untagged") {
        onTagList_ = true;
        world().noteTagged(*this);
    }
}

void GameObject::setActive(bool on) {
    if (on == activeSelf_)
        return;
    // Must be read before the switch changes. Under an inactive parent, switching on gives false
    // before and after, so no callback runs.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    // Outdates the cached answers of this object and its descendants; without it the next call
    // would read the old one.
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
    std::vector<const Transform*> stack;
    collectSubtree(out, stack);
    return out;
}

void GameObject::collectSubtree(std::vector<GameObject*>& out, std::vector<const Transform*>& stack) const {
    // The same walk as walkSubtree, on the caller's buffers.
    out.clear();
    stack.clear();
    stack.push_back(transform_);
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        out.push_back(const_cast<GameObject*>(&t->gameObject())); // the World owns them; this only lists them
        const auto& ch = t->children();
        // Pushed last to first so the first child is popped first: a root with children A and B,
        // where A has child C, gives root, A, C, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            ENG_ASSERT((*it)->parent() == t, "a child's parent link disagrees with its parent's child list");
            stack.push_back(*it);
        }
    }
}

Component& GameObject::attach(std::unique_ptr<Component> c) { return world().attachComponent(*this, std::move(c)); }

} // namespace eng
