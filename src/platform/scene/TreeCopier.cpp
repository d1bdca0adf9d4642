#include "platform/scene/TreeCopier.h"

#include <unordered_map>

#include "platform/scene/FieldCopier.h"
#include "platform/scene/World.h"

namespace eng {

std::vector<GameObject*> TreeCopier::copy(World& world, std::span<GameObject* const> sources, Mode mode,
                                          Transform* parent) {
    std::vector<GameObject*> copies;
    auto build = [&] {
        std::unordered_map<ObjectId, Object*> map;
        map.reserve(sources.size() * 2);
        std::vector<std::pair<Component*, Component*>> pairs;
        copies.reserve(sources.size());
        for (GameObject* src : sources) {
            GameObject& dst =
                mode == Mode::Live ? world.createObject(src->name()) : world.createTemplateObject(src->name());
            dst.setTag(src->tag());
            map[src->id()] = &dst;
            // The placement is copied as it is; its fields hold no references to remap.
            const Transform& from = src->transform();
            Transform& to = dst.transform();
            to.localPosition_ = from.localPosition_;
            to.localRotation_ = from.localRotation_;
            to.localScale_ = from.localScale_;
            to.invalidate();
            map[from.id()] = &to;
            for (auto& c : src->components()) {
                if (c.get() == &from)
                    continue;
                Component& made = dst.addComponent(c->createEmpty());
                map[c->id()] = &made;
                pairs.emplace_back(c.get(), &made);
            }
            copies.push_back(&dst);
        }
        // Parents once every copy exists, in source order, so sibling order follows it. Copies go
        // under copies directly: setParent would walk each one's new parent chain (for the cycle
        // check and the old placement), and a deep tree would cost its depth squared.
        for (size_t i = 0; i < sources.size(); ++i) {
            Transform& t = copies[i]->transform();
            Transform* p = sources[i]->transform().parent();
            auto it = p ? map.find(p->id()) : map.end();
            if (it != map.end()) {
                auto& into = static_cast<Transform&>(*it->second);
                t.parent_ = &into;
                into.children_.push_back(&t);
                t.invalidate();
                ++world.activityEpoch_; // the copy's activity may have been asked before
            } else if (parent) {
                t.setParent(parent, false);
            }
        }
        auto remap = [&map](Object* o) -> Object* {
            auto it = map.find(o->id());
            return it == map.end() ? o : it->second;
        };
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
    if (mode == Mode::Live)
        world.buildBatch(build);
    else
        build();
    return copies;
}

} // namespace eng
