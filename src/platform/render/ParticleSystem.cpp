/*
 * Emits, moves and retires particles on the CPU. play() restarts the clock and fires a burst;
 * simulate() then ages what is alive, adds particles by rate and ends or loops the cycle.
 * Everything goes through emit(), which enforces the cap and draws from a private random sequence.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderSystem.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

float ParticleSystem::random01() {
    // Zero means not yet seeded. The seed mixes the world's seed with this component's id, so
    // systems in one world get different sequences and equal inputs repeat them.
    if (seed_ == 0)
        seed_ = (world().options().seed * 0x9E3779B97F4A7C15ull) ^ (id().key() * 0xC2B2AE3D27D4EB4Full) ^ 1;
    // splitmix64
    uint64_t z = (seed_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

Vec3 ParticleSystem::randomDirection() {
    // Uniform over the spherical cap of the spread angle around +z, then into world space.
    float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * 3.14159265f / 180.0f);
    // Equal steps in cz cover equal areas of a sphere, so picking the angle itself evenly would
    // crowd the axis. 180 degrees gives cz from 1 down to -1, 90 degrees from 1 to 0.
    float cz = 1 - random01() * (1 - cosMax);
    float phi = random01() * 2 * 3.14159265f;
    // Rounding could push the value just below zero, and the square root would then be NaN.
    float s = std::sqrt(std::max(0.0f, 1 - cz * cz));
    return transform().rotation() * Vec3{s * std::cos(phi), s * std::sin(phi), cz};
}

void ParticleSystem::emit(int n) {
    Vec3 origin = transform().position();
    // Particles over the cap are dropped, not postponed. A zero or negative n emits nothing.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i)
        particles_.push_back({origin, randomDirection() * startSpeed, 0, startLifetime});
}

// Particles still alive from an earlier run are kept and count towards the cap.
void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0;
    rateCarry_ = 0;
    emit(burstCount);
}

// Ends emission only; live particles go on until their lifetime runs out.
void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::awake() { world().system<RenderSystem>(); }

void ParticleSystem::onEnable() {
    // A system still playing when it is enabled again does not restart or burst twice.
    if (playOnAwake && !playing_)
        play();
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0)
        return;
    Vec3 g{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so gravity already affects the move in this step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Dead particles go before new ones are emitted, which frees room under the cap and lets new
    // ones start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_) {
        float before = elapsed_;
        elapsed_ += dt;
        // Counts only the part of the step inside the duration: with duration 1, going from 0.9 by
        // 0.25 emits for 0.1 s.
        float emitting = std::min(elapsed_, duration) - std::min(before, duration);
        rateCarry_ += rateOverTime * std::max(0.0f, emitting);
        // The epsilon keeps 60/s over 0.5 s at 30, not 29.999.
        int n = static_cast<int>(rateCarry_ + 1e-4f);
        // The fraction carries over: 10 per second at 0.25 s steps gives 2.5, so 2 now and 3 next
        // time.
        rateCarry_ -= static_cast<float>(n);
        emit(n);
        if (elapsed_ >= duration) {
            if (looping) {
                elapsed_ = 0;
                emit(burstCount);
            } else {
                playing_ = false;
            }
        }
    }
    // Checked last, after expiry and emission have settled isAlive(). The pending test avoids
    // asking for destruction twice.
    if (destroyWhenDone && !isAlive() && !gameObject().destroyPending())
        world().destroy(&gameObject());
}

void ParticleSystem::reflect(Fields& f) {
    ENG_FIELD(f, burstCount);
    ENG_FIELD(f, rateOverTime);
    ENG_FIELD(f, duration);
    ENG_FIELD(f, looping);
    ENG_FIELD(f, startLifetime);
    ENG_FIELD(f, startSpeed);
    ENG_FIELD(f, startSize);
    ENG_FIELD(f, startColor);
    ENG_FIELD(f, endColor);
    ENG_FIELD(f, gravityModifier);
    ENG_FIELD(f, spreadAngle);
    ENG_FIELD(f, endSizeFactor);
    ENG_FIELD(f, playOnAwake);
    ENG_FIELD(f, destroyWhenDone);
    ENG_FIELD(f, maxParticles);
    // The callbacks capture this, so they must not be run after the component is gone.
    f.op("Play", [this] { play(); });
    f.op("Stop", [this] { stop(); });
}

} // namespace eng
