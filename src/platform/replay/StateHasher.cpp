#include "platform/replay/StateHasher.h"

#include "platform/replay/Hash64.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"

namespace eng {

uint64_t StateHasher::hash(World& world) {
    const KeyValueStore* store = world.find<KeyValueStore>();
    if (store != store_ || (store && store->changes() != storeChanges_)) {
        Hash64 h;
        if (store)
            for (const KeyValueStore::Entry& e : store->entries()) {
                h.text(e.key);
                if (const auto* i = std::get_if<int32_t>(&e.value)) {
                    h.u64(0);
                    h.u64(static_cast<uint32_t>(*i));
                } else {
                    h.u64(1);
                    h.text(std::get<std::string>(e.value));
                }
            }
        store_ = store;
        storeChanges_ = store ? store->changes() : 0;
        storeHash_ = h.value();
    }
    Hash64 h;
    h.u64(storeHash_);
    uint64_t objects = 0;
    for (const Transform* t : world.objectsOfType<Transform>(true)) {
        const GameObject& o = t->gameObject();
        h.u64(o.activeSelf() ? 1 : 0);
        const Vec3 p = t->localPosition(), s = t->localScale();
        const Rotation r = t->localRotation();
        for (float v : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z})
            h.f32(v);
        ++objects;
    }
    h.u64(objects);
    return h.value();
}

} // namespace eng
