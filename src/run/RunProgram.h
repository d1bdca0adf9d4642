#pragma once

namespace eng {
class Application;
class ComponentRegistry;
}

/// Adds the ball-run game to the program: its components and content check, and the options
/// `--autoplay` (the auto-player presses the controls), `--autoplay-runs N` and `--summary FILE`
/// (the run's outcome as JSON when the program ends).
void installRunProgram(eng::Application& app);

/// Every component the ball-run scenes name: the engine's presentation components, the run and
/// progress libraries, the jump control, scene links and the auto-player.
void registerBallRunComponents(eng::ComponentRegistry& registry);
