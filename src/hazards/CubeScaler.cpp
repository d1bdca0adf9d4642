/*
 * Drives the object's y scale from a ping-pong of game time, in an endless routine that awake
 * starts.
 */
#include "hazards/CubeScaler.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

float CubeScaler::heightAt(float t) const {
    // With scaleHeight 4 and startHeight 2 the span is 3, so the height runs from 2 to 5 and back.
    const float span = scaleHeight - 1;
    // A span of zero or less has no pulse, only the start height.
    return (span > 0 ? eng::math::pingPong(t * scaleSpeed, span) : 0.0f) + startHeight;
}

void CubeScaler::awake() {
    // Started before the draws so that the first pulse reads the scene's values; the drawn ones
    // serve from the next pulse on.
    startRoutine(CubeScale());
    eng::Random& random = world().random();
    scaleHeight = static_cast<float>(random.range(3, 5));
    startHeight = static_cast<float>(random.range(1, 6));
    scaleSpeed = static_cast<float>(random.range(3, 5));
}

eng::Routine CubeScaler::CubeScale() {
    for (;;) {
        transform().setLocalScale({1, heightAt(world().time().time()), 1});
        co_await eng::WaitForSeconds{frequency};
    }
}

void CubeScaler::reflect(eng::Fields& f) {
    ENG_FIELD(f, scaleHeight);
    ENG_FIELD(f, startHeight);
    ENG_FIELD(f, scaleSpeed);
    ENG_FIELD(f, frequency);
    ENG_FIELD(f, fMin);
    ENG_FIELD(f, fMax);
}
