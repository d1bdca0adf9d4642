/*
 * At start takes the object's position as the centre, draws all the places, then picks a template
 * for each copy and makes it there as a child.
 */
#include "hazards/SpawnRandom.h"

#include <array>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

void SpawnRandom::start() {
    // Overwrites a center set through the fields.
    center = transform().position();
    SpawnTrees();
}

void SpawnRandom::SpawnTrees() {
    eng::Random& random = world().random();
    // All the places are drawn first, whatever the count, so the draws after them do not depend on it.
    std::array<eng::Vec3, kMaxObjects> places;
    for (eng::Vec3& p : places) {
        const float rx = random.range(-size.x / 2, size.x / 2);
        const float rz = random.range(-size.z / 2, size.z / 2);
        p = center + eng::Vec3{rx, size.y, rz};
    }
    if (Treeprefabs.empty())
        return;
    // The cap keeps the index inside places; a count of zero or less makes nothing.
    const int count = numberOfObjects < kMaxObjects ? numberOfObjects : kMaxObjects;
    for (int i = 0; i < count; ++i) {
        const eng::TemplateRef& tree = Treeprefabs[random.range(0, static_cast<int>(Treeprefabs.size()))];
        // An empty slot still uses up its draw and its place, so fewer copies than count may
        // appear.
        if (const eng::GameObject* original = tree.root.get())
            world().instantiate(*original, places[i], eng::Rotation::identity(), &transform());
    }
}

void SpawnRandom::reflect(eng::Fields& f) {
    ENG_FIELD(f, Treeprefabs);
    ENG_FIELD(f, center);
    ENG_FIELD(f, size);
    ENG_FIELD(f, numberOfObjects);
}
