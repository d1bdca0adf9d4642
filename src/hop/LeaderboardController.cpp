/*
 * Forwards sign-in, scores, achievements and the leaderboard screen to the World's
 * LeaderboardService, and writes the answers to the World's log. The service is looked up again
 * for each request, and without one the request is dropped silently. Requests use the static
 * Android identifier, which must be filled before start() runs. Callbacks hold either the log or a
 * Handle, not a bare pointer to this component, because the component may be gone when they run.
 */
#include "hop/LeaderboardController.h"

#include "platform/scene/ClassState.h"
#include "platform/scene/Handle.h"
#include "platform/scene/World.h"

std::string LeaderboardController::androidLeaderboardId;
std::string LeaderboardController::iOSLeaderboardId;

namespace {
// The identifiers are static and outlive any one component, so they are registered here to be
// cleared with the other class-wide state.
eng::ClassState reset([] {
    LeaderboardController::androidLeaderboardId.clear();
    LeaderboardController::iOSLeaderboardId.clear();
});
} // namespace

eng::LeaderboardService* LeaderboardController::service() const { return world().find<eng::LeaderboardService>(); }

void LeaderboardController::start() { initializeInstanceWithID(androidLeaderboardId); }

// The given identifier replaces the static one and is what later calls of reportScore() and
// showLeaderboard() use. start() passes the static string itself, which makes the assignment a
// harmless self-assignment.
void LeaderboardController::initializeInstanceWithID(const std::string& LeaderboardId) {
    androidLeaderboardId = LeaderboardId;
    eng::LeaderboardService* s = service();
    if (!s)
        return;
    // Answers come in a later frame; the log outlives this component, the World owns both.
    eng::Log* log = &world().log();
    s->authenticate([log](bool ok) { log->line(ok ? "signed_in" : "failed"); });
}

void LeaderboardController::ProcessAuthentication(bool success) {
    if (!success) {
        world().log().line("Failed to authenticate");
        return;
    }
    world().log().line("Authenticated, checking achievements");
    eng::LeaderboardService* s = service();
    if (!s)
        return;
    // This answer calls back into the component, so it goes through a Handle: if the component is
    // gone by then, get() yields null and the list is ignored.
    eng::Handle<LeaderboardController> self(this);
    s->loadAchievements([self](std::vector<eng::Achievement> list) {
        if (LeaderboardController* c = self.get())
            c->ProcessLoadedAchievements(list);
    });
}

void LeaderboardController::ProcessLoadedAchievements(const std::vector<eng::Achievement>& achievements) {
    eng::Log& log = world().log();
    if (achievements.empty())
        log.line("Error: no achievements found");
    else
        log.line("Got " + std::to_string(achievements.size()) + " achievements");
    if (eng::LeaderboardService* s = service()) {
        eng::Log* out = &log;
        s->reportAchievementProgress(kAchievement, 100.0, [out](bool ok) {
            out->line(ok ? "Successfully reported achievement progress" : "Failed to report achievement");
        });
    }
}

void LeaderboardController::reportScore(std::int64_t score) {
    eng::LeaderboardService* s = service();
    if (!s)
        return;
    eng::Log* log = &world().log();
    s->reportScore(score, androidLeaderboardId,
                   [log](bool ok) { log->line(ok ? "Reported score successfully" : "Failed to report score"); });
}

void LeaderboardController::showLeaderboard() {
    if (eng::LeaderboardService* s = service())
        s->showLeaderboard(androidLeaderboardId);
}

void LeaderboardController::reflect(eng::Fields& f) {
    f.op("showLeaderboard", [this] { showLeaderboard(); });
}
