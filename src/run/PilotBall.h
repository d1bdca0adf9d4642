#pragma once

namespace eng {
class World;
}
class PlayerController;

/// The part of the ball that both run-world pilots model and read off the ball in play before
/// each plan. Each pilot's own model adds the figures of its world's controls.
struct PilotBall {
    float step = 0.02f;              ///< one physics step, seconds
    float speed = 20;                ///< forward, units per second
    float radius = 0.5f;
    float pull = 165;                ///< the ball's own pull, always down, on top of world gravity
    float lowest = -2, highest = 10; ///< the height band; outside it the ball dies

    /// Reads the figures above off the ball in play, and its place and upward speed into x, y and
    /// vy; false, with nothing read, while the ball has no body or collider.
    bool read(eng::World& world, const PlayerController& player, float& x, float& y, float& vy);
};
