#include "hop/HopAutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hop/CubeController.h"
#include "hop/GamePlayUIController.h"
#include "hop/PlayerController_hop.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "progress/StoredKeys.h"

namespace {
constexpr const char* kAxis = "Horizontal";
}

const char* HopAutoPlayer::outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Running: return "running";
    case Outcome::Missed: return "missed on purpose";
    case Outcome::Fell: return "fell";
    }
    return "running";
}

// Room for the games of a usual run up front, so starting one does not allocate; a run asked for
// more grows the list as it plays them (reserving them all could ask for gigabytes).
void HopAutoPlayer::start() { games_.reserve(static_cast<size_t>(std::clamp(runs, 1, 256))); }

void HopAutoPlayer::enter(Phase p) {
    phase_ = p;
    since_ = now_;
}

bool HopAutoPlayer::press(const char* name) {
    for (eng::Button* b : world().objectsOfType<eng::Button>())
        if (b->gameObject().name() == name && b->isInteractable()) {
            world().log().line(std::string("Auto-player: presses ") + name);
            return b->click();
        }
    return false;
}

void HopAutoPlayer::update() {
    now_ += world().time().unscaledDeltaTime();
    eng::Input& input = world().system<eng::InputSystem>().input();
    PlayerController_hop* ball = world().findObjectOfType<PlayerController_hop>();
    GamePlayUIController* ui = world().findObjectOfType<GamePlayUIController>();
    CubeController* field = world().findObjectOfType<CubeController>();
    const bool waited = now_ - since_ >= pressDelay;
    switch (phase_) {
    case Phase::Menu:
        if (ball && ui && !ball->gameStarted && waited && press("PlayButton")) {
            eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
            gemsAtStart_ = store ? store->getInt(StoredKeys::NumberOfPickUps, 0) : 0;
            games_.push_back({});
            giftTaken_ = bought_ = false;
            landedScore_ = std::numeric_limits<int>::min();
            if (field)
                std::copy(&field->currentColor.r, &field->currentColor.r + 4, lastColour_);
            enter(Phase::Playing);
        }
        break;
    case Phase::Playing:
        if (ball && !ball->gameOver) {
            play(*ball, field);
            break;
        }
        {
            input.setAxisOverride(kAxis, std::nullopt);
            Game& g = games_.back();
            if (g.outcome == Outcome::Running)
                g.outcome = Outcome::Fell;
            if (ui) {
                g.score = ui->score;
                for (int i = 0; i < 5; ++i)
                    g.panels[i] = ui->panelShown(i);
            }
            eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
            g.gems = (store ? store->getInt(StoredKeys::NumberOfPickUps, 0) : 0) - gemsAtStart_;
            world().log().line("Auto-player: game " + std::to_string(games_.size()) + " over at score " +
                               std::to_string(g.score) + " (" + outcomeName(g.outcome) + ")");
            enter(Phase::Over);
        }
        break;
    case Phase::Over:
        if (!waited)
            break;
        if (!giftTaken_ && press("FreeGiftButton")) {
            giftTaken_ = true;
            enter(Phase::Prize);
        } else if (!bought_ && press("NewModelButton")) {
            bought_ = true;
            since_ = now_;
        } else if (static_cast<int>(games_.size()) < runs) {
            if (press("RestartButton"))
                enter(Phase::Menu);
        } else {
            world().log().line("Auto-player: " + std::to_string(games_.size()) + " games played");
            enter(Phase::Done);
        }
        break;
    case Phase::Prize:
        if (waited && press("PrizeDoneButton"))
            enter(Phase::Over);
        break;
    case Phase::Done:
        break;
    }
}

void HopAutoPlayer::play(PlayerController_hop& ball, CubeController* field) {
    eng::Input& input = world().system<eng::InputSystem>().input();
    Game& g = games_.back();
    g.landings = ball.score + 1;
    g.score = std::max(ball.score, 0);
    // Kept up to date, so a game still running when the run ends reports its gems too.
    if (const eng::KeyValueStore* store = world().find<eng::KeyValueStore>(); store && store->changes() != storeChangesSeen_) {
        storeChangesSeen_ = store->changes();
        g.gems = store->getInt(StoredKeys::NumberOfPickUps, 0) - gemsAtStart_;
    }
    const float gy = world().system<eng::Physics>().gravity().y;
    g.gravity = std::min(g.gravity, gy);
    if (!field)
        return;
    if (field->currentColor.r != lastColour_[0] || field->currentColor.g != lastColour_[1] ||
        field->currentColor.b != lastColour_[2] || field->currentColor.a != lastColour_[3]) {
        ++g.colourChanges;
        std::copy(&field->currentColor.r, &field->currentColor.r + 4, lastColour_);
    }
    const size_t n = field->instantiatedCubes.size();
    if (seenZ_.size() != n) {
        seenZ_.assign(n, -1e9f);
        seenSince_.assign(n, now_);
    }
    const eng::Vec3 b = ball.transform().position();
    // A landing puts the ball on its cube's z. The cube it is coming down on counts a physics step
    // after the touch: turning away as soon as the ball passed the cube's middle slid it off first
    // at high frame rates (four frames' slide a step at 240 fps), so the next row is the one past
    // the last landing.
    if (ball.score != landedScore_) {
        landedScore_ = ball.score;
        landedZ_ = b.z;
    }
    const eng::GameObject* next = nullptr;
    float nextZ = 1e30f;
    // Before the first landing the ball drops onto the cube under it; after that it flies to the next row.
    const float beyond = ball.score < 0 ? b.z - 0.5f : landedZ_ + 0.01f;
    for (size_t i = 0; i < n; ++i) {
        const eng::GameObject* c = field->instantiatedCubes[i].get();
        if (!c || !c->activeInHierarchy())
            continue;
        const float z = c->transform().position().z;
        if (z != seenZ_[i]) {
            seenZ_[i] = z;
            seenSince_[i] = now_;
        }
        // Only what has stood in view long enough to be seen.
        if (now_ - seenSince_[i] < reactionTime)
            continue;
        if (z > beyond && z < nextZ) {
            nextZ = z;
            next = c;
        }
    }
    if (!next) {
        input.setAxisOverride(kAxis, 0.f);
        return;
    }
    float target = next->transform().position().x;
    if (ball.score >= targetScore) {
        // Wide of the cube, to the side with more room.
        target = target > 0 ? target - 3.5f : target + 3.5f;
        if (g.outcome == Outcome::Running) {
            g.outcome = Outcome::Missed;
            world().log().line("Auto-player: target score " + std::to_string(targetScore) + " reached, missing on purpose");
        }
    }
    const float step = ball.slidingSpeed * 7;
    input.setAxisOverride(kAxis, std::clamp((target - b.x) / step, -1.f, 1.f));
}

void HopAutoPlayer::reflect(eng::Fields& f) {
    ENG_FIELD(f, runs);
    ENG_FIELD(f, targetScore);
    ENG_FIELD(f, reactionTime);
    ENG_FIELD(f, pressDelay);
}
