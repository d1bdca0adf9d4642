#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace eng {

/// Simple CPU particles for effects: bursts and a steady rate, each particle flying out in a
/// random direction of a cone around the object's forward (a sphere at 180 degrees), slowing
/// under gravity, fading from startColor to endColor over its life. Game time: a paused game
/// freezes them. Its random draws are its own, so effects never shift the game's random sequence.
class ParticleSystem final : public Behaviour {
public:
    ENG_COMPONENT(ParticleSystem)

    /// Particles emitted at once when the system plays.
    int burstCount = 20;
    /// Particles per second while playing (0: bursts only).
    float rateOverTime = 0;
    /// Seconds of emission by rate; bursts happen at its start. The system stops after it unless looping.
    float duration = 1;
    bool looping = false;
    float startLifetime = 1;
    float startSpeed = 4;
    float startSize = 0.2f;
    Rgba startColor = Rgba::white();
    Rgba endColor{1, 1, 1, 0};
    /// Multiplies the world's gravity of -9.81 on y.
    float gravityModifier = 0;
    /// Half angle of the emission cone, in degrees; 180 emits in every direction.
    float spreadAngle = 180;
    float endSizeFactor = 1;
    bool playOnAwake = true;
    /// Destroys its object once it has stopped and its last particle has died.
    bool destroyWhenDone = false;
    /// Hard cap on live particles.
    int maxParticles = 1000;

    void play();
    void stop();
    /// Removes every live particle.
    void clear() { particles_.clear(); }
    /// Emits n particles now (also while stopped).
    void emit(int n);
    bool isPlaying() const { return playing_; }
    /// Playing or with particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    /// Moves the simulation on by dt game seconds.
    void simulate(float dt);

    void onEnable() override;
    /// Makes sure the world renders (installs the RenderSystem).
    void awake() override;
    void reflect(Fields& f) override;

private:
    float random01();
    Vec3 randomDirection();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0;
    float rateCarry_ = 0;
    uint64_t seed_ = 0;
};

} // namespace eng
