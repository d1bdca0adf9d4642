/*
 * XORs the world's seed with a fixed constant, so equal world seeds give equal enemy draws.
 */
#include "hazards/EnemyRandom.h"

#include "platform/scene/World.h"

EnemyRandom::EnemyRandom(eng::World& world) : random(world.options().seed ^ 0x9e3779b97f4a7c15ull) {}

eng::Random& EnemyRandom::of(eng::World& world) { return world.system<EnemyRandom>().random; }
