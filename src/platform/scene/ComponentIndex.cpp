/*
 * Keeps, for each type slot, a list of the components that pass that type's test, ordered by
 * object creation and then by attachment. A list is built from the existing objects, then extended
 * as components are added. Dead components stay listed until compact drops them.
 */
#include "platform/scene/ComponentIndex.h"

#include <algorithm>
#include <atomic>

#include "platform/scene/GameObject.h"

namespace eng {

bool ComponentIndex::before(const Component* a, const Component* b) {
    uint64_t oa = a->owner_->creationOrder_, ob = b->owner_->creationOrder_;
    // The object decides first: attachment 9 on object 3 comes before attachment 2 on object 5.
    return oa != ob ? oa < ob : a->attachOrder_ < b->attachOrder_;
}

std::size_t ComponentIndex::takeTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

ComponentIndex::List& ComponentIndex::build(std::size_t slot, Test test,
                                            const std::vector<std::unique_ptr<GameObject>>& objects) {
    if (slot >= lists_.size())
        lists_.resize(slot + 1);
    // Held by pointer, so the returned reference survives a later resize of lists_.
    lists_[slot] = std::make_unique<List>();
    List& list = *lists_[slot];
    list.test = test;
    // Appends without sorting: objects must come in creation order and components in attachment
    // order, or insert's binary search fails.
    for (const auto& o : objects)
        if (o && !o->dead_ && !o->isTemplate_)
            for (const auto& c : o->components_)
                if (test(*c))
                    list.members.push_back(c.get());
    return list;
}

void ComponentIndex::insert(List& list, Component& c) {
    auto& m = list.members;
    // Nearly always the newest object's component: the end.
    if (m.empty() || before(m.back(), &c))
        m.push_back(&c);
    else
        m.insert(std::upper_bound(m.begin(), m.end(), &c, before), &c);
}

void ComponentIndex::added(Component& c) {
    if (c.owner_->isTemplate_)
        return;
    for (auto& list : lists_) {
        if (!list || !list->test(c))
            continue;
        // Inserting during a walk could shift or reallocate the members under it, so the component
        // waits in pending.
        if (list->walking > 0)
            list->pending.push_back(&c);
        else
            insert(*list, c);
    }
}

void ComponentIndex::mergePending(List& list) {
    for (Component* c : list.pending)
        if (!c->dead_)
            insert(list, *c);
    list.pending.clear();
}

bool ComponentIndex::visible(const Component& c, bool includeInactive) {
    const GameObject& o = *c.owner_;
    if (c.dead_ || o.dead_ || o.isTemplate_ || o.destroyPending_)
        return false;
    return includeInactive || o.activeInHierarchy();
}

// Reads dead_ through each pointer, so it must run before dead components are freed.
void ComponentIndex::compact() {
    auto gone = [](const Component* c) { return c->dead_; };
    for (auto& list : lists_)
        if (list) {
            std::erase_if(list->members, gone);
            std::erase_if(list->pending, gone);
        }
}

} // namespace eng
