#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Handle.h"

namespace eng {
class Camera;
class World;
} // namespace eng

/// A short shake of the picture when the ball dies. It moves only the camera's view offset, never
/// its transform: the camera's place is part of the run (it bounds the ball and follows it), and a
/// shaken run must play exactly as a still one. It runs on unscaled time, as a game over stops the
/// clock. A player who asked for reduced motion gets none.
class CameraShake final : public eng::Behaviour {
public:
    ENG_COMPONENT(CameraShake)

    /// The camera shaken; its own object's camera when none is set.
    eng::Handle<eng::Camera> camera;
    /// The largest offset, world units, at the start; it dies away over `duration`.
    float amplitude = 0.3f;
    /// Seconds.
    float duration = 0.35f;
    /// Swings per second.
    float frequency = 22;

    /// Shakes the camera of the main camera's object, if it has a shake.
    static void shakeMain(eng::World& world);

    void start() override;
    void lateUpdate() override;
    void reflect(eng::Fields& f) override;

    void shake();
    bool shaking() const { return shaking_; }

private:
    eng::Camera* target();

    bool reduceMotion_ = false;
    bool shaking_ = false;
    float elapsed_ = 0;
};
