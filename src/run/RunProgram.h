#pragma once

namespace eng {
class Application;
}

/// Adds the ball-run game to the program: its components and content check, and the options
/// `--autoplay` (the auto-player presses the controls), `--autoplay-runs N` and `--summary FILE`
/// (the run's outcome as JSON when the program ends).
void installRunProgram(eng::Application& app);
