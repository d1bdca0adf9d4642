/*
 * Copies a set of objects in passes over the same list: create all objects and components, link
 * parents, copy field values, then apply the inactive flags. One map from source id to copy is
 * filled in the first pass and read by the later ones, so a reference or parent may point at an
 * object anywhere in the list.
 */
#include "platform/data/TreeCopier.h"

#include <unordered_map>

#include "platform/scene/FieldCopier.h"
#include "platform/scene/World.h"

namespace eng {

namespace {
// Adds an object before its children, which gives the parent-first order that copy() relies on for
// sibling order.
void collect(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* ch : go.transform().children())
        collect(ch->gameObject(), out);
}
} // namespace

std::vector<GameObject*> TreeCopier::subtree(GameObject& root) {
    std::vector<GameObject*> out;
    collect(root, out);
    return out;
}

std::vector<GameObject*> TreeCopier::copy(World& world, std::span<GameObject* const> sources, Mode mode,
                                          Transform* parent) {
    std::vector<GameObject*> copies;
    auto build = [&] {
        std::unordered_map<ObjectId, Object*> map;
        std::vector<std::pair<Component*, Component*>> pairs;
        copies.reserve(sources.size());
        for (GameObject* src : sources) {
            GameObject& dst =
                mode == Mode::Live ? world.createObject(src->name()) : world.createTemplateObject(src->name());
            dst.setTag(src->tag());
            map[src->id()] = &dst;
            for (auto& c : src->components()) {
                // A new object already has its Transform, so that one is mapped and paired instead
                // of being added a second time.
                if (c.get() == &src->transform()) {
                    map[c->id()] = &dst.transform();
                    pairs.emplace_back(c.get(), &dst.transform());
                    continue;
                }
                Component& made = dst.addComponent(c->createEmpty());
                map[c->id()] = &made;
                pairs.emplace_back(c.get(), &made);
            }
            copies.push_back(&dst);
        }
        // Parents after every copy exists; a listed parent always precedes its children, so
        // sibling order follows the source order.
        for (size_t i = 0; i < sources.size(); ++i) {
            Transform* p = sources[i]->transform().parent();
            // Copying A and its child B under P: A's own parent is not in the map, so A goes under
            // P, while B's parent is found and B goes under the copy of A.
            Transform* target = parent;
            if (p) {
                auto it = map.find(p->id());
                if (it != map.end())
                    target = static_cast<Transform*>(it->second);
            }
            if (target)
                copies[i]->transform().setParent(target, false);
        }
        // Targets outside the copied set have no map entry and are returned unchanged.
        auto remap = [&map](Object* o) -> Object* {
            auto it = map.find(o->id());
            return it == map.end() ? o : it->second;
        };
        // The enabled flag is carried over separately from the reflected fields, and just for
        // behaviours.
        for (auto& [from, to] : pairs) {
            FieldCopier::copy(*from, *to, remap);
            if (from->isBehaviour())
                static_cast<Behaviour*>(to)->setEnabled(static_cast<Behaviour*>(from)->enabled());
        }
        // Deactivate last: inside the batch nothing runs, and a template never runs anyway.
        for (size_t i = 0; i < sources.size(); ++i)
            if (!sources[i]->activeSelf())
                copies[i]->setActive(false);
    };
    // The batch holds back callbacks until parents, fields and flags are all in place.
    if (mode == Mode::Live)
        world.buildBatch(build);
    else
        build();
    return copies;
}

} // namespace eng
