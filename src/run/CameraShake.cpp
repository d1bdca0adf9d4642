#include "run/CameraShake.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AccessibilityOptions.h"

void CameraShake::shakeMain(eng::World& world) {
    if (eng::Camera* cam = eng::Camera::main(world))
        if (CameraShake* s = cam->getComponent<CameraShake>())
            s->shake();
}

void CameraShake::start() {
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    reduceMotion_ = store && AccessibilityOptions::load(*store).reduceMotion;
}

eng::Camera* CameraShake::target() {
    if (eng::Camera* cam = camera.get())
        return cam;
    return getComponent<eng::Camera>();
}

void CameraShake::shake() {
    if (reduceMotion_ || duration <= 0)
        return;
    shaking_ = true;
    elapsed_ = 0;
}

void CameraShake::lateUpdate() {
    if (!shaking_)
        return;
    eng::Camera* cam = target();
    elapsed_ += world().time().unscaledDeltaTime();
    if (!cam || elapsed_ >= duration) {
        shaking_ = false;
        if (cam)
            cam->viewOffset = {};
        return;
    }
    // Two swings at unrelated rates, so the picture wanders instead of tracing a line; the fall-off
    // is quadratic, a hit then a quick settle. No draw from the world's random source: the course
    // and the auto-player read it.
    constexpr float kTau = 6.2831853f;
    const float left = 1 - elapsed_ / duration;
    const float a = amplitude * left * left;
    const float t = elapsed_ * frequency * kTau;
    cam->viewOffset = {a * std::sin(t), a * 0.8f * std::sin(t * 1.37f + 1.1f), 0};
}

void CameraShake::reflect(eng::Fields& f) {
    ENG_FIELD(f, camera);
    ENG_FIELD(f, amplitude);
    ENG_FIELD(f, duration);
    ENG_FIELD(f, frequency);
}
