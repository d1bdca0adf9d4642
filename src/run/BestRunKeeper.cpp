#include "run/BestRunKeeper.h"

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/replay/InputRecorder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"
#include "progress/StoredKeys.h"
#include "run/BestRuns.h"
#include "run/GameSceneManager.h"
#include "run/GhostBall.h"
#include "run/PlayerController.h"

BestRunKeeper::BestRunKeeper(eng::World&) : ghost_(std::make_shared<GhostBall>()) {}

BestRunKeeper::~BestRunKeeper() = default;

std::string BestRunKeeper::outcomeOf(eng::World& world) {
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    const int coins = store ? store->getInt(StoredKeys::CoinCount, 0) : 0;
    eng::GameObject* gm = world.findWithTag("GM");
    GameSceneManager* gsm = gm ? gm->getComponent<GameSceneManager>() : nullptr;
    if (!gsm)
        return "scene " + world.activeSceneName() + ", coins " + std::to_string(coins);
    // Not by the time scale: retry, main menu and levels set it back to 1 on a game-over screen.
    const char* outcome = !gsm->gameOver          ? (GameSceneManager::gameStarted ? "running" : "not started")
                          : gsm->levelCleared() ? "cleared"
                                                  : "game over";
    return "level " + std::to_string(gsm->currentLevel) + ", " + outcome + ", score " + std::to_string(gsm->score) +
           ", coins " + std::to_string(coins);
}

eng::GameObject* BestRunKeeper::director(eng::World& world) {
    // Kept from frame to frame: the world is scanned again only when components came or went.
    eng::GameObject* o = director_.get();
    if (directorRevision_ == world.componentRevision() &&
        (!o || (!o->destroyPending() && o->tag() == "GM" && o->activeInHierarchy())))
        return o;
    o = world.findWithTag("GM");
    director_ = o;
    directorRevision_ = world.componentRevision();
    return o;
}

void BestRunKeeper::onRender(eng::World& world) {
    if (!meshSourceAdded_) {
        world.system<eng::RenderSystem>().addMeshSource(ghost_);
        meshSourceAdded_ = true;
    }
    eng::GameObject* gm = director(world);
    GameSceneManager* gsm = gm ? gm->getComponent<GameSceneManager>() : nullptr;
    PlayerController* ball = gsm ? gsm->player.get() : nullptr;
    const double now = world.time().timeAsDouble();
    if (active_ && (!gsm || gm->id() != runDirector_)) {
        end(world, false);
        return;
    }
    if (!gsm || !ball)
        return;
    if (!active_) {
        if (!GameSceneManager::gameStarted || gsm->gameOver || gm->id() == endedDirector_)
            return;
        active_ = true;
        runDirector_ = gm->id();
        start_ = now;
        path_ = GhostPath{};
        path_.level = gsm->currentLevel;
        // Each world numbers its levels from 1 on a course of its own.
        course_ = gsm->levelKey == StoredKeys::ItsLeveln ? std::string() : gsm->levelKey;
        ghost_->hide();
        if (GhostBall::enabled(world.find<eng::KeyValueStore>()))
            if (const auto* folder = world.find<eng::PersistentDataFolder>())
                if (std::optional<GhostPath> best = BestRuns(folder->path(), course_).best(path_.level)) {
                    world.log().line("Ghost: the best run of level " + std::to_string(best->level) + " (score " +
                                     std::to_string(best->score) + (best->cleared ? ", cleared" : "") +
                                     ") races alongside");
                    ghost_->show(std::move(*best), now, ball->transform().lossyScale());
                }
    }
    // Sampled by game time: a paused or game-over screen (time scale 0) adds nothing however long
    // it is up.
    const float t = static_cast<float>(now - start_);
    path_.add(t, ball->transform().position());
    path_.seconds = t;
    path_.score = gsm->score;
    // A game over is no end: a revive goes on with the run, and leaving the scene ends it lost.
    if (gsm->levelCleared())
        end(world, true);
}

void BestRunKeeper::end(eng::World& world, bool cleared) {
    active_ = false;
    endedDirector_ = runDirector_;
    ghost_->hide();
    path_.cleared = cleared;
    eng::InputRecorder* recorder = world.find<eng::InputRecorder>();
    const auto* folder = world.find<eng::PersistentDataFolder>();
    if (!recorder || !recorder->recording() || !folder)
        return;
    // The recording up to the end of this frame: its replay ends where the run did.
    recorder->atFrameEnd([&world, folder = folder->path(), course = course_, path = std::move(path_)](eng::InputRecorder& r) {
        eng::ReplayFile file = r.snapshot(outcomeOf(world), {}, path.encode());
        file.label = "level " + std::to_string(path.level);
        BestRuns(folder, course).offer(file, world.log());
    });
    path_ = GhostPath{};
}
