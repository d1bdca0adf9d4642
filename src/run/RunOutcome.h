#pragma once

/// What became of a ball run: still going, the level cleared, or over.
enum class RunOutcome { Running, Cleared, GameOver };

/// The outcome as the run summary and the logs write it: "running", "cleared", "game over".
constexpr const char* outcomeName(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Running:
        return "running";
    case RunOutcome::Cleared:
        return "cleared";
    case RunOutcome::GameOver:
        return "game over";
    }
    return "unknown";
}
