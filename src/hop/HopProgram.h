#pragma once

namespace eng {
class Application;
}

/// Adds the colour-hop mode to the program: its components and scene rules, its play mode "hop"
/// (scenes "Splash", "GamePlay", "Settings", "Shop"; the run's `--summary`), and the tool
/// `models dump FILE` (a model save file as JSON).
void installHopProgram(eng::Application& app);
