#pragma once

#include <deque>
#include <functional>

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

class GameObject;

/// Moves its object's local position to targets one after another, each over a duration of game
/// time, easing in and out: at the fraction t of a move the object has covered t²(3 − 2t) of the
/// way. A move starts from wherever the object is when that move begins.
class LocalPositionTween final : public Behaviour {
public:
    ENG_COMPONENT(LocalPositionTween)

    /// The easing: t clamped to [0, 1], then t²(3 − 2t).
    static float ease(float t);
    /// Queues a move of the object's local position (adding this component when needed). `done`
    /// runs right after the move lands exactly on `to`.
    static LocalPositionTween& move(GameObject& object, Vec3 to, float seconds, std::function<void()> done = {});

    /// Queues another move after the ones already waiting.
    LocalPositionTween& then(Vec3 to, float seconds, std::function<void()> done = {});
    /// Stops and forgets every move; the object stays where it is.
    void cancel();
    bool moving() const { return !moves_.empty(); }

    void update() override;

private:
    struct Move {
        Vec3 to;
        float seconds;
        std::function<void()> done;
        bool started = false;
        Vec3 from;
        float elapsed = 0;
    };
    std::deque<Move> moves_;
};

} // namespace eng
