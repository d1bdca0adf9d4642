#pragma once

namespace eng {
class Application;
}

/// Adds the ball-run game to the program: its components and content check, and its play mode
/// "run": the auto-player (`--autoplay`, `--autoplay-runs N`) and the run's `--summary FILE`.
void installRunProgram(eng::Application& app);
