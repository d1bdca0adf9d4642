/*
 * Smooths key input over time and keeps the stick value beside it; update() stores both and the
 * getters choose between them.
 */
#include "platform/input/InputAxis.h"

#include <cmath>

namespace eng {

namespace {
float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot and jitter around it.
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
} // namespace

void InputAxis::update(int target, float stick, float dt) {
    target_ = target;
    // The stick isn't rescaled past its dead zone: with 0.19, a push of 0.18 reads 0 and 0.2 stays
    // 0.2.
    stick_ = std::abs(stick) < settings_.gamepadDead ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, stick));
    if (target != 0) {
        // With sensitivity 3 and dt 0.1, going from 0.6 towards -1 gives -0.3 with snap and 0.3
        // without.
        if (settings_.snap && v_ * static_cast<float>(target) < 0)
            v_ = 0;
        v_ = moveTowards(v_, static_cast<float>(target), settings_.sensitivity * dt);
    } else {
        v_ = moveTowards(v_, 0, settings_.gravity * dt);
    }
}

float InputAxis::value() const {
    float keys = std::abs(v_) < settings_.dead ? 0.0f : v_;
    // A stick pushed further than the keys wins; it has its own dead zone and no smoothing.
    return std::abs(stick_) > std::abs(keys) ? stick_ : keys;
}

float InputAxis::raw() const {
    if (target_ != 0)
        return static_cast<float>(target_);
    if (stick_ != 0)
        return stick_ > 0 ? 1.0f : -1.0f;
    return 0;
}

} // namespace eng
