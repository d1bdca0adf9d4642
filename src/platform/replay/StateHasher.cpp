#include "platform/replay/StateHasher.h"

#include <bit>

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
    // Word by word: the placements are most of the work, and a byte-wise hash of them cost as
    // much as the rest of a frame. Each step spreads the high bits down, so the low half of the
    // result (the per-frame hashes a recording keeps) depends on every bit.
    uint64_t h = storeHash_;
    auto mix = [&h](uint64_t v) {
        h = (h ^ v) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    };
    auto pair = [](float a, float b) {
        return static_cast<uint64_t>(std::bit_cast<uint32_t>(a)) | static_cast<uint64_t>(std::bit_cast<uint32_t>(b)) << 32;
    };
    uint64_t objects = 0;
    for (const Transform* t : world.objectsOfType<Transform>(true)) {
        const Vec3 p = t->localPosition(), s = t->localScale();
        const Rotation r = t->localRotation();
        mix(pair(p.x, p.y));
        mix(pair(p.z, r.x));
        mix(pair(r.y, r.z));
        mix(pair(r.w, s.x));
        mix(pair(s.y, s.z));
        mix(t->gameObject().activeSelf() ? 1 : 0);
        ++objects;
    }
    mix(objects);
    // A last stir, so a change in any one word reaches every bit of the result.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

} // namespace eng
