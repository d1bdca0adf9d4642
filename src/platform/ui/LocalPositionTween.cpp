/*
 * Keeps a queue of moves and advances the front one from update, writing the Transform directly.
 * Each move records its start position when it reaches the front, so chained moves join up even if
 * other code shifted the object while they waited.
 */
#include "platform/ui/LocalPositionTween.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

float LocalPositionTween::ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

LocalPositionTween& LocalPositionTween::move(GameObject& object, Vec3 to, float seconds, std::function<void()> done) {
    auto* tween = object.getComponent<LocalPositionTween>();
    if (!tween)
        tween = &object.addComponent<LocalPositionTween>();
    return tween->then(to, seconds, std::move(done));
}

LocalPositionTween& LocalPositionTween::then(Vec3 to, float seconds, std::function<void()> done) {
    Move m;
    m.to = to;
    m.seconds = seconds;
    m.done = std::move(done);
    moves_.push_back(std::move(m));
    return *this;
}

void LocalPositionTween::cancel() { moves_.clear(); }

void LocalPositionTween::update() {
    // With 0.1 s moves queued, a 0.25 s frame finishes two and puts 0.05 s into the third. The
    // guard stops callbacks that keep queueing moves from holding the frame forever.
    float dt = world().time().deltaTime();
    // Several short moves can finish within one frame; the time left over carries into the next.
    for (int guard = 0; guard < 64 && !moves_.empty(); ++guard) {
        Move& m = moves_.front();
        if (!m.started) {
            m.started = true;
            m.from = transform().localPosition();
        }
        m.elapsed += dt;
        if (m.seconds > 0 && m.elapsed < m.seconds) {
            float s = ease(m.elapsed / m.seconds);
            transform().setLocalPosition(m.from + (m.to - m.from) * s);
            return;
        }
        float over = m.seconds > 0 ? m.elapsed - m.seconds : 0;
        transform().setLocalPosition(m.to);
        // Taken out and popped before the call, because the callback may queue or cancel moves; m
        // dangles after the pop.
        auto done = std::move(m.done);
        moves_.pop_front();
        if (done)
            done();
        dt = over;
        if (dt <= 0)
            return;
    }
}

} // namespace eng
