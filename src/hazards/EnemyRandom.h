#pragma once

#include "platform/core/Random.h"

namespace eng {
class World;
}

/// The enemies' own random source, seeded from the world's seed. Enemies draw every frame (an
/// unarmed enemy, a wandering critter), so on the world's source their draws would shift the
/// course's: the same seed would lay another course at another frame rate.
class EnemyRandom {
public:
    explicit EnemyRandom(eng::World& world);

    /// The world's enemy source (made on first use).
    static eng::Random& of(eng::World& world);

    eng::Random random;
};
